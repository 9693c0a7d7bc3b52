// The times service client over a recording transport: the base address, the request envelope
// (headers, body form) and the reading of every status and body into a value or a SunucuHatasi.
#include "telvaru/vakit/sunucu.hpp"

#include "destek/ortam_degiskeni.hpp"
#include "destek/sahte_tasima.hpp"
#include "telvaru/ortak/paket.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace telvaru {
namespace {

using test::sabit_tasima;
using test::SahteTasima;

// Nothing connects to this address; the transport in the tests answers by itself.
const std::string SUNUCU_TABANI = "https://ornek.test/api/v1";

using test::OrtamDegiskeni;

TEST(TabanAdres, OrtamDegiskeniVeSondakiEgikler) {
  {
    // Lives until the end of its block, so the blocks do not share a setting. All three trailing
    // slashes must go, because paths begin with their own slash.
    OrtamDegiskeni api("TELVARU_API", "http://127.0.0.1:9/api/v1///");
    EXPECT_EQ(taban_adres(), "http://127.0.0.1:9/api/v1");
    auto tasima = sabit_tasima(200, "[]");
    Sunucu sunucu(taban_adres(), tasima);
    sunucu.get("/iller");
    EXPECT_EQ(tasima->istekler().at(0).adres, "http://127.0.0.1:9/api/v1/iller");
  }
  std::string varsayilan;
  {
    // A null pointer stands for an unset variable, which gives the default to compare with.
    OrtamDegiskeni api("TELVARU_API", nullptr);
    varsayilan = taban_adres();
  }
  // The build's default: the built-in source, or an HTTPS service.
  EXPECT_TRUE(varsayilan.starts_with("telvaru://") || varsayilan.starts_with("https://"))
      << varsayilan;
  EXPECT_TRUE(varsayilan.ends_with("/api/v1")) << varsayilan;
  {
    // An empty value counts as unset; taken literally it would leave requests without a host.
    OrtamDegiskeni api("TELVARU_API", "");
    EXPECT_EQ(taban_adres(), varsayilan);
  }
}

// The constructor trims the base address itself, so callers need not pass it through taban_adres
// first. The timeout is handed on with the request and is 15 when left out.
TEST(Sunucu, KurulustaTabaninEgikleriAtilir) {
  auto tasima = sabit_tasima(200, "{}");
  Sunucu sunucu("https://a.test/api/v1//", tasima, 7);
  EXPECT_EQ(sunucu.taban, "https://a.test/api/v1");
  EXPECT_EQ(sunucu.zaman_asimi, 7);
  sunucu.get("/vakitler/9541");
  auto istek = tasima->istekler().at(0);
  EXPECT_EQ(istek.adres, "https://a.test/api/v1/vakitler/9541");
  EXPECT_EQ(istek.zaman_asimi, 7);
  EXPECT_EQ(Sunucu("", tasima).zaman_asimi, 15);
}

// A GET has neither a body nor a Content-Type. Both must be absent (nullopt), which differs from
// being empty.
TEST(Sunucu, GetBasliklariGovdesiz) {
  auto tasima = sabit_tasima(200, "[1]");
  Sunucu(SUNUCU_TABANI, tasima).get("/iller");
  auto istek = tasima->istekler().at(0);
  EXPECT_EQ(istek.yontem, "GET");
  EXPECT_EQ(istek.baslik("Accept"), "application/json");
  EXPECT_EQ(istek.baslik("User-Agent"), "Telvaru-Masaustu/1.0.0 (" + std::string{PLATFORM} + ")");
  EXPECT_EQ(istek.baslik("Content-Type"), std::nullopt);
  EXPECT_EQ(istek.govde, std::nullopt);
}

TEST(Sunucu, PostGovdesiTekSatirBoslukluVeTurkce) {
  auto tasima = sabit_tasima(200, "{\"ok\": true}");
  Json govde = Json::object();
  govde["ad"] = "İSTANBUL, Üsküdar: çağrı";
  govde["liste"] = Json::array({1, 2.5, nullptr, false, Json::object()});
  // Each inner pair begins with a text, so the JSON library builds an object here and not an array
  // of arrays.
  govde["ic"] = Json{{"a", Json::array()}, {"b", "x\"y\n"}};
  Json sonuc = Sunucu(SUNUCU_TABANI, tasima).post("/kayit", govde);
  EXPECT_EQ(sonuc, (Json{{"ok", true}}));

  auto istek = tasima->istekler().at(0);
  EXPECT_EQ(istek.yontem, "POST");
  EXPECT_EQ(istek.baslik("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(istek.govde,
            "{\"ad\": \"İSTANBUL, Üsküdar: çağrı\", \"liste\": [1, 2.5, null, false, {}], "
            "\"ic\": {\"a\": [], \"b\": \"x\\\"y\\n\"}}");
}

TEST(Sunucu, GecersizUtf8GovdedeDegistirilir) {
  // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD (EF BF BD) instead of making the
  // request fail. The literals are split because b is a hex digit and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(govde_metni(Json("a\xFF"
                             "b")),
            "\"a\xEF\xBF\xBD"
            "b\"");
}

// A transport failure reaches the caller as a SunucuHatasi too, so one catch is enough. The
// original text is kept, and http is 0 because no response arrived.
TEST(Sunucu, TasimaHatasiBaglantiOlur) {
  auto tasima = std::make_shared<SahteTasima>(
      [](const SahteTasima::Istek&) -> Yanit { throw AgHatasi("Connection refused"); });
  try {
    Sunucu(SUNUCU_TABANI, tasima).get("/iller");
    // Reached only if get returned without throwing.
    FAIL() << "hata bekleniyordu";
  } catch (const SunucuHatasi& hata) {
    EXPECT_EQ(hata.kod, "baglanti");
    EXPECT_EQ(hata.mesaj, "Connection refused");
    EXPECT_EQ(hata.http, 0);
    EXPECT_STREQ(hata.what(), "Connection refused");
  }
}

// what() falls back to the code when there is no message, so the text of an error is not blank.
TEST(SunucuHatasi, MetniMesajYoksaKod) {
  EXPECT_STREQ(SunucuHatasi("cok_fazla_deneme").what(), "cok_fazla_deneme");
  EXPECT_STREQ(SunucuHatasi("sunucu", "HTTP 503", 503).what(), "HTTP 503");
  SunucuHatasi h("x");
  EXPECT_EQ(h.mesaj, "");
  EXPECT_EQ(h.http, 0);
}

// One response of the transport and what istek makes of it.
struct DurumVakasi {
  const char* ad;
  // The HTTP status of the response; errors must report it unchanged, even when it is 200 and only
  // the body is unusable.
  int durum;
  std::string govde;
  // Expected: either a value (kod empty) or an error.
  std::string kod;
  std::string mesaj;
  // Rows that expect an error leave this out. Null cannot be mistaken for an expected value,
  // because a null body is itself an error.
  Json deger = nullptr;
};

class DurumTablosu : public testing::TestWithParam<DurumVakasi> {};

TEST_P(DurumTablosu, YanitDegerVeyaHata) {
  const auto& v = GetParam();
  Sunucu sunucu(SUNUCU_TABANI, sabit_tasima(v.durum, v.govde));
  // An empty code marks a row that expects a value; in the error rows the code is filled in.
  if (v.kod.empty()) {
    EXPECT_EQ(sunucu.get("/x"), v.deger);
    return;
  }
  try {
    Json deger = sunucu.get("/x");
    FAIL() << "hata bekleniyordu, gelen: " << deger.dump();
  } catch (const SunucuHatasi& hata) {
    EXPECT_EQ(hata.kod, v.kod);
    EXPECT_EQ(hata.mesaj, v.mesaj);
    EXPECT_EQ(hata.http, v.durum);
  }
}

// The message for a status below 400 whose body is unusable: empty, null, broken JSON, a leading
// byte order mark, invalid UTF-8, a second value after the first or nesting that is too deep.
// Plain whitespace around the value is fine.
const std::string GECERSIZ = "Sunucudan geçersiz yanıt geldi.";

// From 400 on, a non-empty "kod" in the body decides, and a number becomes text (7 gives "7").
// Without one, 429 gives "cok_fazla_deneme" with no message and other statuses give "sunucu" with
// "HTTP 503" or the like; the body's "hata" is then ignored. The depth limit is inclusive: exactly
// SUNUCU_DERINLIK_SINIRI levels are read, one more is refused.
INSTANTIATE_TEST_SUITE_P(
    Sunucu, DurumTablosu,
    testing::Values(
        DurumVakasi{"nesne", 200, R"({"a": 1})", "", "", Json{{"a", 1}}},
        DurumVakasi{"bos_dizi", 200, "[]", "", "", Json::array()},
        DurumVakasi{"metin", 200, R"("selam")", "", "", Json("selam")},
        DurumVakasi{"sayi", 201, "0", "", "", Json(0)},
        DurumVakasi{"yanlis", 200, "false", "", "", Json(false)},
        DurumVakasi{"bosluklu", 200, " \n[1] \n", "", "", Json::array({1})},
        DurumVakasi{"yonlendirme_durumu_basari", 304, "{}", "", "", Json::object()},
        DurumVakasi{"bos_govde", 200, "", "sunucu", GECERSIZ},
        DurumVakasi{"null", 200, "null", "sunucu", GECERSIZ},
        DurumVakasi{"bozuk_json", 200, "{\"a\": ", "sunucu", GECERSIZ},
        DurumVakasi{"html", 200, "<html></html>", "sunucu", GECERSIZ},
        DurumVakasi{"bom", 200, "\xEF\xBB\xBF{}", "sunucu", GECERSIZ},
        DurumVakasi{"gecersiz_utf8", 200, "\"\xC3\x28\"", "sunucu", GECERSIZ},
        DurumVakasi{"cok_derin", 200, std::string(600, '[') + std::string(600, ']'), "sunucu",
                    GECERSIZ},
        DurumVakasi{"iki_deger", 200, "{} {}", "sunucu", GECERSIZ},
        DurumVakasi{"siniri_bir_asan", 200,
                    std::string(SUNUCU_DERINLIK_SINIRI + 1, '[') +
                        std::string(SUNUCU_DERINLIK_SINIRI + 1, ']'),
                    "sunucu", GECERSIZ},
        DurumVakasi{"sinirda", 200,
                    std::string(SUNUCU_DERINLIK_SINIRI - 1, '[') + "[1]" +
                        std::string(SUNUCU_DERINLIK_SINIRI - 1, ']'),
                    "", "",
                    Json::parse(std::string(SUNUCU_DERINLIK_SINIRI - 1, '[') + "[1]" +
                                std::string(SUNUCU_DERINLIK_SINIRI - 1, ']'))},
        DurumVakasi{"hizmet_hatasi_404", 404, R"({"hata": "İlçe bulunamadı", "kod": "ilce_yok"})",
                    "ilce_yok", "İlçe bulunamadı"},
        DurumVakasi{"hata_alani_yok", 400, R"({"kod": "gecersiz"})", "gecersiz", ""},
        DurumVakasi{"hata_null", 400, R"({"kod": "gecersiz", "hata": null})", "gecersiz", ""},
        DurumVakasi{"kod_sayi", 409, R"({"kod": 7, "hata": "yedi"})", "7", "yedi"},
        DurumVakasi{"kod_429", 429, R"({"kod": "kota", "hata": "Yavaş"})", "kota", "Yavaş"},
        DurumVakasi{"bos_429", 429, "", "cok_fazla_deneme", ""},
        DurumVakasi{"kodsuz_429", 429, R"({"hata": "Yavaş"})", "cok_fazla_deneme", ""},
        DurumVakasi{"html_503", 503, "<html><body>Bakım</body></html>", "sunucu", "HTTP 503"},
        DurumVakasi{"bos_kod_500", 500, R"({"kod": "", "hata": "x"})", "sunucu", "HTTP 500"},
        DurumVakasi{"sifir_kod_500", 500, R"({"kod": 0})", "sunucu", "HTTP 500"},
        DurumVakasi{"bos_nesne_kod", 500, R"({"kod": {}})", "sunucu", "HTTP 500"},
        DurumVakasi{"dizi_govde_400", 400, R"([{"kod": "x"}])", "sunucu", "HTTP 400"},
        DurumVakasi{"null_govde_502", 502, "null", "sunucu", "HTTP 502"}),
    [](const testing::TestParamInfo<DurumVakasi>& bilgi) { return std::string{bilgi.param.ad}; });

// Whatever bytes the service sends, istek gives a value or a SunucuHatasi.
TEST(Sunucu, HerGovdeDegerYaDaHata) {
  // The plain "\0" arrives as an empty string, because construction from a character pointer stops
  // at the first zero byte; the entry after it passes a length and keeps its three zeros. The long
  // runs of brackets check that deep nesting ends in an error and does not exhaust the stack.
  std::vector<std::string> govdeler = {"",
                                       "\0",
                                       std::string("\0\0\0", 3),
                                       "{",
                                       "}",
                                       "[",
                                       "]]",
                                       "nul",
                                       "1e999",
                                       "-",
                                       "--1",
                                       "\"\\ud800\"",
                                       "\"\\u0000\"",
                                       "{\"kod\": [1], \"hata\": {\"a\": 1}}",
                                       "NaN",
                                       "Infinity",
                                       std::string(100000, '['),
                                       std::string(200, '{'),
                                       "\xFF\xFE{}",
                                       "{\"a\":1,}",
                                       "[1,]",
                                       "\"\xED\xA0\x80\"",
                                       "123abc",
                                       "true false"};
  // Takes both sides of the limit at 400 and also values that are no HTTP status at all, such as
  // 0, 999 and -1.
  for (int durum : {0, 100, 200, 299, 301, 399, 400, 429, 500, 599, 999, -1}) {
    for (const auto& govde : govdeler) {
      Sunucu sunucu(SUNUCU_TABANI, sabit_tasima(durum, govde));
      // Only SunucuHatasi is caught, so an exception of another type, for example from the JSON
      // parser, fails the test.
      try {
        Json deger = sunucu.get("/x");
        EXPECT_FALSE(deger.is_null());
        // A value may come only from a status below 400; from there on even a well-formed body has
        // to end in an error.
        EXPECT_LT(durum, 400);
      } catch (const SunucuHatasi& hata) {
        // Callers tell errors apart by the code, so it has to be filled in even when the body
        // offers nothing usable.
        EXPECT_FALSE(hata.kod.empty());
      }
    }
  }
}

}  // namespace
}  // namespace telvaru
