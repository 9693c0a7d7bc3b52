// The one rule for running the page's bridge calls, used by every window shell (the GTK window
// process's program side, the in-process view of macOS, the WebView2 window): each call runs on a
// thread of its own, so a slow call (a remote province list) never holds up a quick one (the
// status); at most KOPRU_CAGRI_SINIRI run at once, and a call past that is answered at once with
// the bridge's busy answer; destroying the runner waits for every call in flight.
#pragma once

#include "telvaru/ortak/json.hpp"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace telvaru {

// Calls of the page served at once. The page's calls are short: this many at once means that
// something hangs.
inline constexpr int KOPRU_CAGRI_SINIRI = 32;

class CagriYurutucu {
 public:
  explicit CagriYurutucu(int sinir = KOPRU_CAGRI_SINIRI);
  // Waits for every call in flight; calls given after this began are refused.
  ~CagriYurutucu();
  CagriYurutucu(const CagriYurutucu&) = delete;
  CagriYurutucu& operator=(const CagriYurutucu&) = delete;

  // Runs `cagri` on a thread of its own and hands its answer to `cevapla` on that thread; a
  // `cagri` that throws is answered with baglanti_yok_cevabi(). When `sinir` calls already run,
  // `cevapla` gets baglanti_yok_cevabi() at once on the caller's thread and the result is false.
  // A `cevapla` that throws loses its answer. Callable from any thread.
  bool yurut(std::function<Json()> cagri, std::function<void(Json)> cevapla);

  // Waits for the calls in flight now (a shell whose loop has ended, before what its calls use
  // goes); later calls are still run.
  void hepsini_bekle();

  // Calls running now (for tests).
  int calisan() const;

 private:
  struct Cagri {
    std::thread is;
    std::shared_ptr<std::atomic<bool>> bitti;
  };
  // Joins the calls that have ended (all of them when `hepsi`), outside the lock.
  void _topla(bool hepsi);

  const int _sinir;
  mutable std::mutex _kilit;
  std::list<Cagri> _cagrilar;  // guarded by _kilit
  bool _bitiyor = false;       // guarded by _kilit: the destructor has begun
};

}  // namespace telvaru
