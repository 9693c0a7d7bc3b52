// Shared set-up of the status record's tests: a fixed Tuesday, prayer times in memory, default
// settings and state, and small readers of the record.
#pragma once

#include "destek/sahte_vakitler.hpp"
#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/cekirdek/ozet.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru::test {

inline constexpr Gun BUGUN{std::chrono::year{2026}, std::chrono::October,
                           std::chrono::day{13}};  // a Tuesday
inline constexpr Gun DUN{std::chrono::year{2026}, std::chrono::October, std::chrono::day{12}};
inline constexpr Gun YARIN{std::chrono::year{2026}, std::chrono::October, std::chrono::day{14}};

inline Zaman an(Gun g, int sa, int dk, int sn = 0) { return zaman_yap(g, sa, dk, sn); }

// Default settings and state at 10:00 on BUGUN, 30 days of times cached, no window in force.
class OzetTest : public ::testing::Test {
 protected:
  OzetTest() {
    girdi.durum = VARSAYILAN_DURUM;
    girdi.simdi = an(BUGUN, 10, 0);
    girdi.kalan_gun = 30;
    girdi.vakit_listesi = vakitler.liste();
  }

  // The record of the settings `cfg` as the core reads them, and `girdi`.
  Json calistir() {
    girdi.ayarlar = ayar_ozeti(cfg);
    return ozet(girdi);
  }

  // The row of a prayer code.
  static const Json& satir(const Json& kayit, std::string_view kod) {
    for (const auto& s : kayit["vakitler"]) {
      if (s["kod"] == kod) return s;
    }
    throw std::runtime_error("satır yok");
  }

  // The codes of the rows marked `siradaki`.
  static std::vector<std::string> isaretliler(const Json& kayit) {
    std::vector<std::string> kodlar;
    for (const auto& s : kayit["vakitler"]) {
      if (s["siradaki"].get<bool>()) kodlar.push_back(s["kod"]);
    }
    return kodlar;
  }

  SahteVakitler vakitler;
  Json cfg = VARSAYILAN_AYARLAR;  // the settings file's content
  OzetGirdisi girdi;
};

}  // namespace telvaru::test
