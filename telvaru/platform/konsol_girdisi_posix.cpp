// The console's input on POSIX systems. The signal handler writes the signal's number into a pipe
// (the self-pipe), and the main thread waits on that pipe and on the input together with poll(),
// so the clean-up after a signal runs on the main thread, outside the handler.
#include "telvaru/platform/konsol_girdisi.hpp"

#include <atomic>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace telvaru {

namespace {

// The pipe's writing end, read by the signal handler; -1 while no handler is installed.
std::atomic<int> sinyal_borusu{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free atomic");

extern "C" void sinyal_geldi(int sinyal) {
  const int onceki_errno = errno;
  const int fd = sinyal_borusu.load();
  if (fd >= 0) {
    const unsigned char b = static_cast<unsigned char>(sinyal);
    // A full pipe already holds a wake-up; losing this byte changes nothing.
    [[maybe_unused]] auto yazilan = ::write(fd, &b, 1);
  }
  errno = onceki_errno;
}

void ayarla(int fd, int bayrak_al, int bayrak_koy, int ek) {
  const int eski = ::fcntl(fd, bayrak_al);
  if (eski < 0 || ::fcntl(fd, bayrak_koy, eski | ek) < 0) {
    throw std::system_error(errno, std::generic_category(), "fcntl");
  }
}

class PosixGirdisi final : public KonsolGirdisi {
 public:
  explicit PosixGirdisi(int fd) : _fd(fd) {
    if (sinyal_borusu.load() >= 0) throw std::logic_error("konsol girdisi zaten kurulu");
    if (::pipe(_boru) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    try {
      for (int uc : _boru) {
        ayarla(uc, F_GETFL, F_SETFL, O_NONBLOCK);
        ayarla(uc, F_GETFD, F_SETFD, FD_CLOEXEC);
      }
    } catch (...) {
      ::close(_boru[0]);
      ::close(_boru[1]);
      throw;
    }
    sinyal_borusu.store(_boru[1]);
    struct sigaction sa {};
    sa.sa_handler = sinyal_geldi;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, &_eski_int);
    ::sigaction(SIGTERM, &sa, &_eski_term);
    struct sigaction yok {};
    yok.sa_handler = SIG_IGN;
    sigemptyset(&yok.sa_mask);
    ::sigaction(SIGPIPE, &yok, &_eski_pipe);
  }

  ~PosixGirdisi() override {
    ::sigaction(SIGINT, &_eski_int, nullptr);
    ::sigaction(SIGTERM, &_eski_term, nullptr);
    ::sigaction(SIGPIPE, &_eski_pipe, nullptr);
    sinyal_borusu.store(-1);
    ::close(_boru[0]);
    ::close(_boru[1]);
  }

  PosixGirdisi(const PosixGirdisi&) = delete;
  PosixGirdisi& operator=(const PosixGirdisi&) = delete;

  Olay bekle(std::string& parca) override {
    parca.clear();
    for (;;) {
      if (_sinyal) return Olay::SINYAL;
      if (_bitti) return Olay::SON;
      pollfd fds[2] = {{_boru[0], POLLIN, 0}, {_fd, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), "poll");
      }
      // A signal wins over waiting input: the user asked to stop.
      if (fds[0].revents & POLLIN) {
        unsigned char b[64];
        while (::read(_boru[0], b, sizeof b) > 0) {
        }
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
  int _boru[2] = {-1, -1};
  struct sigaction _eski_int {};
  struct sigaction _eski_term {};
  struct sigaction _eski_pipe {};
  bool _sinyal = false;
  bool _bitti = false;
};

}  // namespace

std::unique_ptr<KonsolGirdisi> konsol_girdisi_olustur(int fd) {
  return std::make_unique<PosixGirdisi>(fd);
}

}  // namespace telvaru
