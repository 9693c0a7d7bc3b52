// The single-instance lock: the running copy holds a listening TCP socket on a fixed loopback
// port, and a later copy asks it over that port to show its window. The running copy answers a
// request with YANIT, which tells a later copy that the port is held by Telvaru and not by another
// program (copies that do not wait for it close without reading it).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace telvaru {

namespace soket {
class Soket;
class Uyandirici;
}  // namespace soket

inline constexpr int KILIT_PORT = 47661;
inline constexpr std::string_view MESAJ = "TELVARU-GOSTER\n";
// The running copy's answer to a show request.
inline constexpr std::string_view YANIT = "TELVARU-TAMAM\n";
// How long a later copy waits for YANIT after sending its request.
inline constexpr std::chrono::milliseconds YANIT_SURESI{3000};

// What became of a later copy's show request.
enum class IstekSonucu {
  iletildi,     // a running copy of Telvaru took it (and answered, or closed without a word)
  yabanci,      // something holds the port but did not answer as Telvaru
  ulasilamadi,  // nothing could be reached (refused, time-out, reset before sending)
};

// The show callback of the lock. The owner assigns it once after `al()` succeeded; the listener
// thread calls it. Assignment and call are safe across threads: the call works on a copy taken
// under a short lock, so the callback itself runs without any lock held.
class GosterCagrisi {
 public:
  GosterCagrisi& operator=(std::function<void()> geri);
  explicit operator bool() const;
  // Calls the callback if one is set; true if there was one.
  bool operator()() const;

 private:
  mutable std::mutex _kilit;
  std::function<void()> _geri;  // guarded by _kilit
};

class Kilit {
 public:
  // Touches no socket. `port` is the loopback port to bind and to connect to; `log` receives the
  // listener's errors (a failed show callback, a lost connection); without it they are dropped.
  explicit Kilit(int port = KILIT_PORT, std::function<void(std::string_view)> log = nullptr);
  // Releases the lock if it is held.
  ~Kilit();
  Kilit(const Kilit&) = delete;
  Kilit& operator=(const Kilit&) = delete;

  const int port;

 private:
  const std::function<void(std::string_view)> _log;  // set at construction, read by the listener

 public:
  // Called on the listener thread "tekil" for each show request, after YANIT was sent; absent
  // until the owner sets it (the request is still answered).
  // A callback that throws is caught there and the listener goes on.
  GosterCagrisi goster;

  // Takes the lock: binds 127.0.0.1:port (exclusively on Windows, never with address reuse) and
  // starts the listener thread. True if this copy holds the lock now (also when it already did).
  bool al();
  // Sends the show request to whoever holds the port (connecting and sending within 2 seconds
  // each) and waits up to YANIT_SURESI for YANIT: iletildi when it came or when the listener
  // closed without a word (a copy of an earlier version, which does not answer), yabanci when it
  // answered something else or stayed silent, ulasilamadi when the request could not be sent.
  IstekSonucu digerini_goster() const;
  // Releases the lock: wakes the listener, joins it and closes the listening socket, so the port
  // is free when this returns. Safe when the lock is not held; never fails. It does not wait for a
  // client: only a `goster` call already in progress is waited for. Called from within `goster`
  // itself, it only tells the listener to end; the port is freed by the next `birak` or `al` from
  // the owner's thread or by the destructor (which must not run inside `goster`).
  void birak() noexcept;
  // Whether the lock is held now.
  bool tutuluyor() const;

 private:
  void _dinle() noexcept;
  void _kaydet(const std::string& mesaj) const noexcept;

  // Owned by the thread that calls al/birak (the program's main thread). The listener thread
  // reads the listening socket and the wake-up signal, which stay fixed while it runs: they are
  // set before it starts and cleared only after it has been joined.
  std::unique_ptr<soket::Soket> _soket;
  std::unique_ptr<soket::Uyandirici> _uyandirici;
  std::thread _dinleyici;
  // Set by a birak from inside `goster` (on the listener thread), read by the owner's thread.
  std::atomic<bool> _bitiyor{false};
};

}  // namespace telvaru
