// The console's input on POSIX systems. SIGINT and SIGTERM arrive through the self-pipe
// (sinyal_borusu_posix.hpp), and the main thread waits on that pipe and on the input together with
// poll(), so the clean-up after a signal runs on the main thread, outside the handler.
#include "telvaru/platform/konsol_girdisi.hpp"

#include "telvaru/platform/sinyal_borusu_posix.hpp"

#include <system_error>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace telvaru {

namespace {

class PosixGirdisi final : public KonsolGirdisi {
 public:
  explicit PosixGirdisi(int fd) : _fd(fd) {}

  PosixGirdisi(const PosixGirdisi&) = delete;
  PosixGirdisi& operator=(const PosixGirdisi&) = delete;

  Olay bekle(std::string& parca) override {
    parca.clear();
    for (;;) {
      if (_sinyal) return Olay::SINYAL;
      if (_bitti) return Olay::SON;
      pollfd fds[2] = {{_sinyaller.okuma_ucu(), POLLIN, 0}, {_fd, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), "poll");
      }
      // A signal wins over waiting input: the user asked to stop.
      if (fds[0].revents & POLLIN) {
        _sinyaller.bosalt();
        _sinyal = true;
        continue;
      }
      if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
        parca.resize(OKUMA);
        const auto n = ::read(_fd, parca.data(), parca.size());
        if (n > 0) {
          parca.resize(static_cast<std::size_t>(n));
          return Olay::VERI;
        }
        parca.clear();
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        _bitti = true;  // end of input, or an input that cannot be read any more
      }
    }
  }

 private:
  static constexpr std::size_t OKUMA = 65536;
  const int _fd;
  platform::SinyalBorusu _sinyaller{SIGINT, SIGTERM};
  bool _sinyal = false;
  bool _bitti = false;
};

}  // namespace

std::unique_ptr<KonsolGirdisi> konsol_girdisi_olustur(int fd) {
  return std::make_unique<PosixGirdisi>(fd);
}

}  // namespace telvaru
