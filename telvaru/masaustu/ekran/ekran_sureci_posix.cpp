// This system's window toolkit on Linux and other POSIX systems: the out-of-process toolkit over
// the executable telvaru-pencere, started by the one process spawner (platform/surec.hpp) and
// spoken to over a socket pair (its end is the child's descriptor 3).
#include "telvaru/masaustu/ekran/ekran.hpp"

#if !defined(_WIN32) && !defined(__APPLE__)

#include "telvaru/masaustu/ekran/surec_takimi.hpp"
#include "telvaru/platform/program_yeri.hpp"
#include "telvaru/platform/surec.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace telvaru {

namespace {

// Gives the toolkit two ways to run the window program: a socket channel that lives as long as its
// process, and a one-shot run whose standard output answers the monitor query. Both close the
// parent's copy of the child's end right after the spawn, so the child's exit can show up as end
// of stream instead of a read that never returns.
constexpr int COCUK_SOKETI = 3;

// An empty variable counts as unset; a set one is used as it stands, without checking that the
// file exists.
std::filesystem::path ekran_programi() {
  if (const char* p = std::getenv("TELVARU_PENCERE"); p && *p) return p;
  return platform::program_klasoru() / "telvaru-pencere";
}

class SoketKanali final : public EkranKanali {
 public:
  SoketKanali() {
    int cift[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, cift) != 0) {
      throw std::system_error(errno, std::generic_category(), "socketpair");
    }
    _fd = cift[0];
    const int cocuk = cift[1];
    // A constructor that throws gets no destructor call, so both ends must be closed here.
    try {
      _cocuk = platform::surec_dogur(
          {ekran_programi().string(), "--soket", std::to_string(COCUK_SOKETI)},
          {{cocuk, COCUK_SOKETI}}, platform::SurecGrubu::BIZIM);
    } catch (...) {
      ::close(cocuk);
      ::close(_fd);
      throw;
    }
    ::close(cocuk);
  }

  ~SoketKanali() override {
    bitir(std::chrono::milliseconds(0));
    ::close(_fd);
  }

  // Sends all of `veri`, going on after partial sends. The 5 seconds bound each wait for room, not
  // the whole call, and false may leave part of a line already sent.
  bool yaz(std::string_view veri) override {
    while (!veri.empty()) {
      pollfd p{_fd, POLLOUT, 0};
      const int r = ::poll(&p, 1, 5000);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      const auto n = ::send(_fd, veri.data(), veri.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return false;
      }
      veri.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Blocks until bytes arrive and returns them as they come, perhaps half a line or several. An
  // empty string means end of stream or an error.
  std::string oku() override {
    char tampon[65536];
    for (;;) {
      const auto n = ::recv(_fd, tampon, sizeof tampon, 0);
      if (n > 0) return std::string(tampon, static_cast<std::size_t>(n));
      if (n < 0 && errno == EINTR) continue;
      return {};
    }
  }

  // The shutdown wakes a reader blocked in `oku`; the descriptor itself stays open until the
  // destructor, so its number cannot be reused under that reader.
  void bitir(std::chrono::milliseconds sure) override {
    ::shutdown(_fd, SHUT_RDWR);
    _cocuk.topla(sure);
  }

 private:
  int _fd = -1;
  platform::Cocuk _cocuk;
};

// Runs "telvaru-pencere --monitorler" and gives its one line (5 seconds at most).
std::optional<std::string> monitor_sor() {
  int boru[2];
  if (::pipe2(boru, O_CLOEXEC) != 0) return std::nullopt;
  platform::Cocuk cocuk;
  try {
    cocuk = platform::surec_dogur({ekran_programi().string(), "--ekranlar"}, {{boru[1], 1}},
                                  platform::SurecGrubu::BIZIM);
  } catch (...) {
    ::close(boru[0]);
    ::close(boru[1]);
    return std::nullopt;
  }
  ::close(boru[1]);
  std::string metin;
  // One deadline for the whole answer: each wait gets only the time left, so a slow trickle cannot
  // extend it.
  const auto son = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (metin.find('\n') == std::string::npos && metin.size() < 65536) {
    const auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(
        son - std::chrono::steady_clock::now());
    if (kalan.count() <= 0) break;
    pollfd p{boru[0], POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(kalan.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char tampon[4096];
    const auto n = ::read(boru[0], tampon, sizeof tampon);
    if (n <= 0) break;
    metin.append(tampon, static_cast<std::size_t>(n));
  }
  ::close(boru[0]);
  cocuk.topla(std::chrono::seconds(1));
  const auto lf = metin.find('\n');
  // Output without a line end is dropped as incomplete, even if the child exited normally.
  if (lf == std::string::npos) return std::nullopt;
  return metin.substr(0, lf);
}

}  // namespace

std::unique_ptr<EkranTakimi> ekran_takimi_olustur(std::function<void(std::string_view)> log) {
  SurecTakimiAyarlari a;
  a.baslat = [] { return std::make_unique<SoketKanali>(); };
  a.monitor_sor = monitor_sor;
  a.kopru_betigi = platform::kaynak_yolu({"arayuz", "kopru.js"});
  if (const char* s = std::getenv("TELVARU_PENCERE_BEKLEME"); s && *s) {
    char* son = nullptr;
    const long sn = std::strtol(s, &son, 10);
    // The whole text must be a number: "30" gives 30 seconds, while "30s" stops at the "s" and
    // leaves the default.
    if (son && *son == '\0' && sn >= 0 && sn <= 86400) a.bekleme = std::chrono::seconds(sn);
  }
  a.log = std::move(log);
  return std::make_unique<SurecTakimi>(std::move(a));
}

}  // namespace telvaru

#endif
