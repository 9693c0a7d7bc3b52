// The run-once guard.
#include "telvaru/temel/bir_kezlik.hpp"

namespace telvaru {

bool BirKezlik::calistir(const std::function<void()>& is) {
  {
    std::lock_guard<std::mutex> kilit(_kilit);
    if (_basladi) return false;
    _basladi = true;
  }
  // Its destructor runs on return and on a throw alike, so waiters in bekle wake either way.
  struct Bitir {
    BirKezlik& b;
    ~Bitir() {
      {
        std::lock_guard<std::mutex> kilit(b._kilit);
        b._bitti = true;
      }
      b._degisti.notify_all();
    }
  } bitir{*this};
  // Runs with _kilit free, so later callers can return false meanwhile.
  is();
  return true;
}

void BirKezlik::bekle() {
  std::unique_lock<std::mutex> kilit(_kilit);
  _degisti.wait(kilit, [this] { return !_basladi || _bitti; });
}

}  // namespace telvaru
