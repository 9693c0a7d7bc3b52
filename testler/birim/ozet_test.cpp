// Tests of the status record: key order, clock and place, the rows of today's prayers, the
// next window with its texts and progress, the warnings and odd hand-edited settings.
#include "birim/ozet_duzeni.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace telvaru::test {
namespace {

using namespace std::chrono;

// Returns the keys in the order the object yields them. The checks below rely on a Json that keeps
// insertion order; one that sorts its keys would fail them.
std::vector<std::string> anahtarlar(const Json& nesne) {
  std::vector<std::string> sonuc;
  for (const auto& [k, _] : nesne.items()) sonuc.push_back(k);
  return sonuc;
}

// The input is chosen so that no part of the record is null or empty: a window in force fills
// ezan, two days left bring the time warning, and the permission text brings the second warning.
TEST_F(OzetTest, AnahtarlarSabitSirada) {
  vakitler.olagan(DUN);
  vakitler.olagan(BUGUN);
  girdi.simdi = an(BUGUN, 13, 12);
  girdi.aktif = Aktif{"Ogle",
                      "Öğle",
                      an(BUGUN, 13, 11),
                      an(BUGUN, 13, 10),
                      an(BUGUN, 13, 17),
                      medya::Mod::duraklat};
  girdi.kalan_gun = 2;
  girdi.izin_sorunu = "izin yok";
  Json k = calistir();

  using V = std::vector<std::string>;
  EXPECT_EQ(anahtarlar(k), (V{"simdi_ms", "saat", "tarih", "konum", "vakitler", "sonraki",
                              "calisiyor", "ezan", "program", "uyarilar"}));
  // Stops the test on a wrong count, since the next line indexes the first row.
  ASSERT_EQ(k["vakitler"].size(), 5u);
  EXPECT_EQ(anahtarlar(k["vakitler"][0]), (V{"kod", "ad", "saat", "acik", "gecti", "siradaki"}));
  EXPECT_EQ(anahtarlar(k["sonraki"]), (V{"ad", "saat", "kalan", "bilgi", "ilerleme", "kis"}));
  EXPECT_EQ(anahtarlar(k["ezan"]), (V{"kimlik", "ad", "test", "kalan_sn", "oran", "kis", "baslik",
                                      "alt", "kart", "kart_alt"}));
  EXPECT_EQ(anahtarlar(k["program"]), (V{"acik", "baslat", "adimlar", "gecerli_dk", "simdi_dk",
                                         "baslatanlar", "ozet", "alt", "kapali", "baslat_alt"}));
  EXPECT_EQ(anahtarlar(k["uyarilar"][0]), (V{"tur", "metin"}));
  // The time warning comes before the permission warning, and only the latter carries an eylem.
  EXPECT_EQ(anahtarlar(k["uyarilar"][1]), (V{"tur", "metin", "eylem"}));
  std::vector<std::string> kodlar;
  for (const auto& s : k["vakitler"]) kodlar.push_back(s["kod"]);
  EXPECT_EQ(kodlar, (V{"Imsak", "Ogle", "Ikindi", "Aksam", "Yatsi"}));
}

TEST_F(OzetTest, SaatTarihKonumVeEpoch) {
  // Seconds and milliseconds are set to show that the clock cuts down to the minute while simdi_ms
  // keeps everything.
  girdi.simdi = an(BUGUN, 9, 5, 42) + milliseconds{987};
  // Outer spaces go, inner runs shrink to one, and each word keeps only its first letter as a
  // capital.
  cfg["ilce_adi"] = "  ÇANAKKALE   MERKEZ ";
  Json k = calistir();
  EXPECT_EQ(k["saat"], "09:05");
  EXPECT_EQ(k["tarih"], "13 Ekim Salı");
  EXPECT_EQ(k["konum"], "Çanakkale Merkez");
  // Rounds the whole second and adds the 987 as an integer, so no floating-point error reaches the
  // expected value.
  EXPECT_EQ(k["simdi_ms"].get<long long>(),
            std::llround(epocha(an(BUGUN, 9, 5, 42)) * 1000.0) + 987);

  // A missing name and an empty one give the same empty text.
  cfg.erase("ilce_adi");
  EXPECT_EQ(calistir()["konum"], "");
  cfg["ilce_adi"] = "";
  EXPECT_EQ(calistir()["konum"], "");
}

TEST_F(OzetTest, OlaganGunSatirlarVeSonraki) {
  vakitler.olagan(DUN);
  vakitler.olagan(BUGUN);
  Json k = calistir();  // 10:00

  const Json& imsak = satir(k, "Imsak");
  EXPECT_EQ(imsak["ad"], "Sabah");
  EXPECT_EQ(imsak["saat"], "05:30");
  // Off and passed are independent: 05:30 lies behind 10:00 although this prayer is switched off.
  EXPECT_FALSE(imsak["acik"].get<bool>());
  EXPECT_TRUE(imsak["gecti"].get<bool>());
  const Json& ogle = satir(k, "Ogle");
  EXPECT_EQ(ogle["ad"], "Öğle");
  EXPECT_TRUE(ogle["acik"].get<bool>());
  EXPECT_FALSE(ogle["gecti"].get<bool>());
  EXPECT_EQ(isaretliler(k), std::vector<std::string>{"Ogle"});

  ASSERT_TRUE(k["sonraki"].is_object());
  EXPECT_TRUE(k["calisiyor"].get<bool>());
  EXPECT_EQ(k["sonraki"]["ad"], "Öğle");
  EXPECT_EQ(k["sonraki"]["saat"], "13:11");
  // Counts to the prayer at 13:11, not to the window's start at 13:10, which would give 3 hours 10
  // minutes.
  EXPECT_EQ(k["sonraki"]["kalan"], "3 sa 11 dk sonra");
  // With the default settings the window begins one minute before the prayer and ends six after
  // it.
  EXPECT_EQ(k["sonraki"]["bilgi"], "Müzik 13:10'da durur, 13:17'de devam eder");
  EXPECT_FALSE(k["sonraki"]["kis"].get<bool>());
  EXPECT_TRUE(k["ezan"].is_null());
  EXPECT_TRUE(k["uyarilar"].empty());
}

// Rows are built from today's times alone, while the search for the next window goes on into
// tomorrow.
TEST_F(OzetTest, BugunVakitYokken) {
  vakitler.olagan(YARIN);
  girdi.kalan_gun = 0;
  Json k = calistir();
  for (const auto& s : k["vakitler"]) {
    EXPECT_TRUE(s["saat"].is_null()) << s;
    EXPECT_FALSE(s["gecti"].get<bool>()) << s;
    EXPECT_FALSE(s["siradaki"].get<bool>()) << s;
  }
  // Tomorrow's window is planned but belongs to no row of today.
  EXPECT_EQ(k["sonraki"]["saat"], "13:11");
  // The warning comes from kalan_gun, not from the list, which does hold tomorrow's times.
  ASSERT_EQ(k["uyarilar"].size(), 1u);
  EXPECT_EQ(k["uyarilar"][0]["tur"], "vakit");
  EXPECT_EQ(k["uyarilar"][0]["metin"],
            "Bu ilçenin vakitleri henüz indirilmedi. İnternete bağlanınca kendiliğinden "
            "indirilecek.");
}

TEST_F(OzetTest, EksikVakitSatiriBos) {
  // One empty time blanks its own row only; the rows after it keep theirs.
  vakitler.ekle(BUGUN, {"05:30", "13:11", "", "18:50", "20:15"});
  Json k = calistir();
  EXPECT_TRUE(satir(k, "Ikindi")["saat"].is_null());
  EXPECT_FALSE(satir(k, "Ikindi")["gecti"].get<bool>());
  EXPECT_EQ(satir(k, "Aksam")["saat"], "18:50");
}

// Switching every prayer off leaves nothing to plan, so calisiyor turns false, but a window that
// has already begun still gets its card.
TEST_F(OzetTest, AcikVakitYokkenSonrakiYokAmaEzanVar) {
  vakitler.olagan(BUGUN);
  cfg["vakitler"] = {
      {"Imsak", false}, {"Ogle", false}, {"Ikindi", false}, {"Aksam", false}, {"Yatsi", false}};
  girdi.simdi = an(BUGUN, 13, 12);
  girdi.aktif = Aktif{"Ogle",
                      "Öğle",
                      an(BUGUN, 13, 11),
                      an(BUGUN, 13, 10),
                      an(BUGUN, 13, 17),
                      medya::Mod::duraklat};
  Json k = calistir();
  EXPECT_TRUE(k["sonraki"].is_null());
  EXPECT_FALSE(k["calisiyor"].get<bool>());
  EXPECT_TRUE(k["ezan"].is_object());
  // The row of the window in force is still marked by the window itself.
  EXPECT_EQ(isaretliler(k), std::vector<std::string>{"Ogle"});
}

struct KalanDurumu {
  // Becomes part of the test's name through the generator passed below, so it has to be unique and
  // made of letters, digits and underscores.
  const char* ad;
  int once_dk;
  int sa, dk, sn;
  const char* kalan;
  // Near the edges a range is enough. Where both bounds are 0.02 the value must be exactly that,
  // the floor shown when no progress can be measured yet.
  double ilerleme_alt, ilerleme_ust;  // inclusive bounds
};

class KalanTest : public OzetTest, public ::testing::WithParamInterface<KalanDurumu> {};

TEST_P(KalanTest, KalanVeIlerleme) {
  const auto& d = GetParam();
  vakitler.olagan(DUN);
  vakitler.olagan(BUGUN);
  // Moves the window's start, and with it the moment the text turns to the one for now: with 1
  // that is 13:10, while with 0 it has not come at 13:10:30.
  cfg["once_dk"] = d.once_dk;
  girdi.simdi = an(BUGUN, d.sa, d.dk, d.sn);
  Json k = calistir();
  ASSERT_TRUE(k["sonraki"].is_object());
  EXPECT_EQ(k["sonraki"]["ad"], "Öğle");
  EXPECT_EQ(k["sonraki"]["kalan"], d.kalan);
  double ilerleme = k["sonraki"]["ilerleme"];
  EXPECT_GE(ilerleme, d.ilerleme_alt);
  EXPECT_LE(ilerleme, d.ilerleme_ust);
}

// Ogle at 13:11; the previous enabled time is yesterday's Yatsi at 20:15 (Imsak is off).
INSTANTIATE_TEST_SUITE_P(
    Durumlar, KalanTest,
    ::testing::Values(
        // 11:27 is 104 minutes before 13:11; progress 15h12m of 16h56m.
        KalanDurumu{"bir_saat_kirk_dort", 1, 11, 27, 0, "1 sa 44 dk sonra", 912.0 / 1016 - 1e-9,
                    912.0 / 1016 + 1e-9},
        // once_dk 0: 30 seconds before the prayer the window has not begun yet.
        KalanDurumu{"birazdan", 0, 13, 10, 30, "birazdan", 0.9, 1.0},
        KalanDurumu{"pencere_basinda", 1, 13, 10, 0, "Şu an", 0.9, 1.0},
        // After the prayer time inside the window the previous time is the prayer itself.
        KalanDurumu{"vakitten_sonra", 1, 13, 14, 0, "Şu an", 0.02, 0.02}),
    [](const auto& info) { return std::string{info.param.ad}; });

TEST_F(OzetTest, GununIlkVaktiOncekiGundenSayilir) {
  vakitler.olagan(DUN);
  vakitler.olagan(BUGUN);
  girdi.simdi = an(BUGUN, 3, 0);
  Json k = calistir();
  // Imsak is off, so the next window is Ogle and the previous time yesterday's 20:15.
  EXPECT_EQ(k["sonraki"]["ad"], "Öğle");
  // From 20:15 to 03:00 is 6 hours 45 minutes, or 405 of the 1016 minutes up to 13:11, about 0.40.
  EXPECT_DOUBLE_EQ(k["sonraki"]["ilerleme"].get<double>(), (6 * 60 + 45) / 1016.0);

  // Without yesterday there is no earlier enabled time to measure from, so progress drops to its
  // floor instead of failing.
  vakitler.sil(DUN);
  EXPECT_DOUBLE_EQ(calistir()["sonraki"]["ilerleme"].get<double>(), 0.02);
}

TEST_F(OzetTest, IlerlemeIkiVakitArasinda) {
  vakitler.olagan(BUGUN);
  girdi.simdi = an(BUGUN, 15, 0);  // Ogle's window is over; Ikindi at 16:20
  Json k = calistir();
  EXPECT_EQ(k["sonraki"]["ad"], "İkindi");
  EXPECT_EQ(k["sonraki"]["kalan"], "1 sa 20 dk sonra");
  // Measured between prayer times, not windows: 13:11 to 15:00 is 109 minutes of the 189 up to
  // 16:20.
  EXPECT_DOUBLE_EQ(k["sonraki"]["ilerleme"].get<double>(), 109.0 / 189.0);
  EXPECT_EQ(isaretliler(k), std::vector<std::string>{"Ikindi"});
}

// Yesterday's last prayer at 23:50 plus 30 minutes keeps the window open until 00:20. At 00:05 it
// is the one in force, but today's Yatsi row is another prayer and must not be marked on the
// strength of the shared code.
TEST_F(OzetTest, GeceYarisiniAsanPencereSatirIsaretlemez) {
  vakitler.ekle(DUN, {"05:30", "13:11", "16:20", "18:50", "23:50"});
  vakitler.olagan(BUGUN);
  cfg["sonra_dk"] = 30;
  girdi.simdi = an(BUGUN, 0, 5);
  girdi.aktif = Aktif{"Yatsi",         "Yatsı",          an(DUN, 23, 50),
                      an(DUN, 23, 49), an(BUGUN, 0, 20), medya::Mod::duraklat};
  Json k = calistir();
  EXPECT_EQ(k["sonraki"]["saat"], "23:50");
  EXPECT_EQ(k["sonraki"]["kalan"], "Şu an");
  EXPECT_TRUE(k["ezan"].is_object());
  EXPECT_TRUE(isaretliler(k).empty());
}

TEST_F(OzetTest, AtlananPencereSonrakineGecer) {
  vakitler.olagan(BUGUN);
  girdi.simdi = an(BUGUN, 13, 12);
  // Names the window by its end, 13:17:00. Without this line Ogle's window would be the current
  // one at 13:12; with it the plan moves on to the next.
  girdi.durum["atlanan_bitis"] = "2026-10-13T13:17:00";
  Json k = calistir();
  EXPECT_EQ(k["sonraki"]["ad"], "İkindi");
  EXPECT_EQ(isaretliler(k), std::vector<std::string>{"Ikindi"});
}

TEST_F(OzetTest, BilgiModaVeKapanisaGore) {
  vakitler.olagan(BUGUN);
  cfg["mod"] = "kis";
  Json k = calistir();
  EXPECT_EQ(k["sonraki"]["bilgi"], "Ses 13:10'da kısılır, 13:17'de açılır");
  EXPECT_TRUE(k["sonraki"]["kis"].get<bool>());
  EXPECT_FALSE(k["program"]["kapali"].get<bool>());

  // The closing outranks the window's own text in either mode, since music that is already off
  // will be neither paused nor lowered.
  girdi.durum["program_kapali"] = true;
  k = calistir();
  EXPECT_EQ(k["sonraki"]["bilgi"], "Kapanış saatindeyiz, müzik kapalı");
  EXPECT_TRUE(k["program"]["kapali"].get<bool>());

  // A disabled program is never closed, whatever the state holds.
  cfg["program_acik"] = false;
  k = calistir();
  EXPECT_EQ(k["sonraki"]["bilgi"], "Ses 13:10'da kısılır, 13:17'de açılır");
  EXPECT_FALSE(k["program"]["kapali"].get<bool>());
}

// An empty ilk_metin means that the first warning's text is not checked, as in the rows without a
// time warning.
struct UyariDurumu {
  int kalan_gun;
  bool izin;
  std::vector<std::string> turler;
  std::string ilk_metin;
};

class UyariTest : public OzetTest, public ::testing::WithParamInterface<UyariDurumu> {};

TEST_P(UyariTest, Uyarilar) {
  const auto& d = GetParam();
  girdi.kalan_gun = d.kalan_gun;
  if (d.izin) girdi.izin_sorunu = "Otomasyon izni verilmedi.";
  Json u = calistir()["uyarilar"];
  std::vector<std::string> turler;
  for (const auto& w : u) turler.push_back(w["tur"]);
  EXPECT_EQ(turler, d.turler);
  if (!d.ilk_metin.empty()) {
    EXPECT_EQ(u[0]["metin"], d.ilk_metin);
  }
  if (d.izin) {
    // The permission warning is last whether or not a time warning precedes it, so it is looked up
    // from the end.
    EXPECT_EQ(u.back()["metin"], "Otomasyon izni verilmedi.");
    EXPECT_EQ(u.back()["eylem"], "otomasyon");
  }
  for (const auto& w : u) {
    if (w["tur"] == "vakit") {
      EXPECT_FALSE(w.contains("eylem"));
    }
  }
}

// The same sentence is spelled out in BugunVakitYokken; a new wording has to reach both.
const std::string INDIRILMEDI =
    "Bu ilçenin vakitleri henüz indirilmedi. İnternete bağlanınca kendiliğinden indirilecek.";

// The rows sit on both sides of the limit: four days left still warn, five do not. Zero has its
// own sentence instead of a count, and the permission warning appears independently of the days.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, UyariTest,
    ::testing::Values(
        UyariDurumu{0, false, {"vakit"}, INDIRILMEDI},
        UyariDurumu{
            1, false, {"vakit"}, "Bilgisayarda sadece 1 günlük vakit var; internete bağlanın."},
        UyariDurumu{
            4, false, {"vakit"}, "Bilgisayarda sadece 4 günlük vakit var; internete bağlanın."},
        UyariDurumu{5, false, {}, ""}, UyariDurumu{40, false, {}, ""},
        UyariDurumu{0, true, {"vakit", "izin"}, INDIRILMEDI},
        UyariDurumu{3,
                    true,
                    {"vakit", "izin"},
                    "Bilgisayarda sadece 3 günlük vakit var; internete bağlanın."},
        UyariDurumu{30, true, {"izin"}, ""}));

// Hand-edited files may hold anything; the record is still built, with the defaults.
TEST_F(OzetTest, TuhafAyarlarDusurmez) {
  vakitler.olagan(BUGUN);
  // One value of each JSON kind, with a number too large for an integer and a negative one, to
  // reach the conversions that could throw or overflow.
  const Json tuhaflar[] = {nullptr,        "metin", 1.5e300, -7, Json::array({1, 2}),
                           Json::object(), true};
  for (const auto& deger : tuhaflar) {
    // Starts again from the defaults, so that each round tests one odd value under the listed keys
    // and nothing left over.
    cfg = VARSAYILAN_AYARLAR;
    for (const char* anahtar : {"once_dk", "sonra_dk", "mod", "vakitler", "ilce_adi", "program",
                                "program_acik", "program_baslat"}) {
      cfg[anahtar] = deger;
    }
    girdi.durum = {{"atlanan_bitis", deger}, {"program_kapali", deger}};
    EXPECT_NO_THROW(calistir()) << deger;
  }
  // Goes further than the loop: the settings as a whole are not an object, and neither is the
  // state. The place is then empty and the program counts as off.
  cfg = nullptr;
  girdi.durum = "bozuk";
  Json k;
  ASSERT_NO_THROW(k = calistir());
  EXPECT_EQ(k["konum"], "");
  EXPECT_EQ(k["program"]["ozet"], "Kapalı");

  // An unreadable once_dk falls back to one minute before the prayer.
  cfg = VARSAYILAN_AYARLAR;
  // The state still holds a plain text from the step above and has to be restored before the next
  // check.
  girdi.durum = VARSAYILAN_DURUM;
  cfg["once_dk"] = "bir";
  // A number written as text is accepted: 13:11 plus 7 minutes gives 13:18.
  cfg["sonra_dk"] = "7";
  EXPECT_EQ(calistir()["sonraki"]["bilgi"], "Müzik 13:10'da durur, 13:18'de devam eder");
}

TEST_F(OzetTest, VakitListesiVerilmezse) {
  // The list is optional. Without it nothing can be planned, but the rows still exist, with null
  // times; satir would throw if one were absent.
  girdi.vakit_listesi = nullptr;
  // Declared ahead of the check because the macro runs its statement in an inner block, where a
  // new variable would end.
  Json k;
  ASSERT_NO_THROW(k = calistir());
  EXPECT_TRUE(k["sonraki"].is_null());
  EXPECT_TRUE(satir(k, "Ogle")["saat"].is_null());
}

}  // namespace
}  // namespace telvaru::test
