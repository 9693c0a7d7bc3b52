// Tests of the Turkish text helpers: the locative suffix, clock and date texts, the time left,
// percentages, and case mapping that must not follow the process or ICU default locale.
#include "telvaru/temel/metin.hpp"

#include "destek/icu_yereli.hpp"
#include "telvaru/platform/harf_donusumu.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace telvaru {
namespace {

using namespace std::chrono;

Zaman an(int y, unsigned a, unsigned g, int sa, int dk, int sn = 0, int ms = 0) {
  return zaman_yap(Gun{year{y}, month{a}, day{g}}, sa, dk, sn) + milliseconds{ms};
}

struct MetinDurumu {
  std::string girdi;
  std::string beklenen;
};

TEST(DeEki, SaatinSonekleri) {
  const MetinDurumu durumlar[] = {
      {"13:05", "13:05'te"}, {"13:06", "13:06'da"}, {"05:42", "05:42'de"}, {"18:09", "18:09'da"},
      {"12:10", "12:10'da"}, {"14:20", "14:20'de"}, {"07:30", "07:30'da"}, {"07:40", "07:40'ta"},
      {"17:50", "17:50'de"}, {"12:00", "12:00'de"}, {"20:00", "20:00'de"}, {"10:00", "10:00'da"},
      {"00:00", "00:00'da"}, {"01:00", "01:00'de"}, {"23:59", "23:59'da"}, {"09:03", "09:03'te"},
      {"06:00", "06:00'da"}, {"00:07", "00:07'de"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(de_eki(d.girdi), d.beklenen) << d.girdi;
}

TEST(DeEki, SaatOlmayanMetinDegismez) {
  for (std::string girdi : {"", "1:05", "13:5", "13.05", "24:00", "12:60", "ab:cd", "13:05:00"}) {
    EXPECT_EQ(de_eki(girdi), girdi);
  }
}

TEST(Saat, SaniyelerAtilirDe) {
  EXPECT_EQ(saat(an(2026, 10, 13, 13, 5, 59, 999)), "13:05");
  EXPECT_EQ(saat(an(2026, 10, 13, 0, 0)), "00:00");
  EXPECT_EQ(saat(an(2026, 10, 13, 9, 5)), "09:05");
  EXPECT_EQ(saat(9, 5), "09:05");
  EXPECT_EQ(saat(an(2026, 10, 13, 23, 59, 59, 999)), "23:59");
  EXPECT_EQ(saat(0, 59), "00:59");
  EXPECT_EQ(de(an(2026, 10, 13, 13, 5, 30)), "13:05'te");
  EXPECT_EQ(de(an(2026, 10, 13, 0, 0)), "00:00'da");
}

TEST(DakikaSaat, GununDakikasi) {
  const std::pair<long long, std::string> durumlar[] = {
      {0, "00:00"},  {450, "07:30"},   {1395, "23:15"}, {1439, "23:59"},
      {59, "00:59"}, {60, "01:00"},    {425, "07:05"},  {1440, "00:00"},
      {-1, "23:59"}, {-1440, "00:00"}, {2879, "23:59"}};
  for (const auto& [dakika, beklenen] : durumlar) EXPECT_EQ(dakika_saat(dakika), beklenen);
}

TEST(Kalan, DakikayaYukariYuvarlar) {
  const std::pair<double, std::string> durumlar[] = {
      {0, "birazdan"},
      {-1, "birazdan"},
      {-3600, "birazdan"},
      {-std::numeric_limits<double>::infinity(), "birazdan"},
      {std::nan(""), "birazdan"},
      {0.5, "birazdan"},
      {30, "birazdan"},
      {60, "birazdan"},
      {60.5, "birazdan"},
      {61, "2 dk sonra"},
      {120, "2 dk sonra"},
      {3540, "59 dk sonra"},
      {3541, "1 sa 0 dk sonra"},
      {3600, "1 sa 0 dk sonra"},
      {6240, "1 sa 44 dk sonra"},
      {7200, "2 sa 0 dk sonra"},
      {90000, "25 sa 0 dk sonra"},
  };
  for (const auto& [saniye, beklenen] : durumlar) EXPECT_EQ(kalan(saniye), beklenen) << saniye;
}

TEST(Tarih, GunAyVeHaftaGunu) {
  EXPECT_EQ(tarih(Gun{year{2026}, October, day{13}}), "13 Ekim Salı");
  EXPECT_EQ(tarih(Gun{year{2024}, February, day{29}}), "29 Şubat Perşembe");
  EXPECT_EQ(tarih(Gun{year{2026}, March, day{1}}), "1 Mart Pazar");
  EXPECT_EQ(tarih(Gun{year{2026}, January, day{5}}), "5 Ocak Pazartesi");
  EXPECT_EQ(tarih(Gun{year{2026}, December, day{26}}), "26 Aralık Cumartesi");
  EXPECT_EQ(tarih(Gun{year{2026}, February, day{30}}), "");
}

TEST(YuzdeYazi, KapanisVeYuzde) {
  EXPECT_EQ(yuzde_yazi(0), "kapanış");
  EXPECT_EQ(yuzde_yazi(-5), "kapanış");
  EXPECT_EQ(yuzde_yazi(5), "%5");
  EXPECT_EQ(yuzde_yazi(40), "%40");
  EXPECT_EQ(yuzde_yazi(100), "%100");
}

// Case mapping runs under several ICU default locales and, where the system has it, a Turkish
// process locale: the results must be the same everywhere. Lithuanian is included because its
// lower case of Ì differs from the default mapping, so a mapping that followed the default
// locale would show.
class BuyukKucuk : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    _onceki_icu = test::icu_yereli_koy(GetParam());
    const char* onceki = std::setlocale(LC_ALL, nullptr);
    _onceki_c = onceki ? onceki : "C";
    if (std::string{GetParam()}.rfind("tr", 0) == 0) {
      // Not every machine has a Turkish system locale; ICU's default above is set regardless.
      if (!std::setlocale(LC_ALL, "tr_TR.UTF-8")) std::setlocale(LC_ALL, "tr_TR.utf8");
    }
  }
  void TearDown() override {
    if (!_onceki_icu.empty()) test::icu_yereli_koy(_onceki_icu);
    std::setlocale(LC_ALL, _onceki_c.c_str());
  }

 private:
  std::string _onceki_icu;
  std::string _onceki_c;
};

TEST_P(BuyukKucuk, KucukHarf) {
  const MetinDurumu durumlar[] = {
      {"I", "ı"},
      {"İ", "i"},
      {"IĞDIR", "ığdır"},
      {"İSTANBUL", "istanbul"},
      {"ÇĞÖŞÜ", "çğöşü"},
      {"Ì", "ì"},
      {"ABC-123 xyz", "abc-123 xyz"},
      {"", ""},
      // Invalid UTF-8 becomes replacement characters, the rest is still mapped.
      {"A\xff"
       "B",
       "a\uFFFDb"},
      {"\xC4", "\uFFFD"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(kucuk(d.girdi), d.beklenen) << d.girdi;
}

TEST_P(BuyukKucuk, BuyukHarf) {
  const MetinDurumu durumlar[] = {
      {"i", "İ"},
      {"ı", "I"},
      {"ığdır", "IĞDIR"},
      {"istanbul", "İSTANBUL"},
      {"çğöşü", "ÇĞÖŞÜ"},
      // Without a full mapping (Windows without icu.dll) one character stays one character.
      {"straße", platform::tam_harf_donusumu() ? "STRASSE" : "STRAßE"},
      {"a\xff", "A\uFFFD"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(buyuk(d.girdi), d.beklenen) << d.girdi;
}

TEST_P(BuyukKucuk, Baslik) {
  const MetinDurumu durumlar[] = {
      {"İSTANBUL", "İstanbul"},
      {"IĞDIR", "Iğdır"},
      {"ŞANLIURFA", "Şanlıurfa"},
      {"EĞİRDİR", "Eğirdir"},
      {"  ÇANAKKALE   MERKEZ ", "Çanakkale Merkez"},
      {"   ", ""},
      {"", ""},
      {"iSPARTA ıĞDIR", "İsparta Iğdır"},
      {"(MERKEZ)", "(merkez)"},
      {"19 MAYIS", "19 Mayıs"},
      {"\tADANA", "\tadana"},
      {"\xff"
       "ABC DEF",
       "\uFFFDabc Def"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(baslik(d.girdi), d.beklenen) << d.girdi;
}

INSTANTIATE_TEST_SUITE_P(Yereller, BuyukKucuk, ::testing::Values("en_US", "tr_TR", "lt_LT"));

}  // namespace
}  // namespace telvaru
