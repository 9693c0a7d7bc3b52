// Settings and state records: defaults, merge of the prayer flags, enabled prayers.
#include "telvaru/cekirdek/ayarlar.hpp"

#include "destek/gecici_klasor.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

using test::GeciciKlasor;

// With no saved file in the fresh folder, both stores must equal their default records. Imsak is
// the one prayer that is off by default, and the literal program pins the default list, so a
// change to it shows up here.
TEST(Ayarlar, DosyasizVarsayilanlar) {
  GeciciKlasor k;
  Depo ayarlar = ayarlar_yukle();
  Depo durum = durum_yukle();
  EXPECT_EQ(ayarlar.kopya(), VARSAYILAN_AYARLAR);
  EXPECT_EQ(durum.kopya(), VARSAYILAN_DURUM);
  EXPECT_EQ(acik_kodlar(ayarlar.kopya()), (KodKumesi{"Ogle", "Ikindi", "Aksam", "Yatsi"}));
  EXPECT_EQ(ayarlar["program"], Json::parse("[[450,20],[510,40],[540,100],[1320,40],[1380,10],"
                                            "[1395,0]]"));
}

// The file holds only Imsak under "vakitler", yet five codes come out enabled: one from the file
// and four from the defaults, so the flags are merged key by key. The empty program is different:
// a saved list replaces the default whole. The missing ilce_id is filled from the defaults.
TEST(Ayarlar, KayitliImsakBayragiBirlesmeyleBesiniDeAcar) {
  GeciciKlasor k;
  k.yaz("ayarlar.json", R"({"vakitler": {"Imsak": true}, "program": []})");
  Depo ayarlar = ayarlar_yukle();
  EXPECT_EQ(acik_kodlar(ayarlar.kopya()).size(), 5u);
  EXPECT_EQ(ayarlar["program"], Json::array());
  EXPECT_EQ(ayarlar["ilce_id"], Json("9541"));
}

// Changing one key writes the full record, not just the change. The comparison fixes the bytes:
// one space of indent per level, keys in the order of the defaults, Turkish letters unescaped and
// no line break at the end.
TEST(Ayarlar, GuncellemedenSonraDosyaBicimi) {
  GeciciKlasor k;
  Depo ayarlar = ayarlar_yukle();
  ayarlar.guncelle({{"once_dk", 5}});
  const char* beklenen =
      "{\n"
      " \"sehir_id\": \"539\",\n"
      " \"sehir_adi\": \"İSTANBUL\",\n"
      " \"ilce_id\": \"9541\",\n"
      " \"ilce_adi\": \"İSTANBUL\",\n"
      " \"mod\": \"duraklat\",\n"
      " \"sadece_spotify\": false,\n"
      " \"once_dk\": 5,\n"
      " \"sonra_dk\": 6,\n"
      " \"fade_sn\": 3,\n"
      " \"vakitler\": {\n"
      "  \"Imsak\": false,\n"
      "  \"Ogle\": true,\n"
      "  \"Ikindi\": true,\n"
      "  \"Aksam\": true,\n"
      "  \"Yatsi\": true\n"
      " },\n"
      " \"otomatik_baslat\": false,\n"
      " \"program\": [\n"
      "  [\n"
      "   450,\n"
      "   20\n"
      "  ],\n"
      "  [\n"
      "   510,\n"
      "   40\n"
      "  ],\n"
      "  [\n"
      "   540,\n"
      "   100\n"
      "  ],\n"
      "  [\n"
      "   1320,\n"
      "   40\n"
      "  ],\n"
      "  [\n"
      "   1380,\n"
      "   10\n"
      "  ],\n"
      "  [\n"
      "   1395,\n"
      "   0\n"
      "  ]\n"
      " ],\n"
      " \"program_acik\": true,\n"
      " \"program_baslat\": true,\n"
      " \"bildirim\": true\n"
      "}";
  EXPECT_EQ(k.oku("ayarlar.json"), beklenen);
}

TEST(Ayarlar, BildirimEskiDosyadaAcikVeDosyaKaydaKadarYazilmaz) {
  GeciciKlasor k;
  const std::string eski = R"({"ilce_id": "9541", "mod": "kis"})";
  k.yaz("ayarlar.json", eski);
  Depo ayarlar = ayarlar_yukle();
  EXPECT_TRUE(ayar_ozeti(ayarlar.kopya()).bildirim);
  EXPECT_EQ(ayarlar["bildirim"], true);
  // Loading fills the missing keys in memory only. The old file must stay byte for byte the same
  // until something is saved.
  EXPECT_EQ(k.oku("ayarlar.json"), eski);

  // Null counts as a missing flag and gives the default true. Other values are read by truth
  // value, so 0 and "" turn the notice off and 1 turns it on.
  const std::pair<Json, bool> durumlar[] = {{nullptr, true}, {true, true}, {false, false},
                                            {0, false},      {"", false},  {1, true}};
  for (const auto& [deger, beklenen] : durumlar) {
    Json cfg = VARSAYILAN_AYARLAR;
    cfg["bildirim"] = deger;
    EXPECT_EQ(ayar_ozeti(cfg).bildirim, beklenen) << deger;
  }
  // Without the merge done on loading, the summary itself must still supply true for a missing
  // key.
  Json cfg = VARSAYILAN_AYARLAR;
  cfg.erase("bildirim");
  EXPECT_TRUE(ayar_ozeti(cfg).bildirim);
}

TEST(AcikKodlar, BayraklariDogrulukDegeriyleOkur) {
  // Null, an empty map, a list or a top level that is no object all fall back to the four default
  // prayers. A partial map changes only what it names: Ogle false leaves the other three. Values
  // count by truth, so 1 and "x" enable, while "", [] and 0 disable.
  struct {
    const char* cfg;
    KodKumesi beklenen;
  } durumlar[] = {
      {R"({})", {"Ogle", "Ikindi", "Aksam", "Yatsi"}},
      {R"({"vakitler": null})", {"Ogle", "Ikindi", "Aksam", "Yatsi"}},
      {R"({"vakitler": {}})", {"Ogle", "Ikindi", "Aksam", "Yatsi"}},
      {R"({"vakitler": [1, 2]})", {"Ogle", "Ikindi", "Aksam", "Yatsi"}},
      {R"({"vakitler": {"Ogle": false}})", {"Ikindi", "Aksam", "Yatsi"}},
      {R"({"vakitler": {"Imsak": 1, "Ogle": "", "Ikindi": [], "Aksam": "x", "Yatsi": 0}})",
       {"Imsak", "Aksam"}},
      {R"([])", {"Ogle", "Ikindi", "Aksam", "Yatsi"}},
  };
  for (const auto& d : durumlar) EXPECT_EQ(acik_kodlar(Json::parse(d.cfg)), d.beklenen) << d.cfg;
}

// One key of a hand-edited settings file and what the core reads from it.
struct OzetDurumu {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* ad;
  Json cfg;
  int once_dk;
  int sonra_dk;
  double fade_sn;
  medya::Mod mod;
};

class AyarOzetiTest : public ::testing::TestWithParam<OzetDurumu> {};

TEST_P(AyarOzetiTest, TekGeriDonusVeTekSinir) {
  const auto& d = GetParam();
  Json cfg = VARSAYILAN_AYARLAR;
  // Replaces top-level keys over the defaults, so a case lists only what it changes and expects 1,
  // 6, 3 and duraklat for the rest.
  cfg.update(d.cfg);
  AyarOzeti a = ayar_ozeti(cfg);
  EXPECT_EQ(a.once_dk, d.once_dk);
  EXPECT_EQ(a.sonra_dk, d.sonra_dk);
  EXPECT_DOUBLE_EQ(a.fade_sn, d.fade_sn);
  EXPECT_EQ(a.mod, d.mod);
}

// Unreadable values take the default, while readable ones are cut to whole minutes and then
// limited: 12.9 gives 12, once_dk 45 gives 30 and -5 gives 0, sonra_dk 0 gives 1. The fade keeps
// its fraction and stays within 0 and 60. Mode names are case-sensitive, so "KIS" means duraklat.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, AyarOzetiTest,
    ::testing::Values(
        OzetDurumu{"Varsayilan", Json::object(), 1, 6, 3, medya::Mod::duraklat},
        OzetDurumu{"OkunamayanlarVarsayilana",
                   {{"once_dk", "bir"}, {"sonra_dk", nullptr}, {"fade_sn", "uc"}, {"mod", 5}},
                   1,
                   6,
                   3,
                   medya::Mod::duraklat},
        OzetDurumu{"MetinSayilarOkunur",
                   {{"once_dk", "7"}, {"sonra_dk", 12.9}},
                   7,
                   12,
                   3,
                   medya::Mod::duraklat},
        OzetDurumu{"DakikalarSayfaninSinirlarinda",
                   {{"once_dk", 45}, {"sonra_dk", 0}},
                   30,
                   1,
                   3,
                   medya::Mod::duraklat},
        OzetDurumu{
            "EksiDakikalar", {{"once_dk", -5}, {"sonra_dk", -5}}, 0, 1, 3, medya::Mod::duraklat},
        OzetDurumu{"UzunFadeBirDakikada", {{"fade_sn", 1e9}}, 1, 6, 60, medya::Mod::duraklat},
        OzetDurumu{"EksiFadeSifirda", {{"fade_sn", -2}}, 1, 6, 0, medya::Mod::duraklat},
        OzetDurumu{"KesirliFade", {{"fade_sn", 2.5}}, 1, 6, 2.5, medya::Mod::duraklat},
        OzetDurumu{"KisModu", {{"mod", "kis"}}, 1, 6, 3, medya::Mod::kis},
        OzetDurumu{"BilinmeyenModDuraklat", {{"mod", "KIS"}}, 1, 6, 3, medya::Mod::duraklat}),
    [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

TEST(Vakitler, TabloSirasiVeAdlar) {
  // Must stop the test on a mismatch, because the loop uses one index for both tables.
  ASSERT_EQ(VAKITLER.size(), KODLAR.size());
  for (std::size_t i = 0; i < KODLAR.size(); ++i) EXPECT_EQ(VAKITLER[i].kod, KODLAR[i]);
  EXPECT_EQ(vakit_adi("Imsak"), "Sabah");
  EXPECT_EQ(vakit_adi("Ikindi"), "İkindi");
  // A code that is not in the table comes back unchanged as its own name.
  EXPECT_EQ(vakit_adi("Test"), "Test");
}

}  // namespace
}  // namespace telvaru
