// The prayer times of a day computed from a place's latitude and longitude, in Turkey's local time
// (UTC+3), with the official method's angles and fixed adjustments. Pure arithmetic, no I/O.
#pragma once

#include "telvaru/temel/zaman.hpp"

#include <array>
#include <string>
#include <string_view>

namespace telvaru {

// Turkey's local time: UTC+3 all year.
inline constexpr double TURKIYE_SAAT_FARKI = 3.0;

// The method's angles (degrees below the horizon) and the Asr shadow factor.
inline constexpr double IMSAK_ACISI = 18.0;
inline constexpr double YATSI_ACISI = 17.0;
inline constexpr double GUNES_ACISI = 0.833;
inline constexpr double IKINDI_GOLGE = 1.0;

// The six times of a day, in this order.
inline constexpr std::array<std::string_view, 6> HESAP_KODLARI{"Imsak",  "Gunes", "Ogle",
                                                               "Ikindi", "Aksam", "Yatsi"};
// Minutes added to each computed time, in the order of HESAP_KODLARI.
inline constexpr std::array<int, 6> TEMKINLER{0, -7, 5, 4, 7, 0};
// Seconds added to each computed time before the adjustments, in the same order. Measured over the
// official tables of 869 places: their Öğle comes about 1.2 s earlier and their İkindi about 1.4 s
// later than this calculation gives, relative to the other four times. No formula was found for
// it: a more precise equation of time differs from this one by only 0.1-0.5 s, and for İkindi the
// declination at noon or at İkindi, refraction, or the geocentric latitude in the shadow rule each
// move it by tens of seconds.
inline constexpr std::array<double, 6> SANIYE_DUZELTMELERI{0, 0, -1.2, 1.4, 0, 0};

// Minutes of the day (0..1439) of Imsak, Güneş, Öğle, İkindi, Akşam and Yatsı.
using GunVakitleri = std::array<int, 6>;

// The times of `tarih` at the given latitude (north positive) and longitude (east positive),
// rounded to the nearest minute after the second and minute adjustments. Where the sun never
// reaches an angle (far outside Turkey), that time is taken at the angle's limit instead of
// failing.
GunVakitleri vakit_hesapla(Gun tarih, double enlem, double boylam);

}  // namespace telvaru
