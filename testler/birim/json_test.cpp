// Shared readings of outside values: truth value, whole numbers, rounding halves to even.
#include "telvaru/ortak/json.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

TEST(DogruMu, YanlisVeDogruSayilanDegerler) {
  for (const char* metin : {"false", "null", "0", "0.0", "\"\"", "[]", "{}", "-0.0"}) {
    EXPECT_FALSE(dogru_mu(Json::parse(metin))) << metin;
  }
  for (const char* metin :
       {"true", "1", "-1", "0.5", "\"0\"", "\"false\"", "[0]", "{\"a\":null}"}) {
    EXPECT_TRUE(dogru_mu(Json::parse(metin))) << metin;
  }
}

struct TamSayiDurumu {
  const char* girdi;
  std::optional<long long> beklenen;
};

class TamSayi : public ::testing::TestWithParam<TamSayiDurumu> {};

TEST_P(TamSayi, SayfaninGonderdigiGibiOkur) {
  EXPECT_EQ(tam_sayi(Json::parse(GetParam().girdi)), GetParam().beklenen) << GetParam().girdi;
}

INSTANTIATE_TEST_SUITE_P(
    Durumlar, TamSayi,
    ::testing::Values(
        TamSayiDurumu{"7", 7}, TamSayiDurumu{"7.9", 7}, TamSayiDurumu{"-7.9", -7},
        TamSayiDurumu{"\"7\"", 7}, TamSayiDurumu{"\" 42 \"", 42}, TamSayiDurumu{"\"-5\"", -5},
        TamSayiDurumu{"\"7.5\"", std::nullopt}, TamSayiDurumu{"\"abc\"", std::nullopt},
        TamSayiDurumu{"\"\"", std::nullopt}, TamSayiDurumu{"\"-\"", std::nullopt},
        TamSayiDurumu{"true", std::nullopt}, TamSayiDurumu{"null", std::nullopt},
        TamSayiDurumu{"[1]", std::nullopt}, TamSayiDurumu{"{}", std::nullopt},
        TamSayiDurumu{"1e300", std::numeric_limits<long long>::max()},
        TamSayiDurumu{"\"99999999999999999999999\"", std::numeric_limits<long long>::max()},
        TamSayiDurumu{"18446744073709551615", std::numeric_limits<long long>::max()}));

TEST(YuvarlaCift, YarimlarCiftKomsuyaGider) {
  struct {
    double girdi;
    long long beklenen;
  } durumlar[] = {{12.5, 12},        {13.5, 14}, {0.5, 0},          {1.5, 2},
                  {-0.5, 0},         {-1.5, -2}, {51.99999809, 52}, {0.125 * 100, 12},
                  {0.135 * 100, 14}, {7.49, 7},  {7.51, 8},         {100.0, 100}};
  for (const auto& d : durumlar) EXPECT_EQ(yuvarla_cift(d.girdi), d.beklenen) << d.girdi;
}

TEST(JsonTekSatir, AsciiDisiniOlduguGibiYazarGecersizUtf8deCokmez) {
  EXPECT_EQ(json_tek_satir(Json{{"ad", "İSTANBUL"}, {"n", 1}}), "{\"ad\":\"İSTANBUL\",\"n\":1}");
  EXPECT_NO_THROW(json_tek_satir(Json(std::string("\xff\xfe"))));
}

}  // namespace
}  // namespace telvaru
