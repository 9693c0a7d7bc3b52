// Turkish text of everything the user sees: clock times with their locative suffix, dates, the
// time left until a moment, percentages, and Turkish-aware upper, lower and title case.
// Pure functions without state; any thread may call them.
#pragma once

#include "telvaru/temel/zaman.hpp"

#include <array>
#include <string>
#include <string_view>

namespace telvaru {

// Month names indexed by month number 1..12 (position 0 is empty).
inline constexpr std::array<std::string_view, 13> AYLAR{
    "",       "Ocak",    "Şubat", "Mart", "Nisan", "Mayıs", "Haziran",
    "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};

// Weekday names, Monday first (index 0 is Monday, 6 is Sunday).
inline constexpr std::array<std::string_view, 7> GUNLER{
    "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};

// Clock text HH:MM of a moment; seconds are dropped, not rounded.
std::string saat(Zaman z);
// Clock text HH:MM of an hour and a minute.
std::string saat(int saat, int dakika);

// The clock text HH:MM followed by an apostrophe and its locative suffix: "13:05'te",
// "12:00'de", "00:00'da". A text that is not a clock time (two digits, a colon, two digits, an
// hour of 23 or less and a minute of 59 or less) is returned unchanged.
std::string de_eki(std::string_view saat_metni);

// de_eki of saat of a moment.
std::string de(Zaman z);

// Turkish lower case: I gives ı, İ gives i, the rest the default Unicode mapping. The result does
// not depend on the process or ICU default locale. Invalid UTF-8 bytes become U+FFFD.
std::string kucuk(std::string_view metin);

// Turkish upper case: i gives İ, ı gives I, the rest the default Unicode mapping. Locale and
// invalid input as for kucuk.
std::string buyuk(std::string_view metin);

// Title case for place names: lower-cased with kucuk, split at blanks (U+0020 only, empty pieces
// dropped), the first character of each piece raised with buyuk, joined with single blanks.
// An empty text (the program's "nothing") gives the empty text.
std::string baslik(std::string_view metin);

// How long until a moment that is `saniye` seconds away, rounded up to whole minutes:
// "birazdan", "{d} dk sonra" or "{s} sa {d} dk sonra".
std::string kalan(double saniye);

// Day of the month, month name and weekday name: "13 Ekim Salı". An invalid date gives the
// empty text.
std::string tarih(Gun g);

// "kapanış" for 0 or below, else the percent sign and the number: "%40".
std::string yuzde_yazi(long long yuzde);

// Clock text HH:MM of a minute of the day (450 gives "07:30"). Values outside 0..1439 are taken
// modulo a day.
std::string dakika_saat(long long dakika);

}  // namespace telvaru
