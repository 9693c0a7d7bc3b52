// Local wall-clock time: calendar parts and the conversion through the computer's time zone.
#include "telvaru/temel/zaman.hpp"

#include "destek/ortam.hpp"
#include "telvaru/ortak/paket.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>

namespace telvaru {
namespace {

using namespace std::chrono;

TEST(Zaman, GunMetni) {
  const std::pair<Gun, std::string> durumlar[] = {
      {Gun{year{2026}, October, day{13}}, "2026-10-13"},
      {Gun{year{2024}, February, day{29}}, "2024-02-29"},
      {Gun{year{1}, January, day{1}}, "0001-01-01"},
      {Gun{year{0}, January, day{1}}, "0000-01-01"},
      {Gun{year{9999}, December, day{31}}, "9999-12-31"},
      {Gun{year{10000}, January, day{1}}, "10000-01-01"},
      {Gun{year{-1}, December, day{31}}, "-0001-12-31"},
      {Gun{year{-32767}, January, day{1}}, "-32767-01-01"},
      {Gun{year{32767}, December, day{31}}, "32767-12-31"},
  };
  for (const auto& [g, beklenen] : durumlar) EXPECT_EQ(gun_metni(g), beklenen);
}

TEST(Zaman, BirAninTakvimParcalari) {
  Gun g{year{2026}, October, day{13}};
  Zaman z = zaman_yap(g, 13, 17, 5) + milliseconds{250};
  EXPECT_EQ(gunu(z), g);
  EXPECT_EQ(gun_dakikasi(z), 13 * 60 + 17);
  EXPECT_EQ(gun_saati(z).seconds().count(), 5);
  EXPECT_EQ(gun_saati(z).subseconds().count(), 250);
  EXPECT_EQ(gun_dakikasi(gun_basi(g)), 0);
  EXPECT_EQ(gun_dakikasi(zaman_yap(g, 23, 59, 59)), 1439);
}

class YerelSaatDilimi : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto tz = test::ortam_oku("TZ")) _onceki = *tz;
    // The C library's own form on Windows (a name and the hours west of UTC), the zone database's
    // name elsewhere.
    test::ortam_koy("TZ", PLATFORM == "windows" ? "TRT-3" : "Europe/Istanbul");
    ::tzset();
  }
  void TearDown() override {
    if (_onceki.empty()) {
      test::ortam_koy("TZ", nullptr);
    } else {
      test::ortam_koy("TZ", _onceki.c_str());
    }
    ::tzset();
  }
  std::string _onceki;
};

TEST_F(YerelSaatDilimi, EpochDonusumuSaatDilimindenGecer) {
  // 2026-10-13 10:00:00 UTC is 13:00 in Istanbul (UTC+3 all year).
  double epoch = 1791885600.5;
  Zaman z = epochtan(epoch);
  EXPECT_EQ(gunu(z), (Gun{year{2026}, October, day{13}}));
  EXPECT_EQ(gun_dakikasi(z), 13 * 60);
  EXPECT_EQ(gun_saati(z).subseconds().count(), 500);
  EXPECT_DOUBLE_EQ(epocha(z), epoch);
}

}  // namespace
}  // namespace telvaru
