// Schema of the settings record (ayarlar.json) and the state record (durum.json): the prayer
// codes, the limits, the defaults, the loaders and the rule of the enabled prayers.
#pragma once

#include "telvaru/dosyalar.hpp"
#include "telvaru/json.hpp"

#include <array>
#include <set>
#include <string>
#include <string_view>

namespace telvaru {

struct VakitTanimi {
  std::string_view kod;
  std::string_view ad;
};

// The five prayers in the order of the day: code and display name.
inline constexpr std::array<VakitTanimi, 5> VAKITLER{{
    {"Imsak", "Sabah"},
    {"Ogle", "Öğle"},
    {"Ikindi", "İkindi"},
    {"Aksam", "Akşam"},
    {"Yatsi", "Yatsı"},
}};

inline constexpr std::array<std::string_view, 5> KODLAR{"Imsak", "Ogle", "Ikindi", "Aksam",
                                                        "Yatsi"};

// Display name of a prayer code; the code itself when it is not one of the five.
std::string_view vakit_adi(std::string_view kod);

inline constexpr int ONCE_MIN = 0;
inline constexpr int ONCE_MAX = 30;
inline constexpr int SONRA_MIN = 1;
inline constexpr int SONRA_MAX = 90;

extern const Json VARSAYILAN_PROGRAM;
extern const Json VARSAYILAN_AYARLAR;
extern const Json VARSAYILAN_DURUM;

inline constexpr std::string_view AYARLAR_DOSYASI = "ayarlar.json";
inline constexpr std::string_view DURUM_DOSYASI = "durum.json";

Depo ayarlar_yukle();
Depo durum_yukle();

using KodKumesi = std::set<std::string, std::less<>>;

// The enabled prayer codes of a settings snapshot. A code missing from `vakitler` counts as
// enabled, except Imsak.
KodKumesi acik_kodlar(const Json& cfg);

}  // namespace telvaru
