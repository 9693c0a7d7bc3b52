// The tray icon's menu on the Linux desktop as plain data: its entries with their numbers,
// the properties that the desktop's menu protocol (dbusmenu) asks for, and which action a click
// on an entry runs. The D-Bus side only turns this into messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "telvaru/masaustu/tepsi/tepsi.hpp"

namespace telvaru::sni {

enum class OgeTuru { olagan, ayirici };
enum class MenuIslemi { yok, goster, cikis };

struct MenuOgesi {
  int32_t kimlik;
  OgeTuru tur;
  std::string_view etiket;
  MenuIslemi islem;
};

// The root of the menu has the number 0; its entries follow in the order shown.
inline constexpr int32_t KOK = 0;
inline constexpr std::array<MenuOgesi, 3> MENU = {{
    {1, OgeTuru::olagan, GOSTER, MenuIslemi::goster},
    {2, OgeTuru::ayirici, "", MenuIslemi::yok},
    {3, OgeTuru::olagan, CIKIS, MenuIslemi::cikis},
}};

// The menu never changes: one layout revision for its whole life.
inline constexpr uint32_t DUZEN_SURUMU = 1;

using OzellikDegeri = std::variant<bool, std::string>;
using Ozellikler = std::vector<std::pair<std::string, OzellikDegeri>>;

// The entry with this number, the root included; nothing for an unknown number.
std::optional<MenuOgesi> oge_bul(int32_t kimlik);
// The entries below `kimlik`: the menu's entries for the root, none for an entry.
std::vector<MenuOgesi> alt_ogeler(int32_t kimlik);
// The properties of an entry, only those named in `istenen` (all of them when it is empty).
Ozellikler ozellikler(const MenuOgesi& oge, const std::vector<std::string>& istenen);
// The most entry numbers or events of one group call that are looked at: the menu has four
// entries, so a longer request is someone else's doing and its tail is not served.
inline constexpr std::size_t EN_COK_KIMLIK = 64;
// The entries a group call asks for, in time bounded whatever the request's size: of its first
// EN_COK_KIMLIK numbers, each known number once, in the order first asked; unknown numbers are
// left out. No numbers at all ask for every entry, the root first.
std::vector<MenuOgesi> istenen_ogeler(std::span<const int32_t> kimlikler);
// The unknown numbers among the first EN_COK_KIMLIK of a group call, each once.
std::vector<int32_t> bilinmeyen_kimlikler(std::span<const int32_t> kimlikler);
// The action of an event on entry `kimlik`: a "clicked" on an entry with an action runs it,
// every other event does nothing. Nothing for an unknown number.
std::optional<MenuIslemi> olay_islemi(int32_t kimlik, std::string_view olay);

}  // namespace telvaru::sni
