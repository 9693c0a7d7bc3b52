// The page-address rule of every window shell: which addresses the view may show and which
// documents may post to the bridge, for Linux-style and Windows-style file addresses, in every
// spelling that could slip out of the page's folder.
#include "telvaru/masaustu/ekran/sayfa_adresi.hpp"

#include "telvaru/masaustu/ekran/webview_kurallari.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

struct AdresDurumu {
  std::string adres;
  bool izinli;
};

constexpr const char* LINUX = "/opt/telvaru/paylasim/arayuz";
constexpr const char* MAC = "/Applications/Telvaru.app/Contents/Resources/arayuz";

TEST(SayfaAdresi, PosixKlasoruTablosu) {
  for (const std::string& klasor : {std::string(LINUX), std::string(MAC)}) {
    const std::string k = "file://" + klasor;
    const AdresDurumu durumlar[] = {
        {k + "/index.html", true},
        {k + "/index.html#ayarlar", true},
        {k + "/index.html?sekme=1", true},
        {k + "/simge/simge.png", true},
        {k + "/./index.html", true},
        {k + "//index.html", true},
        {k + "%2Findex.html", true},  // decoded first: the same file
        {"file://localhost" + klasor + "/index.html", true},
        {"FILE://" + klasor + "/index.html", true},
        {"about:blank", true},
        // Climbing out, in every spelling.
        {k + "/../Info.plist", false},
        {k + "/simge/../index.html", false},
        {k + "/simge/../../Info.plist", false},
        {k + "/%2E%2E/Info.plist", false},
        {k + "/%2e%2e/Info.plist", false},
        {k + "/%2e%2E%2fInfo.plist", false},
        {k + "/..%2fInfo.plist", false},
        {k + "/..%2FInfo.plist", false},
        {k + "%2F..%2FInfo.plist", false},
        {k + "%2f..%2FInfo.plist", false},
        {k + "/simge%2F..%2F..%2FInfo.plist", false},
        // NUL, backslashes and broken escapes.
        {k + "/a%00b.html", false},
        {k + "/index.html%00.png", false},
        {k + "/..\\Info.plist", false},
        {k + "/%5C..%5CInfo.plist", false},
        {k + "/%zzindex.html", false},
        {k + "/index.html%2", false},
        // Look-alike and other folders, other hosts, other schemes.
        {k + "2/index.html", false},
        {k + "-kopya/index.html", false},
        {k + "ler/index.html", false},
        {k, false},
        {k + "/", false},
        {"file://" + klasor.substr(0, klasor.rfind('/')) + "/index.html", false},
        {"file://baska-makine" + klasor + "/index.html", false},
        {"https://example.com/", false},
        {"about:srcdoc", false},
        {"about:blank#x", false},
        {"data:text/html,<p>merhaba</p>", false},
        {"javascript:alert(1)", false},
        {"file:", false},
        {"", false},
    };
    for (const auto& d : durumlar) {
      EXPECT_EQ(sayfa_adresi_izinli(d.adres, klasor), d.izinli) << d.adres;
      // The bridge: the same files, never the blank page.
      EXPECT_EQ(kopru_gondereni_izinli(d.adres, klasor), d.izinli && d.adres != "about:blank")
          << d.adres;
      // What the view may fetch: the same, and inline data: addresses.
      EXPECT_EQ(kaynak_istegi_izinli(d.adres, klasor), d.izinli || d.adres.starts_with("data:"))
          << d.adres;
    }
    // Letter case counts on these systems; a folder given with its trailing "/" is the same.
    EXPECT_FALSE(sayfa_adresi_izinli("file:///OPT/telvaru/paylasim/arayuz/index.html", LINUX));
    EXPECT_TRUE(sayfa_adresi_izinli(k + "/index.html", klasor + "/"));
    EXPECT_FALSE(sayfa_adresi_izinli(k + "/index.html", ""));
  }
}

TEST(SayfaAdresi, WindowsKlasoruTablosu) {
  // The folder as the window takes it (its UTF-8 path), and the addresses as WebView2 writes them.
  const std::string klasor = "C:/Users/Ayşe Öz/Telvaru/arayuz";
  const std::string k =
      webview::dosya_adresi(std::filesystem::path(std::u8string(klasor.begin(), klasor.end())));
  ASSERT_EQ(k, "file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz");
  const AdresDurumu durumlar[] = {
      {k + "/index.html", true},
      // The web view may leave characters unescaped or change the drive letter's case.
      {"file:///c:/users/ay%c5%9fe %C3%96z/telvaru/arayuz/index.html#ayarlar", true},
      {"file:///C:/Users/Ayşe Öz/Telvaru/arayuz/simge/simge.png", true},
      {"FILE:///C:/USERS/AY%C5%9FE%20%C3%96Z/TELVARU/ARAYUZ/INDEX.HTML", true},
      {"about:blank", true},
      {k + "/../kayit.txt", false},
      {k + "/%2E%2E/kayit.txt", false},
      {k + "/..%2f..%2Fkayit.txt", false},
      {k + "%2F..%2Fayarlar.json", false},
      {k + "/..\\kayit.txt", false},
      {k + "\\..\\kayit.txt", false},
      {k + "/a%00.html", false},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz_baska/index.html", false},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz2/index.html", false},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz-kopya/index.html", false},
      {k, false},
      {"file:///C:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/ayarlar.json", false},
      {"file:///D:/Users/Ay%C5%9Fe%20%C3%96z/Telvaru/arayuz/index.html", false},
      {"https://example.com/", false},
      {"", false},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(sayfa_adresi_izinli(d.adres, klasor, HarfDuyarliligi::DUYARSIZ), d.izinli) << d.adres;
    EXPECT_EQ(kopru_gondereni_izinli(d.adres, klasor, HarfDuyarliligi::DUYARSIZ),
              d.izinli && d.adres != "about:blank")
        << d.adres;
    EXPECT_EQ(kaynak_istegi_izinli(d.adres, klasor, HarfDuyarliligi::DUYARSIZ), d.izinli)
        << d.adres;
  }
  // The folder as the system writes it, with backslashes.
  EXPECT_TRUE(sayfa_adresi_izinli(k + "/index.html", "C:\\Users\\Ayşe Öz\\Telvaru\\arayuz",
                                  HarfDuyarliligi::DUYARSIZ));
  EXPECT_FALSE(sayfa_adresi_izinli("file:///C:/x/index.html", "", HarfDuyarliligi::DUYARSIZ));
}

TEST(SayfaAdresi, KaynakIstegiTablosu) {
  // The requests the page's view may make (the Windows view answers the rest with 403).
  const std::string klasor = "C:/Program Files/Telvaru/arayuz";
  const std::string k = "file:///C:/Program%20Files/Telvaru/arayuz";
  const AdresDurumu durumlar[] = {
      {k + "/index.html", true},
      {k + "/stil.css", true},
      {k + "/simge/simge.png?v=2", true},
      {"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg'%3E%3C/svg%3E", true},
      {"DATA:image/png;base64,iVBORw0KGgo=", true},
      {"about:blank", true},
      {"https://example.com/iz.js", false},
      {"http://127.0.0.1:47661/", false},
      {"http://localhost/arayuz/index.html", false},
      {"wss://example.com/", false},
      {"ftp://example.com/a", false},
      {"blob:https://example.com/1", false},
      {"file://uzak/C:/Program%20Files/Telvaru/arayuz/index.html", false},
      {"file:///C:/Program%20Files/Telvaru/ayarlar.json", false},
      {k + "/../kayit.txt", false},
      {k + "/%2e%2e/kayit.txt", false},
      {"file:///C:/Windows/win.ini", false},
      {"\\\\sunucu\\paylasim\\a.js", false},
      {"dat:a", false},
      {"", false},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(kaynak_istegi_izinli(d.adres, klasor, HarfDuyarliligi::DUYARSIZ), d.izinli)
        << d.adres;
  }
}

TEST(SayfaAdresi, KodlanmisYolCozulur) {
  const std::string klasor = "/Users/ali veli/Masaüstü/Telvaru.app/arayuz";
  const std::string adres = "file:///Users/ali%20veli/Masa%C3%BCst%C3%BC/Telvaru.app/arayuz/";
  EXPECT_TRUE(sayfa_adresi_izinli(adres + "index.html", klasor));
  EXPECT_FALSE(sayfa_adresi_izinli(
      "file:///Users/ali%20veli/Masaustu/Telvaru.app/arayuz/index.html", klasor));
  EXPECT_EQ(adresin_yolu(adres + "index.html?a#b"), klasor + "/index.html");
  EXPECT_EQ(adresin_yolu("file:///C:/a%20b/c.html"), "/C:/a b/c.html");
  for (const char* kotu : {"file:///a%00b", "file:///a%5Cb", "file:///a\\b", "file:///a%2",
                           "file://uzak/a", "http:///a", "file:"}) {
    EXPECT_FALSE(adresin_yolu(kotu)) << kotu;
  }
}

}  // namespace
}  // namespace telvaru
