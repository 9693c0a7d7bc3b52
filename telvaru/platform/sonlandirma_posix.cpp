// The end request on POSIX systems: the signals arrive through the self-pipe
// (sinyal_borusu_posix.hpp), and a thread "sonlandirma" waits on that pipe and calls the callback
// outside the handler. SIGPIPE is ignored meanwhile, so that a window process that went away shows
// as a failed write.
#include "telvaru/platform/sonlandirma.hpp"

#if !defined(_WIN32)

#include "telvaru/platform/is_adi.hpp"
#include "telvaru/platform/sinyal_borusu_posix.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace telvaru {

struct Sonlandirma::Ic {
  platform::SinyalBorusu sinyaller{SIGTERM, SIGINT, SIGHUP};
  int dur[2] = {-1, -1};  // the destructor's own wake-up
  std::thread is;
  ~Ic() {
    for (int fd : dur) {
      if (fd >= 0) ::close(fd);
    }
  }
};

Sonlandirma::Sonlandirma(std::function<void()> istendi) : _ic(std::make_unique<Ic>()) {
  if (::pipe(_ic->dur) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  for (int fd : _ic->dur) ::fcntl(fd, F_SETFD, FD_CLOEXEC);

  _ic->is = std::thread([ic = _ic.get(), istendi = std::move(istendi)] {
    is_adi_ver("sonlandirma");
    for (;;) {
      pollfd p[2] = {{ic->sinyaller.okuma_ucu(), POLLIN, 0}, {ic->dur[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents != 0) return;
      if (p[0].revents != 0) {
        ic->sinyaller.bosalt();
        try {
          istendi();
        } catch (...) {
          // The request's own code logs what it can; the watcher goes on.
        }
      }
    }
  });
}

Sonlandirma::~Sonlandirma() {
  // The signals end the process again from here on; SIGPIPE stays ignored until the watcher,
  // which may be inside the callback, has finished.
  _ic->sinyaller.birak();
  const unsigned char b = 1;
  [[maybe_unused]] auto yazilan = ::write(_ic->dur[1], &b, 1);
  if (_ic->is.joinable()) _ic->is.join();
}

}  // namespace telvaru

#endif
