// The Windows window's pure decisions: which addresses the page may open, the bridge's messages,
// and the order in which the WebView2 runtime is looked for from the registry's values.
#include "telvaru/platform/webview_kurallari.hpp"

#include <gtest/gtest.h>

namespace telvaru::webview {
namespace {

TEST(DosyaAdresi, WindowsYoluBolucuVeOzelKarakterler) {
  // Written the way the window navigates to it: slashes, escapes for blanks and Turkish letters.
  EXPECT_EQ(dosya_adresi(std::filesystem::path(u8"C:/Users/Ayşe Öz/Telvaru/arayuz/index.html")),
            "file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz/index.html");
  EXPECT_EQ(dosya_adresi("/opt/telvaru/arayuz/"), "file:///opt/telvaru/arayuz/");
}

TEST(GezintiIzni, YalnizcaSayfaKlasoru) {
  const std::string klasor =
      dosya_adresi(std::filesystem::path(u8"C:/Users/Ayşe Öz/Telvaru/arayuz")) + "/";
  struct Durum {
    const char* adres;
    bool izinli;
  };
  const Durum durumlar[] = {
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz/index.html", true},
      // The web view may leave characters unescaped or change the drive letter's case.
      {"file:///c:/users/ay%c5%9fe %C3%96z/telvaru/arayuz/index.html#ayarlar", true},
      {"file:///C:/Users/Ayşe Öz/Telvaru/arayuz/simge/simge.png", true},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz/../kayit.txt", false},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz/%2E%2E/kayit.txt", false},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz_baska/index.html", false},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz", false},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/ayarlar.json", false},
      {"https://example.com/", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& d : durumlar) EXPECT_EQ(gezinti_izinli(d.adres, klasor), d.izinli) << d.adres;
  EXPECT_FALSE(gezinti_izinli("file:///C:/x/index.html", ""));
}

TEST(KopruMesaji, CagriVeRetler) {
  auto iyi = kopru_mesaji_coz(R"({"id":7,"cagri":["ilceler",34]})");
  ASSERT_TRUE(std::holds_alternative<KopruMesaji>(iyi));
  EXPECT_EQ(std::get<KopruMesaji>(iyi).id, 7);
  EXPECT_EQ(std::get<KopruMesaji>(iyi).cagri, Json::parse(R"(["ilceler",34])"));

  for (const char* kotu : {"", "[1,2]", "{\"cagri\":[\"durum\"]}", "{\"id\":\"7\",\"cagri\":[]}",
                           "{\"id\":1.5,\"cagri\":[]}", "{\"id\":3}", "{\"id\":3,"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(kopru_mesaji_coz(kotu))) << kotu;
  }
}

TEST(KopruMesaji, CevapSayfaninBekledigiBicimde) {
  const Json cevap = Json::parse(kopru_cevabi(12, Json{{"ok", true}, {"ad", "Gölcük"}}));
  EXPECT_EQ(cevap["id"], 12);
  EXPECT_EQ(cevap["cevap"]["ad"], "Gölcük");
  // A text that is not UTF-8 cannot break the answer.
  const Json bozuk =
      Json::parse(kopru_cevabi(1, Json{{"mesaj", std::string("a\xff")}}), nullptr, false);
  EXPECT_FALSE(bozuk.is_discarded());
}

TEST(CalismaOrtami, SurumGecerliligi) {
  EXPECT_TRUE(surum_gecerli(L"120.0.2210.91"));
  for (const wchar_t* kotu : {L"", L"0.0.0.0", L"120.0.2210", L"120.0.2210.91.1", L"120..1.2",
                              L"120.0.x.1", L"-1.0.0.0"}) {
    EXPECT_FALSE(surum_gecerli(kotu)) << std::filesystem::path(kotu).string();
  }
}

TEST(CalismaOrtami, AdaylarinSirasi) {
  const std::wstring uygulama = L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application";
  std::vector<CalismaOrtamiKaydi> kayitlar(3);
  // HKLM's 32-bit view: a removed runtime left its version at zero.
  kayitlar[0].pv = L"0.0.0.0";
  kayitlar[0].konum = uygulama;
  // HKLM: both the client state's folder and the location; the same folder once.
  kayitlar[1].pv = L"120.0.2210.91";
  kayitlar[1].ebwebview = uygulama + L"\\120.0.2210.91\\";
  kayitlar[1].konum = uygulama;
  // HKCU: a per-user install with only its location.
  kayitlar[2].pv = L"121.0.2277.83";
  kayitlar[2].konum = L"C:\\Users\\ali\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\";

  const auto adaylar = calisma_ortami_adaylari(kayitlar, L"x64");
  ASSERT_EQ(adaylar.size(), 2u);
  EXPECT_EQ(adaylar[0].wstring(),
            uygulama + L"\\120.0.2210.91\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  EXPECT_EQ(adaylar[1].wstring(),
            L"C:\\Users\\ali\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\121.0.2277.83"
            L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");

  // No version anywhere: nothing to try, whatever folders were left behind.
  std::vector<CalismaOrtamiKaydi> bos(1);
  bos[0].ebwebview = uygulama;
  EXPECT_TRUE(calisma_ortami_adaylari(bos, L"x64").empty());
}

}  // namespace
}  // namespace telvaru::webview
