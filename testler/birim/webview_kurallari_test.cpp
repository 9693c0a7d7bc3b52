// The Windows window's pure decisions: how the page's address is written and the order in which
// the WebView2 runtime is looked for from the registry's values. (Which addresses the page may
// open and the bridge's messages: sayfa_adresi_test.cpp, kopru_iletisi_test.cpp.)
#include "telvaru/masaustu/ekran/webview_kurallari.hpp"

#include <gtest/gtest.h>

namespace telvaru::webview {
namespace {

TEST(DosyaAdresi, WindowsYoluBolucuVeOzelKarakterler) {
  // Written the way the window navigates to it: slashes, escapes for blanks and Turkish letters.
  EXPECT_EQ(dosya_adresi(std::filesystem::path(u8"C:/Users/Ayşe Öz/Telvaru/arayuz/index.html")),
            "file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz/index.html");
  EXPECT_EQ(dosya_adresi("/opt/telvaru/arayuz/"), "file:///opt/telvaru/arayuz/");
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
