// The Linux tray icon's pure parts: the menu as data (entries, properties that the desktop asks
// for, which click runs which action) and the choice of the session bus address.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#include "destek/gecici_klasor.hpp"
#include "telvaru/masaustu/tepsi/menu_sni.hpp"
#include "telvaru/masaustu/tepsi/tepsi_sni.hpp"

namespace telvaru {
namespace {

using namespace sni;

// Linear search by name. An absent property comes back as nullopt, so a test can tell "left out"
// from any value, false or an empty text included.
std::optional<OzellikDegeri> ozellik(const Ozellikler& o, const std::string& ad) {
  for (const auto& [a, d] : o) {
    if (a == ad) return d;
  }
  return std::nullopt;
}

TEST(TepsiMenusu, GosterAyiriciVeCikisBuSirada) {
  const auto alt = alt_ogeler(KOK);
  // ASSERT rather than EXPECT, because the lines below index three entries and would read past the
  // end of a shorter list.
  ASSERT_EQ(alt.size(), 3u);
  EXPECT_EQ(alt[0].etiket, GOSTER);
  EXPECT_EQ(alt[0].islem, MenuIslemi::goster);
  EXPECT_EQ(alt[1].tur, OgeTuru::ayirici);
  EXPECT_EQ(alt[2].etiket, CIKIS);
  EXPECT_EQ(alt[2].islem, MenuIslemi::cikis);
  // Numbers are unique, and none is the root's.
  for (size_t i = 0; i < alt.size(); ++i) {
    EXPECT_NE(alt[i].kimlik, KOK);
    for (size_t j = i + 1; j < alt.size(); ++j) EXPECT_NE(alt[i].kimlik, alt[j].kimlik);
    // An entry without children gives an empty list, which keeps the menu one level deep.
    EXPECT_TRUE(alt_ogeler(alt[i].kimlik).empty());
    ASSERT_TRUE(oge_bul(alt[i].kimlik));
    EXPECT_EQ(oge_bul(alt[i].kimlik)->etiket, alt[i].etiket);
  }
  EXPECT_FALSE(oge_bul(99));
  EXPECT_FALSE(oge_bul(-1));
}

TEST(TepsiMenusu, OzelliklerDbusmenuAdlariyla) {
  // An empty name list asks for the whole set of properties, as opposed to the named selection
  // tested further down.
  const auto kok = ozellikler(*oge_bul(KOK), {});
  EXPECT_EQ(ozellik(kok, "children-display"), OzellikDegeri(std::string("submenu")));

  const auto goster = ozellikler(MENU[0], {});
  EXPECT_EQ(ozellik(goster, "label"), OzellikDegeri(std::string(GOSTER)));
  EXPECT_EQ(ozellik(goster, "enabled"), OzellikDegeri(true));
  EXPECT_EQ(ozellik(goster, "visible"), OzellikDegeri(true));
  EXPECT_FALSE(ozellik(goster, "type"));  // a standard entry

  const auto ayirici = ozellikler(MENU[1], {});
  EXPECT_EQ(ozellik(ayirici, "type"), OzellikDegeri(std::string("separator")));
  EXPECT_FALSE(ozellik(ayirici, "label"));
}

TEST(TepsiMenusu, YalnizIstenenOzellikler) {
  // Two names are asked for and one comes back: a name the entry doesn't have is dropped without
  // an error.
  const auto secilen = ozellikler(MENU[2], {"label", "bilinmeyen"});
  ASSERT_EQ(secilen.size(), 1u);
  EXPECT_EQ(secilen[0].first, "label");
  EXPECT_EQ(secilen[0].second, OzellikDegeri(std::string(CIKIS)));
  // A separator has no label, so the answer is an empty list and not a label with empty text.
  EXPECT_TRUE(ozellikler(MENU[1], {"label"}).empty());
}

TEST(TepsiMenusu, OlaylarinIslemleri) {
  struct Durum {
    int32_t kimlik;
    const char* olay;
    // nullopt means the number belongs to no entry; MenuIslemi::yok means the entry exists but the
    // event runs nothing, as for a hover, the separator or the root.
    std::optional<MenuIslemi> beklenen;
  };
  const Durum durumlar[] = {
      {1, "clicked", MenuIslemi::goster}, {3, "clicked", MenuIslemi::cikis},
      {1, "hovered", MenuIslemi::yok},    {3, "opened", MenuIslemi::yok},
      {2, "clicked", MenuIslemi::yok},    {KOK, "clicked", MenuIslemi::yok},
      {4, "clicked", std::nullopt},       {-7, "clicked", std::nullopt},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(std::to_string(d.kimlik) + " " + d.olay);
    EXPECT_EQ(olay_islemi(d.kimlik, d.olay), d.beklenen);
  }
}

// A group call of any size is served in bounded time: duplicates collapse, unknown numbers are
// left out, and only the first EN_COK_KIMLIK numbers are looked at.
TEST(TepsiMenusu, GrupCagrisiSinirli) {
  auto kimlikleri = [](const std::vector<MenuOgesi>& ogeler) {
    std::vector<int32_t> k;
    for (const auto& o : ogeler) k.push_back(o.kimlik);
    return k;
  };
  std::vector<int32_t> ayni(200000, 1);
  // The first occurrence decides the order. Reading from the left, 3, 1 and KOK are found and the
  // second 3 and 1 collapse; 99 and -5 go to the unknown list, with the second 99 collapsed.
  std::vector<int32_t> karisik = {3, 99, 1, 3, -5, 1, KOK, 99};
  // The limit counts raw numbers, before duplicates collapse. EN_COK_KIMLIK copies of 99 use it up
  // although they are a single distinct number, so the 3 behind them is not found.
  std::vector<int32_t> gec(EN_COK_KIMLIK, 99);
  gec.push_back(3);  // past the limit: not looked at
  // Distinct numbers from 1000 on, none of them in the menu: nothing collapses here, so the limit
  // alone bounds the answer.
  std::vector<int32_t> bilinmeyenler(200000);
  for (std::size_t i = 0; i < bilinmeyenler.size(); ++i) {
    bilinmeyenler[i] = static_cast<int32_t>(1000 + i);
  }
  struct Durum {
    const char* ad;
    // A reference, so the 200000-number vectors aren't copied; they have to outlive the table.
    const std::vector<int32_t>& istek;
    std::vector<int32_t> ogeler;
    std::vector<int32_t> bilinmeyen;
  };
  const std::vector<int32_t> bos;
  std::vector<int32_t> ilk_bilinmeyenler(bilinmeyenler.begin(),
                                         bilinmeyenler.begin() + EN_COK_KIMLIK);
  const Durum durumlar[] = {
      {"200000 kez 1", ayni, {1}, {}},
      {"karışık", karisik, {3, 1, KOK}, {99, -5}},
      {"sınırdan sonra", gec, {}, {99}},
      {"200000 bilinmeyen", bilinmeyenler, {}, ilk_bilinmeyenler},
      {"boş: hepsi", bos, {KOK, 1, 2, 3}, {}},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EXPECT_EQ(kimlikleri(istenen_ogeler(d.istek)), d.ogeler);
    EXPECT_EQ(bilinmeyen_kimlikler(d.istek), d.bilinmeyen);
  }
}

TEST(OturumVeriYolu, DegiskenOnceGelirYoksaCalismaKlasorundekiSoket) {
  test::GeciciKlasor klasor(false);
  const auto bos = klasor / "bos";
  std::filesystem::create_directory(bos);
  // A runtime folder whose name needs escaping in a D-Bus address, holding a real socket "bus".
  const auto dolu = klasor / "ç a;b";
  std::filesystem::create_directory(dolu);
  // The socket is bound but doesn't listen. A connection would be refused, so the address has to
  // be found from the socket file alone.
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un adres{};
  adres.sun_family = AF_UNIX;
  const std::string yol = (dolu / "bus").string();
  // Strictly shorter, so at least one zero of the zero-initialised sun_path stays behind the
  // copied path as its terminator.
  ASSERT_LT(yol.size(), sizeof adres.sun_path);
  std::copy(yol.begin(), yol.end(), adres.sun_path);
  // bind creates the socket file in the folder.
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
  // A plain file named "bus" is not a bus.
  klasor.yaz("bos/bus", "");

  // A set variable wins over the socket in the folder and is passed on unchanged.
  EXPECT_EQ(oturum_veri_yolu("unix:path=/x", dolu.c_str()), "unix:path=/x");
  const auto bulunan = oturum_veri_yolu(nullptr, dolu.c_str());
  ASSERT_TRUE(bulunan);
  EXPECT_EQ(bulunan->rfind("unix:path=", 0), 0u);
  // The first reserved character must be the "=" after "path", so the space and the ";" of the
  // folder name can't appear unescaped before it or in its place.
  EXPECT_EQ(bulunan->find_first_of(" ;,="), bulunan->find('='));   // only the key's '='
  EXPECT_NE(bulunan->find("%3B"), std::string::npos) << *bulunan;  // the ";" of the folder
  // An empty variable counts as unset.
  EXPECT_EQ(oturum_veri_yolu("", dolu.c_str()), bulunan);
  EXPECT_EQ(oturum_veri_yolu(nullptr, bos.c_str()), std::nullopt);
  EXPECT_EQ(oturum_veri_yolu(nullptr, (klasor / "olmayan").c_str()), std::nullopt);
  EXPECT_EQ(oturum_veri_yolu(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(oturum_veri_yolu("", ""), std::nullopt);
  ::close(s);
}

TEST(OturumVeriYolu, VeriYoluYokkenKurYanlis) {
  // Without a bus address kur reports failure by its return value, and kaldir must cope with a
  // tray that was never set up.
  SniTepsi tepsi([] {}, [] {}, "yok.png", std::nullopt);
  EXPECT_FALSE(tepsi.kur());
  tepsi.kaldir();
}

}  // namespace
}  // namespace telvaru
