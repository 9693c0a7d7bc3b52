// The tray icon's menu as data: lookups, properties and click actions of its entries.
#include "telvaru/masaustu/tepsi/menu_sni.hpp"

#include <algorithm>

namespace telvaru::sni {

namespace {

// Answers questions about the menu from the constant MENU table plus this root entry, which is
// kept apart because MENU holds only what lies below the root. Lookups by number go through
// oge_bul, so that the root and the entries are treated alike. Nothing here keeps state: each call
// builds its result afresh, and calls may come in any order.
constexpr MenuOgesi KOK_OGESI{KOK, OgeTuru::olagan, "", MenuIslemi::yok};

}  // namespace

std::optional<MenuOgesi> oge_bul(int32_t kimlik) {
  if (kimlik == KOK) return KOK_OGESI;
  for (const auto& oge : MENU) {
    if (oge.kimlik == kimlik) return oge;
  }
  return std::nullopt;
}

std::vector<MenuOgesi> alt_ogeler(int32_t kimlik) {
  if (kimlik != KOK) return {};
  return {MENU.begin(), MENU.end()};
}

Ozellikler ozellikler(const MenuOgesi& oge, const std::vector<std::string>& istenen) {
  Ozellikler tum;
  if (oge.kimlik == KOK) {
    tum.emplace_back("children-display", std::string("submenu"));
  } else if (oge.tur == OgeTuru::ayirici) {
    tum.emplace_back("type", std::string("separator"));
    tum.emplace_back("visible", true);
  } else {
    tum.emplace_back("label", std::string(oge.etiket));
    tum.emplace_back("enabled", true);
    tum.emplace_back("visible", true);
  }
  if (istenen.empty()) return tum;
  Ozellikler secilen;
  // The loop walks the entry's own properties and not the request, so a name asked twice still
  // gives one property, and a name the entry lacks is left out.
  for (auto& [ad, deger] : tum) {
    if (std::find(istenen.begin(), istenen.end(), ad) != istenen.end()) {
      secilen.emplace_back(ad, std::move(deger));
    }
  }
  return secilen;
}

std::vector<MenuOgesi> istenen_ogeler(std::span<const int32_t> kimlikler) {
  std::vector<MenuOgesi> ogeler;
  if (kimlikler.empty()) {
    ogeler.push_back(KOK_OGESI);
    ogeler.insert(ogeler.end(), MENU.begin(), MENU.end());
    return ogeler;
  }
  for (int32_t kimlik : kimlikler.first(std::min(kimlikler.size(), EN_COK_KIMLIK))) {
    const auto oge = oge_bul(kimlik);
    const bool var = std::any_of(ogeler.begin(), ogeler.end(),
                                 [&](const MenuOgesi& o) { return o.kimlik == kimlik; });
    // For the numbers 3, 9, 3, 0 the result is entry 3 and then the root: 9 is unknown, and the
    // second 3 is already in the list.
    if (oge && !var) ogeler.push_back(*oge);
  }
  return ogeler;
}

std::vector<int32_t> bilinmeyen_kimlikler(std::span<const int32_t> kimlikler) {
  std::vector<int32_t> bilinmeyen;
  for (int32_t kimlik : kimlikler.first(std::min(kimlikler.size(), EN_COK_KIMLIK))) {
    if (!oge_bul(kimlik) &&
        std::find(bilinmeyen.begin(), bilinmeyen.end(), kimlik) == bilinmeyen.end()) {
      bilinmeyen.push_back(kimlik);
    }
  }
  return bilinmeyen;
}

std::optional<MenuIslemi> olay_islemi(int32_t kimlik, std::string_view olay) {
  auto oge = oge_bul(kimlik);
  if (!oge) return std::nullopt;
  // The number has been checked before the event's name, so "hovered" gives yok on entry 1 but
  // nothing on entry 9.
  return olay == "clicked" ? oge->islem : MenuIslemi::yok;
}

}  // namespace telvaru::sni
