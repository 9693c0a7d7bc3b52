// The end request on POSIX systems: the signal handler writes into a pipe (the self-pipe), and a
// thread "sonlandirma" waits on that pipe and calls the callback outside the handler. SIGPIPE is
// ignored meanwhile, so that a window process that went away shows as a failed write.
#include "telvaru/platform/sonlandirma.hpp"

#if !defined(_WIN32)

#include "telvaru/platform/is_adi.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace telvaru {

namespace {

std::atomic<int> istek_borusu{-1};  // the pipe's writing end while a handler is installed

extern "C" void istek_geldi(int) {
  const int onceki_errno = errno;
  const int fd = istek_borusu.load();
  if (fd >= 0) {
    const unsigned char b = 1;
    [[maybe_unused]] auto yazilan = ::write(fd, &b, 1);
  }
  errno = onceki_errno;
}

constexpr int SINYALLER[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

struct Sonlandirma::Ic {
  int boru[2] = {-1, -1};
  int dur[2] = {-1, -1};  // the destructor's own wake-up
  struct sigaction eski[3]{};
  struct sigaction eski_pipe {};
  std::thread is;
};

Sonlandirma::Sonlandirma(std::function<void()> istendi) : _ic(std::make_unique<Ic>()) {
  if (istek_borusu.load() >= 0) throw std::logic_error("sonlandirma zaten kurulu");
  if (::pipe2(_ic->boru, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(_ic->dur, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  istek_borusu.store(_ic->boru[1]);
  struct sigaction sa {};
  sa.sa_handler = istek_geldi;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) ::sigaction(SINYALLER[i], &sa, &_ic->eski[i]);
  struct sigaction yok {};
  yok.sa_handler = SIG_IGN;
  sigemptyset(&yok.sa_mask);
  ::sigaction(SIGPIPE, &yok, &_ic->eski_pipe);

  _ic->is = std::thread([ic = _ic.get(), istendi = std::move(istendi)] {
    is_adi_ver("sonlandirma");
    for (;;) {
      pollfd p[2] = {{ic->boru[0], POLLIN, 0}, {ic->dur[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents != 0) return;
      if (p[0].revents != 0) {
        unsigned char b[64];
        while (::read(ic->boru[0], b, sizeof b) > 0) {
        }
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
  for (int i = 0; i < 3; ++i) ::sigaction(SINYALLER[i], &_ic->eski[i], nullptr);
  istek_borusu.store(-1);
  const unsigned char b = 1;
  [[maybe_unused]] auto yazilan = ::write(_ic->dur[1], &b, 1);
  if (_ic->is.joinable()) _ic->is.join();
  ::sigaction(SIGPIPE, &_ic->eski_pipe, nullptr);
  for (int fd : {_ic->boru[0], _ic->boru[1], _ic->dur[0], _ic->dur[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace telvaru

#endif
