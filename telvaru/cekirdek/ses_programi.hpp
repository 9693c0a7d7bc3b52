// The daily volume program: steps that set the master volume to a percentage at a minute of the
// day, normalised from their stored form, and the rules of which step is in force, which comes
// next and which steps start the music. Pure functions without state; any thread may call them.
//
// The functions live in namespace telvaru beside the planner's. `sonraki` here takes a program
// and a moment; it is an overload of the planner's `sonraki`, whose arguments differ, not a clash.
#pragma once

#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/dosyalar.hpp"
#include "telvaru/temel/zaman.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace telvaru {

// One step of the program. A value record, never changed after it is made.
struct Adim {
  int dakika = 0;  // minute of the day at which the step begins, 0..1439
  int yuzde = 0;   // master volume in percent, 0..100, a multiple of 5; 0 is a closing

  // The step's time as HH:MM.
  std::string saat() const;
  // Whether the step is a closing (0 %).
  bool kapanis() const { return yuzde <= 0; }

  bool operator==(const Adim&) const = default;
};

// A step together with a moment at which it begins (or began).
struct ZamanliAdim {
  Adim adim;
  Zaman zaman;

  bool operator==(const ZamanliAdim&) const = default;
};

// The normalised program of the stored or sent form, an array of [minute, percent] pairs: each
// element read as a whole number, entries that cannot be read or whose minute is outside
// 0..1439 dropped, the percentage brought to the nearest multiple of 5 within 0..100, the later
// entry winning for a minute, sorted by minute. Never throws; a value that is not an array gives
// an empty program.
std::vector<Adim> adimlar(const Json& ham);

// The stored form of a program: an array of [dakika, yuzde] pairs in list order.
Json ham(const std::vector<Adim>& liste);

// The step in force at `simdi`: the last step at or before its minute of the day, else the last
// step of the program (begun the day before). Nothing for an empty program.
std::optional<Adim> gecerli(const std::vector<Adim>& liste, Zaman simdi);

// The step in force and the moment at which it last began (today, or yesterday when its minute
// lies after the minute of `simdi`; seconds zero). Nothing for an empty program.
std::optional<ZamanliAdim> gecerli_zaman(const std::vector<Adim>& liste, Zaman simdi);

// The next step strictly after the minute of `simdi` with the moment it begins today, else the
// first step tomorrow. Nothing for an empty program.
std::optional<ZamanliAdim> sonraki(const std::vector<Adim>& liste, Zaman simdi);

// Whether step number i starts the music: the program has more than one step, step i is not a
// closing and the step before it (the last one for the first step) is. False when i is out of
// range.
bool baslatan_mi(const std::vector<Adim>& liste, std::size_t i);

// The first step in minute order that starts the music, or nothing.
std::optional<Adim> ilk_baslatan(const std::vector<Adim>& liste);

}  // namespace telvaru
