// Shared readings of outside values: truth value, whole numbers, rounding halves to even.
#include "telvaru/ortak/json.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace telvaru {
namespace {

// Pins how JSON from outside is judged and unpacked. dogru_mu gives a truth value, tam_sayi and
// yuvarla_cift give whole numbers, json_coz parses text within a nesting limit, and uye finds a
// member by name and type. Unusable input is reported through the result, as an empty optional, a
// status with a null value or a null pointer, so callers have to check before using it. The tests
// are mostly tables and share no state.
TEST(DogruMu, YanlisVeDogruSayilanDegerler) {
  for (const char* metin : {"false", "null", "0", "0.0", "\"\"", "[]", "{}", "-0.0"}) {
    EXPECT_FALSE(dogru_mu(Json::parse(metin))) << metin;
  }
  // A text is false only when empty, so "0" and "false" in quotes are true. An array or object
  // counts by having members, whatever their values.
  for (const char* metin :
       {"true", "1", "-1", "0.5", "\"0\"", "\"false\"", "[0]", "{\"a\":null}"}) {
    EXPECT_TRUE(dogru_mu(Json::parse(metin))) << metin;
  }
}

struct TamSayiDurumu {
  const char* girdi;
  // Empty when the input cannot be read as a whole number, which differs from reading 0.
  std::optional<long long> beklenen;
};

class TamSayi : public ::testing::TestWithParam<TamSayiDurumu> {};

TEST_P(TamSayi, SayfaninGonderdigiGibiOkur) {
  EXPECT_EQ(tam_sayi(Json::parse(GetParam().girdi)), GetParam().beklenen) << GetParam().girdi;
}

// Numbers are cut toward zero, so 7.9 gives 7 and -7.9 gives -7, but a text must be a whole number
// itself: "7.5" is refused. Spaces around the digits are ignored. Values too large for long long
// stop at its maximum and do not wrap, and true is not read as 1.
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
  // Exact halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. 0.125 * 100 is exactly
  // 12.5, so it gives 12, while 51.99999809 is no half and goes to 52.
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
  // The bytes FF and FE cannot occur in UTF-8, and the JSON library's default writing throws on
  // them, so the function has to replace or skip them.
  EXPECT_NO_THROW(json_tek_satir(Json(std::string("\xff\xfe"))));
}

// ic_ice(2, "1") gives [[1]].
std::string ic_ice(int duzey, std::string_view ic = "") {
  return std::string(static_cast<std::size_t>(duzey), '[') + std::string(ic) +
         std::string(static_cast<std::size_t>(duzey), ']');
}

// ic_ice_nesne(2) gives {"a":{"a":1}}, the same depth built from objects.
std::string ic_ice_nesne(int duzey) {
  std::string s;
  for (int i = 0; i < duzey; ++i) s += R"({"a":)";
  return s + "1" + std::string(static_cast<std::size_t>(duzey), '}');
}

TEST(JsonCoz, DerinlikSinirindaVeOtesinde) {
  using D = JsonCozumu::Durum;
  struct Durum {
    std::string metin;
    int sinir;
    D beklenen;
  };
  // Depth counts open arrays and objects, so [[]] is refused at limit 1 while a lone 1 has no
  // depth at all. The explicit lengths keep the NUL bytes in the strings. A NUL outranks depth:
  // the row with 40 arrays after it gives JSON_DEGIL although it also passes the limit of 32.
  const Durum durumlar[] = {
      {"1", 1, D::TAMAM},
      {"\"[[[\"", 1, D::TAMAM},  // brackets inside a text do not count
      {"[]", 1, D::TAMAM},
      {"[[]]", 1, D::COK_DERIN},
      {ic_ice(32), 32, D::TAMAM},
      {ic_ice(32, "1"), 32, D::TAMAM},  // a value in the innermost does not add a level
      {ic_ice(33), 32, D::COK_DERIN},
      {ic_ice(33, "1"), 32, D::COK_DERIN},
      {ic_ice_nesne(512), 512, D::TAMAM},
      {ic_ice_nesne(513), 512, D::COK_DERIN},
      {std::string(1 << 20, '['), 512, D::COK_DERIN},  // refused before any value is built
      {"[1,", 32, D::JSON_DEGIL},
      {"", 32, D::JSON_DEGIL},
      {"[1] [2]", 32, D::JSON_DEGIL},
      {std::string("[1]\0", 4), 32, D::JSON_DEGIL},
      {std::string("[\0", 3) + ic_ice(40), 32, D::JSON_DEGIL},  // NUL first, as the console reads
      {"[\"\xff\"]", 32, D::JSON_DEGIL},
  };
  for (const auto& d : durumlar) {
    const JsonCozumu c = json_coz(d.metin, d.sinir);
    EXPECT_EQ(c.durum, d.beklenen) << d.metin.substr(0, 60) << " sinir " << d.sinir;
    if (c.durum != D::TAMAM) {
      // A failed reading leaves no partial value behind.
      EXPECT_TRUE(c.deger.is_null()) << d.metin.substr(0, 60);
    }
  }
  EXPECT_EQ(json_coz(R"({"b":[1,"ş"],"a":null})", 2).deger,
            Json::parse(R"({"b":[1,"ş"],"a":null})"));
}

TEST(JsonUye, TuruylaYaDaHic) {
  const Json nesne = Json::parse(R"({"m":"x","b":true,"s":2.5,"t":-3,"n":{},"d":[],"z":null})");
  struct Durum {
    Json kayit;
    const char* ad;
    JsonTuru tur;
    // An empty optional means no such member; Json(nullptr) means the member is there and its
    // value is null.
    std::optional<Json> beklenen;  // nothing: no member
  };
  // "z" is found under HERHANGI because a null member still exists, but not as NESNE. Records that
  // are not objects give nothing, even an array that holds a name and value pair.
  const Durum durumlar[] = {
      {nesne, "m", JsonTuru::HERHANGI, Json("x")},
      {nesne, "m", JsonTuru::METIN, Json("x")},
      {nesne, "m", JsonTuru::SAYI, std::nullopt},
      {nesne, "b", JsonTuru::MANTIKSAL, Json(true)},
      {nesne, "b", JsonTuru::METIN, std::nullopt},
      {nesne, "s", JsonTuru::SAYI, Json(2.5)},
      {nesne, "t", JsonTuru::SAYI, Json(-3)},
      {nesne, "n", JsonTuru::NESNE, Json::object()},
      {nesne, "n", JsonTuru::DIZI, std::nullopt},
      {nesne, "d", JsonTuru::DIZI, Json::array()},
      {nesne, "z", JsonTuru::HERHANGI, Json(nullptr)},
      {nesne, "z", JsonTuru::NESNE, std::nullopt},
      {nesne, "yok", JsonTuru::HERHANGI, std::nullopt},
      {Json::parse(R"([["m","x"]])"), "m", JsonTuru::HERHANGI, std::nullopt},
      {Json("m"), "m", JsonTuru::HERHANGI, std::nullopt},
      {Json(nullptr), "m", JsonTuru::HERHANGI, std::nullopt},
  };
  for (const auto& d : durumlar) {
    const Json* bulunan = uye(d.kayit, d.ad, d.tur);
    ASSERT_EQ(bulunan != nullptr, d.beklenen.has_value()) << d.kayit.dump() << " " << d.ad;
    if (bulunan) {
      EXPECT_EQ(*bulunan, *d.beklenen) << d.ad;
      // Compares addresses, not values: both functions give the member inside the record itself,
      // so the result must not outlive the record.
      EXPECT_EQ(&uye_ya_da_null(d.kayit, d.ad), bulunan) << d.ad;
    }
  }
  // A missing member and a record of the wrong kind both read as null here, so this call cannot
  // tell them from a member that is null.
  EXPECT_TRUE(uye_ya_da_null(nesne, "yok").is_null());
  EXPECT_TRUE(uye_ya_da_null(Json::array(), "m").is_null());
}

}  // namespace
}  // namespace telvaru
