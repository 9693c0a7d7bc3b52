// Local wall-clock time for the whole program: every moment is a local date-time without a zone,
// with millisecond precision. Conversions to and from epoch time go through the computer's zone.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace telvaru {

using Zaman = std::chrono::local_time<std::chrono::milliseconds>;
using Gun = std::chrono::year_month_day;
using Saat = std::function<Zaman()>;  // a replaceable clock

// The calendar date of a moment.
Gun gunu(Zaman z);

// A date as YYYY-MM-DD, the form of the program's files and of the service. The year of any Gun
// (-32767 to 32767) keeps at least four digits, with a minus sign before a negative one, so the
// text is never cut or garbled ("-0001-01-01", "10000-01-01"); month and day have two digits.
std::string gun_metni(Gun g);

// Minute of the day, hour * 60 + minute (0..1439); seconds are ignored.
int gun_dakikasi(Zaman z);

// The time of day of a moment, split into hours, minutes, seconds and milliseconds.
std::chrono::hh_mm_ss<std::chrono::milliseconds> gun_saati(Zaman z);

// The moment at the given time of day on a date.
Zaman zaman_yap(Gun g, int saat, int dakika, int saniye = 0);

// Midnight at the start of a date.
Zaman gun_basi(Gun g);

// The computer's local wall clock now.
Zaman yerel_simdi();

// Today's local date (the date of yerel_simdi).
Gun bugun_tarihi();

// Seconds since the epoch (UTC) to a local moment and back, through the computer's time zone.
Zaman epochtan(double saniye);
double epocha(Zaman z);

// Seconds between two moments, as a real number (b - a).
double saniye_farki(Zaman a, Zaman b);

}  // namespace telvaru
