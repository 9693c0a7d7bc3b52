// The records that the scheduler publishes for other threads: the pause window in force (Aktif)
// and what the sound controller holds down (MedyaOzet), read together as AktifKopya.
#pragma once

#include "telvaru/medya/temel.hpp"
#include "telvaru/temel/zaman.hpp"

#include <optional>
#include <string>
#include <vector>

namespace telvaru {

// The pause window that the scheduler has opened. Immutable: a changed window is a new record.
struct Aktif {
  std::string kod;  // prayer code, or "Test"
  std::string ad;   // display name, or "Test"
  Zaman vakit;      // the prayer time; for the test window the moment the test was asked for
  Zaman baslangic;  // for the test window the tick at which it opened
  Zaman bitis;
  medya::Mod mod = medya::Mod::duraklat;  // the settings' mode when the window opened
  bool test = false;

  // The window's identity: its end written by zaman_kimligi.
  std::string kimlik() const;
};

// What the sound controller holds down, rebuilt by the scheduler at the end of every tick.
struct MedyaOzet {
  std::vector<std::string> adlar;  // names of the paused players, each once, sorted
  bool ses_kisik = false;          // master volume saved to be turned down, or applications muted
};

// The active window together with the media summary, read as one consistent pair.
struct AktifKopya {
  std::optional<Aktif> aktif;
  MedyaOzet medya_ozet;
};

}  // namespace telvaru
