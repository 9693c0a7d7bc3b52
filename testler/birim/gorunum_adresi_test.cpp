// What the in-process web view may show and what the page's bridge messages carry: file
// addresses inside and outside the page's folder in every spelling that could slip out of it,
// the messages that can and cannot be answered, the answer's script, and the window's colour.
#include "telvaru/gorunum_takimi.hpp"

#include "telvaru/konsol.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

const std::filesystem::path KLASOR = "/Applications/Telvaru.app/Contents/Resources/arayuz";
constexpr const char* KOK = "file:///Applications/Telvaru.app/Contents/Resources/arayuz";

struct AdresDurumu {
  std::string adres;
  bool izinli;
};

TEST(GorunumAdresi, YalnizcaSayfaKlasoruGosterilir) {
  const std::string k = KOK;
  const AdresDurumu durumlar[] = {
      {k + "/index.html", true},
      {k + "/index.html#ayarlar", true},
      {k + "/index.html?sekme=1", true},
      {k + "/simge/simge.png", true},
      {"file://localhost/Applications/Telvaru.app/Contents/Resources/arayuz/index.html", true},
      {"FILE:///Applications/Telvaru.app/Contents/Resources/arayuz/index.html", true},
      {k + "%2Findex.html", true},
      {"about:blank", true},
      {k + "/../Info.plist", false},
      {k + "/%2E%2E/Info.plist", false},
      {k + "/%2e%2e%2fInfo.plist", false},
      {k + "/simge/../../Info.plist", false},
      {k + "ler/index.html", false},
      {"file:///Applications/Telvaru.app/Contents/Resources/index.html", false},
      {"file://baska-makine/Applications/Telvaru.app/Contents/Resources/arayuz/index.html", false},
      {k + "/a%00b.html", false},
      {k + "/%zzindex.html", false},
      {k + "/index.html%2", false},
      {"https://example.com/", false},
      {"about:srcdoc", false},
      {"data:text/html,<p>merhaba</p>", false},
      {"javascript:alert(1)", false},
      {"file:", false},
      {"", false},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(adres_izinli(d.adres, KLASOR), d.izinli) << d.adres;
  }
  // A folder given with its trailing separator is the same folder.
  EXPECT_TRUE(adres_izinli(k + "/index.html", KLASOR.string() + "/"));
  EXPECT_FALSE(adres_izinli(k + "/index.html", std::filesystem::path()));
}

TEST(GorunumAdresi, KodlanmisYolCozulur) {
  const std::filesystem::path klasor(u8"/Users/ali veli/Masaüstü/Telvaru.app/arayuz");
  const std::string adres = "file:///Users/ali%20veli/Masa%C3%BCst%C3%BC/Telvaru.app/arayuz/";
  EXPECT_TRUE(adres_izinli(adres + "index.html", klasor));
  EXPECT_FALSE(
      adres_izinli("file:///Users/ali%20veli/Masaustu/Telvaru.app/arayuz/index.html", klasor));
  const auto yol = adresin_dosyasi(adres + "index.html");
  ASSERT_TRUE(yol);
  EXPECT_EQ(*yol, klasor / "index.html");
}

TEST(KopruIletisi, YanitlanabilenIletilerOkunur) {
  const auto tam = kopru_istegi(R"({"id":7,"cagri":["ilceler",34]})");
  ASSERT_TRUE(tam);
  EXPECT_EQ(tam->id, 7);
  EXPECT_EQ(tam->cagri, Json::parse(R"(["ilceler",34])"));
  // Without a call it can still be answered: with the console's refusal.
  const auto cagrisiz = kopru_istegi(R"({"id":8})");
  ASSERT_TRUE(cagrisiz);
  EXPECT_TRUE(cagrisiz->cagri.is_null());

  for (const char* bozuk : {R"({"id":"7","cagri":["durum"]})", R"({"id":1.5,"cagri":[]})",
                            R"({"cagri":["durum"]})", R"([7,["durum"]])", "bozuk", ""}) {
    EXPECT_FALSE(kopru_istegi(bozuk)) << bozuk;
  }
  const std::string buyuk = R"({"id":1,"cagri":[")" + std::string(SATIR_SINIRI, 'a') + R"("]})";
  EXPECT_FALSE(kopru_istegi(buyuk));
}

TEST(KopruIletisi, CevapBetigiSayfaninCevabiniTasir) {
  // Quotes, a line separator and a closing tag stay inside the JSON literal.
  const Json cevap = {{"ok", true}, {"mesaj", "\"Tamam\"\u2028</script>"}};
  const std::string betik = cevap_betigi(42, cevap);
  const std::string bas = "window.__telvaru_cevap && window.__telvaru_cevap(42, ";
  ASSERT_EQ(betik.rfind(bas, 0), 0u) << betik;
  ASSERT_GE(betik.size(), bas.size() + 2);
  EXPECT_EQ(betik.substr(betik.size() - 2), ");");
  EXPECT_EQ(Json::parse(betik.substr(bas.size(), betik.size() - bas.size() - 2)), cevap);
  EXPECT_EQ(betik.find('\n'), std::string::npos);
}

TEST(GorunumRengi, YalnizcaAltiHaneliOnaltilikOkunur) {
  const auto r = renk_coz("#0E1F1B");
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->kirmizi, 14 / 255.0);
  EXPECT_DOUBLE_EQ(r->yesil, 31 / 255.0);
  EXPECT_DOUBLE_EQ(r->mavi, 27 / 255.0);
  EXPECT_TRUE(renk_coz("#ffFFff"));
  for (const char* bozuk : {"0E1F1B", "#0E1F1", "#0E1F1B0", "#0G1F1B", "#0E1F1 ", ""}) {
    EXPECT_FALSE(renk_coz(bozuk)) << bozuk;
  }
}

}  // namespace
}  // namespace telvaru
