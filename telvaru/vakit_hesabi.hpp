// The prayer times of a day computed from a place's latitude and longitude, in Turkey's local time
// (UTC+3), with the official method's angles and fixed adjustments. Pure arithmetic, no I/O.
#pragma once

#include "telvaru/zaman.hpp"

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

// Minutes of the day (0..1439) of Imsak, Güneş, Öğle, İkindi, Akşam and Yatsı.
using GunVakitleri = std::array<int, 6>;

// The times of `tarih` at the given latitude (north positive) and longitude (east positive),
// rounded to the nearest minute after the fixed adjustments. Where the sun never reaches an
// angle (far outside Turkey), that time is taken at the angle's limit instead of failing.
GunVakitleri vakit_hesapla(Gun tarih, double enlem, double boylam);

// "HH:MM" of a minute of the day.
std::string saat_metni(int dakika);

}  // namespace telvaru
