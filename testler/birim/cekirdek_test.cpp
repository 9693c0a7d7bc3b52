// The core without its threads: what construction loads, the settings save's checks, clamps and
// messages, the volume-program save, the activity log's line form and its rotation, and logging
// into a folder that cannot be written.
#include "destek/cekirdek_duzenek.hpp"
#include "telvaru/platform/sistem.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace telvaru::test {
namespace {

// Builds a core on a fake server and the base backend, with a clock that stands at 13:00 on the
// test day. Construction cleans and reads the data folder, so a caller first creates its
// GeciciKlasor and puts any files it needs there.
std::unique_ptr<Cekirdek> cekirdek() {
  return std::make_unique<Cekirdek>(sahte_sunucu(std::make_shared<SahteServis>()),
                                    std::make_unique<medya::Arka>(), [] { return an(13, 0); });
}

TEST(CekirdekKurulum, YarimKalanYazmalarinGeciciDosyalariSilinir) {
  GeciciKlasor klasor;
  // A write killed between NAME.tmp and its move leaves the temporary file; only the program's
  // own names go, and quietly.
  const std::vector<std::string> bizim = {"ayarlar.json.tmp",    "durum.json.tmp",
                                          "cihaz.json.tmp",      "iller.json.tmp",
                                          "ilceler_34.json.tmp", "vakitler_9541.json.tmp"};
  // Near misses that must survive: an unknown base name, a district file with no id or with a
  // space in the id, a different ending, and a settings name without its .json part.
  const std::vector<std::string> baskasi = {"notlar.tmp",         "baska.json.tmp",
                                            "vakitler_.json.tmp", "vakitler_95 41.json.tmp",
                                            "ayarlar.json.yedek", "ayarlar.tmp"};
  for (const auto& ad : bizim) klasor.yaz(ad, "{\"yarim");
  for (const auto& ad : baskasi) klasor.yaz(ad, "x");
  auto c = cekirdek();
  for (const auto& ad : bizim) EXPECT_FALSE(std::filesystem::exists(klasor.yol() / ad)) << ad;
  for (const auto& ad : baskasi) EXPECT_TRUE(std::filesystem::exists(klasor.yol() / ad)) << ad;
  EXPECT_TRUE(kayit_mesajlari(klasor.yol()).empty());
}

TEST(CekirdekKurulum, SilinemeyenGeciciDosyaKaydaYazilir) {
  GeciciKlasor klasor;
  // A folder under a temporary file's name, with something in it, cannot be removed.
  std::filesystem::create_directories(klasor.yol() / "durum.json.tmp" / "icinde");
  auto c = cekirdek();
  // The failed removal must not stop construction; it leaves exactly one log line. Only the start
  // of the message is compared, since the system's error text follows the colon.
  auto m = kayit_mesajlari(klasor.yol());
  ASSERT_EQ(m.size(), 1u);
  EXPECT_TRUE(m[0].starts_with("durum.json.tmp silinemedi: ")) << m[0];
}

TEST(CekirdekKurulum, DepolariVeIlceninOnbellektekiGunleriniYukler) {
  GeciciKlasor klasor;
  // Written before the core exists, because construction loads the cached days of the district in
  // the settings, here the default 9541.
  vakit_onbellegi_yaz(klasor.yol(), "9541", test_gunleri());
  auto c = cekirdek();
  EXPECT_EQ(c->ayarlar().get("ilce_id"), "9541");
  EXPECT_EQ(c->vakitler().ilce_id(), "9541");
  EXPECT_EQ(c->vakitler().vakit_listesi(TEST_GUNU).size(), 5u);
  EXPECT_EQ(c->cihaz().size(), 36u);
  EXPECT_EQ(c->simdi(), an(13, 0));
  EXPECT_FALSE(c->zamanlayici().bitti());
  EXPECT_TRUE(kayit_mesajlari(klasor.yol()).empty());  // nothing ran, nothing was logged
}

// One save and its outcome. A non-null hata means the save must be refused, and then beklenen and
// sonuc are not looked at. The defaults of the last two fields let a plain successful case leave
// them out.
struct Kaydetme {
  const char* ad;
  Json onceki;  // written to ayarlar.json before the core is built
  Json girdi;
  Json beklenen;  // keys the store must hold afterwards
  // The expected return value. It is true only in YeniIlce, where the district really changes;
  // sending 9541 as a number over the stored "9541" gives false.
  bool sonuc = false;
  const char* hata = nullptr;  // the expected GirdiHatasi text
};

constexpr const char* IL_ILCE = "Lütfen il ve ilçe seçin.";
const char* ONCE_HATA = "Ezandan önceki dakika bir tam sayı olmalı.";
const char* SONRA_HATA = "Ezandan sonraki dakika bir tam sayı olmalı.";

class AyarKaydiTest : public ::testing::TestWithParam<Kaydetme> {};

TEST_P(AyarKaydiTest, DenetlerSinirlarVeBirKezYazar) {
  const auto& k = GetParam();
  GeciciKlasor klasor;
  if (!k.onceki.empty()) json_yaz("ayarlar.json", k.onceki);
  auto c = cekirdek();
  // Taken after construction, so it holds the saved keys already merged with the defaults. Later
  // checks measure against this record, not against the smaller file that a case may have written.
  const Json once = c->ayarlar().kopya();
  const std::string dosya_once = klasor.oku("ayarlar.json");

  // A refused save must change nothing: not the store, not the file, not the district of the times
  // store. SehirKotu shows why this matters, since its valid once_dk of 5 must not be kept when
  // the sehir_id beside it is bad.
  if (k.hata) {
    try {
      c->ayarlar_kaydet(k.girdi);
      // Reached only if the save returns normally. It records a failure without leaving the test,
      // so the checks for unchanged data below still run.
      ADD_FAILURE() << "no input error";
    } catch (const GirdiHatasi& e) {
      EXPECT_STREQ(e.what(), k.hata);
    }
    EXPECT_EQ(c->ayarlar().kopya(), once);
    EXPECT_EQ(klasor.oku("ayarlar.json"), dosya_once);
    EXPECT_EQ(c->vakitler().ilce_id(), once["ilce_id"].get<std::string>());
    return;
  }

  EXPECT_EQ(c->ayarlar_kaydet(k.girdi), k.sonuc);
  const Json sonra = c->ayarlar().kopya();
  // Only the listed keys are compared, so a case names what it cares about. YalnizOnce lists
  // nearly the whole record to show that a save with one known key leaves the others as they were.
  for (auto& [anahtar, deger] : k.beklenen.items()) {
    EXPECT_EQ(sonra[anahtar], deger) << anahtar;
  }
  // Keys that the save does not own keep their values; unknown keys of the input are ignored.
  for (const char* anahtar : {"fade_sn", "program", "program_acik", "program_baslat"}) {
    // YalnizOnce sends fade_sn 9 along with its minutes, and the stored fade must still win,
    // because this save does not own that key.
    EXPECT_EQ(sonra[anahtar], once[anahtar]) << anahtar;
  }
  EXPECT_FALSE(sonra.contains("bilinmeyen"));
  // The file must hold the full record even when no value changed. ModYoksaKorunur starts from a
  // file with "mod" alone and saves an empty object, yet all keys are on disk afterwards.
  EXPECT_EQ(json_oku("ayarlar.json"), sonra);
  // The times store must follow the saved district: after YeniIlce it answers 9542, otherwise it
  // keeps the earlier id.
  EXPECT_EQ(c->vakitler().ilce_id(), sonra["ilce_id"].get<std::string>());
}

// A hundred letters of two UTF-8 bytes each, 200 bytes in all. The expected name is the first 160
// bytes, which is 80 whole letters, so the cut does not split a letter.
const std::string UZUN_AD = [] {
  std::string s;
  for (int i = 0; i < 100; ++i) s += "ş";
  return s;
}();

// Ids may be digit text or a whole number; null, true, 95.5, -5 and a leading space are refused.
// KayitliKimlikKotu shows that a bad stored id also blocks a save that does not mention it.
// Minutes accept "7" and cut 7.9 to 7, but refuse "7.5" and null. They are limited rather than
// refused when out of range: once_dk to 0 and 30, sonra_dk to 1 and 90. An unknown mode becomes
// duraklat, empty names keep the stored ones, and prayer flags merge into the stored flags,
// dropping unknown codes.
INSTANTIATE_TEST_SUITE_P(
    Girdiler, AyarKaydiTest,
    ::testing::Values(
        Kaydetme{"IlceHarfli", {}, {{"ilce_id", "95a1"}}, {}, false, IL_ILCE},
        Kaydetme{"IlceYok", {}, {{"ilce_id", nullptr}}, {}, false, IL_ILCE},
        Kaydetme{"IlceBos", {}, {{"ilce_id", ""}}, {}, false, IL_ILCE},
        Kaydetme{"IlceEksi", {}, {{"ilce_id", -5}}, {}, false, IL_ILCE},
        Kaydetme{"IlceKesirli", {}, {{"ilce_id", 95.5}}, {}, false, IL_ILCE},
        Kaydetme{"IlceMantiksal", {}, {{"ilce_id", true}}, {}, false, IL_ILCE},
        Kaydetme{"IlceBosluk", {}, {{"ilce_id", " 9541"}}, {}, false, IL_ILCE},
        Kaydetme{"SehirKotu", {}, {{"sehir_id", "abc"}, {"once_dk", 5}}, {}, false, IL_ILCE},
        Kaydetme{"KayitliKimlikKotu", {{"sehir_id", "x"}}, {{"once_dk", 5}}, {}, false, IL_ILCE},
        Kaydetme{"OnceKesirliMetin", {}, {{"once_dk", "7.5"}}, {}, false, ONCE_HATA},
        Kaydetme{"OnceYok", {}, {{"once_dk", nullptr}}, {}, false, ONCE_HATA},
        Kaydetme{"SonraMetin", {}, {{"sonra_dk", "on"}}, {}, false, SONRA_HATA},
        Kaydetme{"IlceSayi", {}, {{"ilce_id", 9541}}, {{"ilce_id", "9541"}}, false},
        Kaydetme{"YeniIlce",
                 {},
                 {{"ilce_id", 9542}, {"ilce_adi", "KADIKÖY"}},
                 {{"ilce_id", "9542"}, {"ilce_adi", "KADIKÖY"}},
                 true},
        Kaydetme{"YalnizOnce",
                 {},
                 {{"once_dk", 45}, {"bilinmeyen", 1}, {"fade_sn", 9}},
                 {{"once_dk", 30},
                  {"sonra_dk", 6},
                  {"sehir_id", "539"},
                  {"sehir_adi", "İSTANBUL"},
                  {"ilce_id", "9541"},
                  {"ilce_adi", "İSTANBUL"},
                  {"mod", "duraklat"},
                  {"sadece_spotify", false},
                  {"otomatik_baslat", false},
                  {"vakitler",
                   {{"Imsak", false},
                    {"Ogle", true},
                    {"Ikindi", true},
                    {"Aksam", true},
                    {"Yatsi", true}}}},
                 false},
        Kaydetme{"OnceEksi", {}, {{"once_dk", -5}}, {{"once_dk", 0}}},
        Kaydetme{"SonraSifir", {}, {{"sonra_dk", 0}}, {{"sonra_dk", 1}}},
        Kaydetme{"SonraBuyuk", {}, {{"sonra_dk", 120}}, {{"sonra_dk", 90}}},
        Kaydetme{"OnceMetin", {}, {{"once_dk", "7"}}, {{"once_dk", 7}}},
        Kaydetme{"OnceKesirli", {}, {{"once_dk", 7.9}}, {{"once_dk", 7}}},
        Kaydetme{"ModBaska", {{"mod", "kis"}}, {{"mod", "sessiz"}}, {{"mod", "duraklat"}}},
        Kaydetme{"ModKis", {}, {{"mod", "kis"}}, {{"mod", "kis"}}},
        Kaydetme{"ModYoksaKorunur", {{"mod", "kis"}}, Json::object(), {{"mod", "kis"}}},
        Kaydetme{"BosAdKorunur",
                 {},
                 {{"ilce_adi", ""}, {"sehir_adi", nullptr}},
                 {{"ilce_adi", "İSTANBUL"}, {"sehir_adi", "İSTANBUL"}}},
        Kaydetme{
            "LongNameCut", {}, {{"ilce_adi", UZUN_AD}}, {{"ilce_adi", UZUN_AD.substr(0, 160)}}},
        Kaydetme{"OnlyImsak",
                 {{"vakitler", {{"Ogle", false}}}},
                 {{"vakitler", {{"Imsak", true}}}},
                 {{"vakitler",
                   {{"Imsak", true},
                    {"Ogle", false},
                    {"Ikindi", true},
                    {"Aksam", true},
                    {"Yatsi", true}}}}},
        Kaydetme{"VakitlerTruthValues",
                 {},
                 {{"vakitler", {{"Ogle", 0}, {"Imsak", "evet"}, {"Baska", true}}}},
                 {{"vakitler",
                   {{"Imsak", true},
                    {"Ogle", false},
                    {"Ikindi", true},
                    {"Aksam", true},
                    {"Yatsi", true}}}}},
        Kaydetme{"Booleans",
                 {},
                 {{"sadece_spotify", 1}, {"otomatik_baslat", ""}},
                 {{"sadece_spotify", true}, {"otomatik_baslat", false}}}),
    [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

TEST(ProgramKaydi, NormallestirirVeAnahtarlariDogrulukDegeriOlarakSaklar) {
  GeciciKlasor klasor;
  auto c = cekirdek();
  // Of the two entries for minute 450 the second is kept, and its 33 is stored as 35. Text numbers
  // are read, 90.9 is cut to 90 and level 103 is limited to 100. Minute 1440 lies past the day's
  // last minute, 1439, so it is dropped, as are the one-element entry and the bare 7. The result
  // is sorted by minute.
  auto liste = c->program_kaydet(Json::parse(R"([[450, 12], [450, 33], ["480", "50"], [1440, 5],
                                                 [100], 7, [90.9, 103]])"),
                                 0, "evet");
  std::vector<Adim> beklenen{{90, 100}, {450, 35}, {480, 50}};
  EXPECT_EQ(liste, beklenen);
  EXPECT_EQ(c->ayarlar().get("program"), Json::parse("[[90, 100], [450, 35], [480, 50]]"));
  // The inputs were 0 and "evet"; the store must hold real booleans, not the raw values.
  EXPECT_EQ(c->ayarlar().get("program_acik"), false);
  EXPECT_EQ(c->ayarlar().get("program_baslat"), true);

  // Null instead of a list is no error: it clears the program, and an empty array is stored.
  EXPECT_TRUE(c->program_kaydet(nullptr, true, true).empty());
  EXPECT_EQ(c->ayarlar().get("program"), Json::array());
}

TEST(Kayit, SatirBicimi) {
  EXPECT_EQ(kayit_satiri(zaman_yap(TEST_GUNU, 14, 5, 9), "Telvaru başladı."),
            "13.10 14:05:09  Telvaru başladı.");
  // Day comes before month, and the fraction is cut, not rounded: 999 ms after second 5 still
  // prints 05. An empty message keeps the two separating spaces.
  EXPECT_EQ(kayit_satiri(
                zaman_yap(Gun{std::chrono::year{2027}, std::chrono::month{1}, std::chrono::day{2}},
                          3, 4, 5) +
                    std::chrono::milliseconds{999},
                ""),
            "02.01 03:04:05  ");

  GeciciKlasor klasor;
  auto c = cekirdek();
  c->log("İlk satır");
  c->log("İkinci satır");
  std::string icerik = klasor.oku("kayit.txt");
  // Each line ends with the system's line break (CR LF on Windows).
  const std::string son{platform::SATIR_SONU};
  const std::string zaman = "\\d{2}\\.\\d{2} \\d{2}:\\d{2}:\\d{2}  ";
  // The match must cover the whole file, so it also proves that there are exactly two lines, in
  // call order, and that construction logged nothing before them.
  EXPECT_TRUE(std::regex_match(
      icerik, std::regex{zaman + "İlk satır" + son + zaman + "İkinci satır" + son}))
      << icerik;
}

struct Dondurme {
  const char* ad;
  std::size_t boyut;  // size of kayit.txt before the line
  bool doner;
};

class KayitDondurmeTest : public ::testing::TestWithParam<Dondurme> {};

TEST_P(KayitDondurmeTest, KaydiYalnizcaSiniriAsincaKenaraAlir) {
  const auto& d = GetParam();
  GeciciKlasor klasor;
  auto c = cekirdek();
  const std::string eski(d.boyut, 'a');
  // Written after the core is built, so the size has to be checked when a line is logged and not
  // only at construction.
  klasor.yaz("kayit.txt", eski);
  klasor.yaz("kayit.txt.1", "daha eski kayıt\n");

  c->log("yeni satır");
  const std::string satir_sonu = "  yeni satır" + std::string{platform::SATIR_SONU};
  std::string kayit = klasor.oku("kayit.txt");
  if (d.doner) {
    EXPECT_EQ(klasor.oku("kayit.txt.1"), eski);  // the earlier old log is replaced
    // The 14 is the length of the "dd.mm hh:mm:ss" stamp; the two spaces after it are counted in
    // satir_sonu. The new file therefore holds the new line alone.
    EXPECT_EQ(kayit.size(), 14 + satir_sonu.size());
  } else {
    EXPECT_EQ(klasor.oku("kayit.txt.1"), "daha eski kayıt\n");
    EXPECT_EQ(kayit.size(), d.boyut + 14 + satir_sonu.size());
    EXPECT_EQ(kayit.substr(0, d.boyut), eski);
  }
  EXPECT_TRUE(kayit.ends_with(satir_sonu));
}

// The size before the new line decides. At exactly the limit the line is still appended, although
// the file then exceeds it; one byte more moves the old log aside.
INSTANTIATE_TEST_SUITE_P(Boyutlar, KayitDondurmeTest,
                         ::testing::Values(Dondurme{"Bos", 0, false},
                                           Dondurme{"TamSinirda", KAYIT_SINIRI, false},
                                           Dondurme{"BirBaytFazla", KAYIT_SINIRI + 1, true}),
                         [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

TEST(Kayit, YazilamayanKlasordeSatirSessizceKaybolur) {
  GeciciKlasor klasor;
  // A data folder below a regular file can be neither created nor written, also as root.
  GeciciKlasor baska(false);
  baska.yaz("dosya", "");
  const auto yazilamaz = baska.yol() / "dosya" / "veri";
  // Neither construction nor writing may throw here: a log that cannot be written must not stop
  // the program.
  Kayit kayip(yazilamaz);
  kayip.yaz("kaybolur");
  kayip.yaz("yine kaybolur");
  EXPECT_FALSE(std::filesystem::exists(yazilamaz / "kayit.txt"));
  Kayit kayit(klasor.yol());
  kayit.yaz("yazılır");
  // Only the third message is present, so the two lost lines were not kept back and written to the
  // good folder later.
  EXPECT_EQ(kayit_mesajlari(klasor.yol()), std::vector<std::string>{"yazılır"});
}

}  // namespace
}  // namespace telvaru::test
