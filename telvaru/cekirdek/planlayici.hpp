// The pause-window planner: turns a district's prayer times into pause windows, names the window
// in force or coming next and the latest enabled prayer time already passed, and writes the
// identity text of a moment. Pure functions without state; any thread may call them.
#pragma once

#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru {

// The prayer times of a date in the order of the day; a date without data gives an empty list.
// The function guards its own data.
using VakitListesi = std::function<std::vector<VakitGirdisi>(Gun)>;

// The identity text of a moment: YYYY-MM-DDTHH:MM:SS, a fraction of a second dropped.
std::string zaman_kimligi(Zaman t);

// A pause window around one prayer time. A value record: it is never changed after it is made,
// only replaced as a whole (members are not const so that it can be held in an assignable
// std::optional).
struct Pencere {
  std::string kod;  // prayer code, or "Test" for the test window
  std::string ad;   // display name
  Zaman vakit;      // the prayer time (for the test window: when the test was asked for)
  Zaman baslangic;  // vakit minus once_dk
  Zaman bitis;      // vakit plus sonra_dk

  // The window's identity: zaman_kimligi of its end (what `atlanan_bitis` stores).
  std::string kimlik() const { return zaman_kimligi(bitis); }
  // Whether the moment lies in the window: the start belongs to it, the end does not.
  bool icinde(Zaman simdi) const { return baslangic <= simdi && simdi < bitis; }

  bool operator==(const Pencere&) const = default;
};

// The first window, in the order of the day lists from yesterday to the day after tomorrow, that
// has not ended at `simdi` (the one in force included), or nothing. `atlanan`, when not empty, is
// the identity of a window that is not to be returned.
std::optional<Pencere> sonraki(Zaman simdi, const VakitListesi& vakit_listesi,
                               const KodKumesi& acik_kodlar, int once_dk, int sonra_dk,
                               std::string_view atlanan = {});

// The latest enabled prayer time at or before `simdi`, looking at today and then yesterday, or
// nothing.
std::optional<Zaman> onceki_vakit(Zaman simdi, const VakitListesi& vakit_listesi,
                                  const KodKumesi& acik_kodlar);

}  // namespace telvaru
