// A thin layer over TCP sockets on the loopback interface, just what the single-instance lock
// needs: a listening socket, waiting with a wake-up signal, accepting, one bounded read and a
// connect-and-send with a time-out. POSIX in soket_posix.cpp, Winsock in soket_win.cpp.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace telvaru::soket {

// A socket that this object owns and closes on destruction (move only).
class Soket {
 public:
  Soket() = default;
  explicit Soket(std::intptr_t tutamak) : _tutamak(tutamak) {}
  ~Soket() { kapat(); }
  Soket(Soket&& diger) noexcept : _tutamak(diger._tutamak) { diger._tutamak = GECERSIZ; }
  Soket& operator=(Soket&& diger) noexcept;
  Soket(const Soket&) = delete;
  Soket& operator=(const Soket&) = delete;

  bool gecerli() const { return _tutamak != GECERSIZ; }
  std::intptr_t tutamak() const { return _tutamak; }
  // Closes the socket, ignoring operating-system errors. Safe when already closed.
  void kapat() noexcept;

  static constexpr std::intptr_t GECERSIZ = -1;

 private:
  std::intptr_t _tutamak = GECERSIZ;
};

// A wake-up signal that interrupts `bekle` on another thread: a non-blocking self-pipe on POSIX,
// a Winsock event on Windows. `uyandir` may be called from any thread, never blocks and stays
// signalled once called.
class Uyandirici {
 public:
  // Throws std::system_error when the operating system refuses the pipe or event.
  Uyandirici();
  ~Uyandirici();
  Uyandirici(const Uyandirici&) = delete;
  Uyandirici& operator=(const Uyandirici&) = delete;

  void uyandir() noexcept;
  // Waits up to `sure` for the signal alone; true once it has been given.
  bool bekle(std::chrono::milliseconds sure) const;

  // Platform handles, read only by the platform file.
  std::intptr_t _okuma = Soket::GECERSIZ;
  std::intptr_t _yazma = Soket::GECERSIZ;
};

enum class Bekleme {
  hazir,        // the socket can be read (a listening socket: a connection waits)
  uyandirildi,  // the wake-up signal was given
  sure_doldu,   // the time ran out
  hata,         // the operating system failed the wait
};

// An IPv4 stream socket bound to 127.0.0.1:`port` and listening with a backlog of `kuyruk`.
// On Windows SO_EXCLUSIVEADDRUSE is set before binding; no address-reuse option is set anywhere.
// The socket is non-blocking. Gives an invalid Soket on any operating-system error.
Soket dinle(std::uint16_t port, int kuyruk);

// Waits until `s` can be read, `uyandirici` (if any) is signalled or `sure` has passed; a negative
// `sure` waits without limit. The wake-up signal wins when both are ready.
Bekleme bekle(const Soket& s, const Uyandirici* uyandirici, std::chrono::milliseconds sure);

enum class KabulHatasi {
  yok,     // a connection was accepted
  gecici,  // nothing to accept after all (the client left, a signal): try again at once
  kaynak,  // out of descriptors or memory for now: try again after a short pause
  kalici,  // the listening socket is unusable
};

struct Kabul {
  Soket baglanti;  // valid exactly when `hata` is yok
  KabulHatasi hata = KabulHatasi::yok;
};

// Accepts one waiting connection without blocking.
// The accepted socket is closed abortively (reset), so that the listening port leaves no
// TIME_WAIT entry behind that would keep the next copy of the program from binding it.
Kabul kabul_et(const Soket& dinleyen);

// One receive of at most `en_cok` bytes without blocking. Empty text: the peer closed; absent: an
// operating-system error (also a reset, or nothing there yet).
std::optional<std::string> oku(const Soket& s, std::size_t en_cok);

// Connects to 127.0.0.1:`port` within `sure`; an invalid Soket on any error or time-out.
Soket baglan(std::uint16_t port, std::chrono::milliseconds sure);

// Sends all of `veri` within `sure` (never raises SIGPIPE). False on any error or time-out.
bool gonder(const Soket& s, std::string_view veri, std::chrono::milliseconds sure);

// A loopback port that was free a moment ago (bound to port 0 and closed again), or 0 on error.
// For tests and tools that need a port of their own.
std::uint16_t bos_port();

}  // namespace telvaru::soket
