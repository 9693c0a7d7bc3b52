// Settings and state records: defaults, merge of the prayer flags, enabled prayers.
#include "telvaru/ayarlar.hpp"

#include "destek/gecici_klasor.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

using test::GeciciKlasor;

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

TEST(Ayarlar, KayitliImsakBayragiBirlesmeyleBesiniDeAcar) {
  GeciciKlasor k;
  k.yaz("ayarlar.json", R"({"vakitler": {"Imsak": true}, "program": []})");
  Depo ayarlar = ayarlar_yukle();
  EXPECT_EQ(acik_kodlar(ayarlar.kopya()).size(), 5u);
  EXPECT_EQ(ayarlar["program"], Json::array());
  EXPECT_EQ(ayarlar["ilce_id"], Json("9541"));
}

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
      " \"program_baslat\": true\n"
      "}";
  EXPECT_EQ(k.oku("ayarlar.json"), beklenen);
}

TEST(AcikKodlar, BayraklariDogrulukDegeriyleOkur) {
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

TEST(Vakitler, TabloSirasiVeAdlar) {
  ASSERT_EQ(VAKITLER.size(), KODLAR.size());
  for (std::size_t i = 0; i < KODLAR.size(); ++i) EXPECT_EQ(VAKITLER[i].kod, KODLAR[i]);
  EXPECT_EQ(vakit_adi("Imsak"), "Sabah");
  EXPECT_EQ(vakit_adi("Ikindi"), "İkindi");
  EXPECT_EQ(vakit_adi("Test"), "Test");
}

}  // namespace
}  // namespace telvaru
