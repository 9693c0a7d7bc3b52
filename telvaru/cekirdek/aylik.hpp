// The month's table for the page: the chosen district's days that the times store holds, from
// today on, with the six times of each day (Güneş where the source gives it) in the status
// record's Turkish forms. A pure function over what the core gathers; it reads nothing else and
// touches no network.
#pragma once

#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/zaman.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace telvaru {

// Today and the 30 days after it: the most days the table shows.
inline constexpr int AYLIK_GUN = 31;

inline constexpr std::string_view AYLIK_ILCE_YOK =
    "Aylık vakitler için önce Ayarlar'dan il ve "
    "ilçe seçin.";
inline constexpr std::string_view AYLIK_VAKIT_YOK =
    "Bu ilçenin vakitleri henüz indirilmedi. İnternete bağlanınca kendiliğinden indirilecek.";

// What the table is made of, read once per call.
struct AylikGirdisi {
  Gun bugun;                           // the date of the core's clock
  std::optional<std::string> ilce_id;  // the district whose days the store holds, if any
  std::string ilce_adi;                // its name as stored in the settings
  std::function<std::shared_ptr<const Json>(Gun)> gun;  // the store's day object, or null
};

// The answer of the bridge's `aylik`: `ok` true with `konum`, `sutunlar` (code and name of each
// time shown: Sabah, Güneş when any day has it, Öğle, İkindi, Akşam, Yatsı), `gunler` (per day:
// `iso` YYYY-MM-DD, `tarih` as the status record writes it, `gun` day and month, `hafta_gunu`,
// `bugun`, `cuma`, `saatler` HH:MM or null in the columns' order), `gun_sayisi` and `uyari` (a
// text when the store ends before AYLIK_GUN days, else null); or `ok` false with `mesaj` when no
// district is chosen or no day from today on is stored. Never throws on odd stored values.
Json aylik(const AylikGirdisi& girdi);

}  // namespace telvaru
