// The console's shell: owns the core, has no window, and runs the program's one clean-up. A quit
// asked for by the bridge is only noted here; the console's main thread answers the line first
// and then runs the clean-up.
#pragma once

#include "telvaru/kopru/arayuz_api.hpp"
#include "telvaru/temel/bir_kezlik.hpp"

#include <atomic>
#include <memory>

namespace telvaru {

class KonsolKabugu final : public Kabuk {
 public:
  // Takes the core that the caller built (the program builds it with no arguments).
  explicit KonsolKabugu(std::unique_ptr<Cekirdek> cekirdek);
  ~KonsolKabugu() override;
  KonsolKabugu(const KonsolKabugu&) = delete;
  KonsolKabugu& operator=(const KonsolKabugu&) = delete;

  Cekirdek& cekirdek() override { return *_cekirdek; }
  // There is no window to hide.
  void gizle() override {}
  // Notes that quitting has begun; the caller of the console loop runs `temizle` afterwards.
  void cikis() override { cikiliyor.store(true); }

  // The one-time clean-up: the core stops (the network worker is told to stop; the scheduler ends
  // the active window, restoring the sound, and stops, waited for at most 10 seconds). Runs at
  // most once; a second caller returns at once, even while the first is still at work. A failure
  // of the core's stop is ignored.
  void temizle();

  // Quitting has begun; once true, never false again.
  std::atomic<bool> cikiliyor{false};

 private:
  std::unique_ptr<Cekirdek> _cekirdek;
  BirKezlik _temizlik;
};

}  // namespace telvaru
