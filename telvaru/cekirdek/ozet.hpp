// The status record that the page redraws every second: clock, today's prayer times, the next
// pause window, the window in force, the daily volume program and the warnings, with every
// Turkish text ready to show. Built by a pure function over inputs that the core gathers, each
// through its own guard; it reads nothing else, writes nothing and takes no lock.
#pragma once

#include "telvaru/cekirdek/aktif.hpp"
#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/cekirdek/planlayici.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/zaman.hpp"

#include <optional>
#include <string>

namespace telvaru {

// Everything the status record is made of, read once per call.
struct OzetGirdisi {
  Zaman simdi;                 // the core's clock, read once
  AyarOzeti ayarlar;           // settings snapshot, read once
  Json durum;                  // state snapshot: atlanan_bitis and program_kapali are read
  VakitListesi vakit_listesi;  // the times store's day lists (guards its own data)
  int kalan_gun = 0;           // days in a row from today on that have times
  std::optional<Aktif> aktif;  // the scheduler's active window, taken together with `medya`
  MedyaOzet medya;             // the scheduler's media summary of the same moment
  std::optional<std::string> izin_sorunu;  // the backend's permission notice, if any
};

// The status record, keys in the order the page expects: simdi_ms, saat, tarih, konum,
// vakitler, sonraki, calisiyor, ezan, program, uyarilar. Never throws on odd state values
// (hand-edited files): every value is read with a sensible default.
Json ozet(const OzetGirdisi& girdi);

}  // namespace telvaru
