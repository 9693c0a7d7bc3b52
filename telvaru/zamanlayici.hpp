// The scheduler thread and the network worker thread, and the records the scheduler publishes:
// the active pause window (Aktif) and the media summary (MedyaOzet).
#pragma once

#include "telvaru/zaman.hpp"

#include <string>
#include <vector>

namespace telvaru {

// The pause window that the scheduler has opened. Immutable: a changed window is a new record.
struct Aktif {
  std::string kod;  // prayer code, or "Test"
  std::string ad;   // display name, or "Test"
  Zaman vakit;      // the prayer time; for the test window the moment the test was asked for
  Zaman baslangic;
  Zaman bitis;
  std::string mod;  // the settings' mod when the window opened
  bool test = false;

  // The window's identity: its end written by zaman_kimligi.
  std::string kimlik() const;
};

// What the sound controller holds down, rebuilt by the scheduler at the end of every tick.
struct MedyaOzet {
  std::vector<std::string> adlar;  // names of the paused players, each once, sorted
  bool ses_kisik = false;          // master volume saved to be turned down, or applications muted
};

}  // namespace telvaru
