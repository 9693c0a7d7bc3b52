// Tests of the status record's window in force (remaining time, share, player card) and of its
// daily volume program texts.
#include "birim/ozet_duzeni.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace telvaru::test {
namespace {

using namespace std::chrono;

// Two minutes into a window from 13:10 to 13:17 around the 13:11 prayer, each text and number of
// the card is checked, then the moment the window ends.
TEST_F(OzetTest, EzanPencereSuruyor) {
  vakitler.olagan(BUGUN);
  girdi.simdi = an(BUGUN, 13, 12);
  girdi.aktif = Aktif{"Ogle",
                      "Öğle",
                      an(BUGUN, 13, 11),
                      an(BUGUN, 13, 10),
                      an(BUGUN, 13, 17),
                      medya::Mod::duraklat};
  girdi.medya.adlar = {"Music", "Spotify"};
  Json k = calistir();
  // Refers into k, so the record has to stay in its own variable while e is used.
  const Json& e = k["ezan"];
  // The window is identified by its end time, in the same form that the state's atlanan_bitis uses
  // for a skipped window.
  EXPECT_EQ(e["kimlik"], "2026-10-13T13:17:00");
  EXPECT_EQ(e["ad"], "Öğle");
  EXPECT_FALSE(e["test"].get<bool>());
  EXPECT_DOUBLE_EQ(e["kalan_sn"].get<double>(), 300.0);
  // The share is what remains, not what has passed: 13:12 to 13:17 is 300 seconds of the 420
  // between 13:10 and 13:17, about 0.71.
  EXPECT_DOUBLE_EQ(e["oran"].get<double>(), 300.0 / 420.0);
  EXPECT_EQ(e["baslik"], "Müzik durduruldu");
  EXPECT_EQ(e["alt"], "13:17'de kaldığı yerden devam edecek");
  EXPECT_EQ(e["kart"], "Music, Spotify");
  EXPECT_EQ(e["kart_alt"], "Duraklatıldı · tekrar açılırsa yine durur");
  EXPECT_EQ(k["sonraki"]["kalan"], "Şu an");
  EXPECT_EQ(isaretliler(k), std::vector<std::string>{"Ogle"});

  // Between the window's end and the scheduler's next tick the record still exists.
  girdi.simdi = an(BUGUN, 13, 17);
  // The end is exclusive: at exactly 13:17 the card is gone although girdi.aktif is still set.
  EXPECT_TRUE(calistir()["ezan"].is_null());
}

TEST_F(OzetTest, TestPenceresiOrani) {
  // The quarter second shows that fractions are dropped from the identity, which reads 10:00:15,
  // yet do not disturb the share.
  const Zaman t = an(BUGUN, 10, 0, 0) + milliseconds{250};
  girdi.aktif = Aktif{"Test", "Test", t, t, t + seconds{15}, medya::Mod::duraklat, true};
  vakitler.olagan(BUGUN);
  // Start, middle and end of a 15 second window: the share is 1.0, then 9 / 15 = 0.6, and at 15
  // there is no card left.
  for (int sn : {0, 6, 15}) {
    girdi.simdi = t + seconds{sn};
    Json k = calistir();
    if (sn == 15) {
      EXPECT_TRUE(k["ezan"].is_null());
      continue;
    }
    ASSERT_TRUE(k["ezan"].is_object()) << sn;
    EXPECT_EQ(k["ezan"]["ad"], "Test");
    EXPECT_TRUE(k["ezan"]["test"].get<bool>());
    EXPECT_EQ(k["ezan"]["kimlik"], "2026-10-13T10:00:15");
    EXPECT_DOUBLE_EQ(k["ezan"]["oran"].get<double>(), (15 - sn) / 15.0);
    // Only the planned Ogle row is marked, never by the test.
    EXPECT_EQ(isaretliler(k), std::vector<std::string>{"Ogle"});
  }
}

// The window starts and ends at the same moment, five seconds from now. Its length of zero cannot
// serve as a divisor, so the share is expected to be full, while the remaining time still counts
// to the end.
TEST_F(OzetTest, EzanSifirUzunluktaPencere) {
  const Zaman t = an(BUGUN, 10, 0);
  girdi.aktif =
      Aktif{"Test", "Test", t, t + seconds{5}, t + seconds{5}, medya::Mod::duraklat, true};
  girdi.simdi = t;
  // Takes a copy, because calistir returns a temporary and a reference into it would dangle after
  // this line.
  Json e = calistir()["ezan"];
  EXPECT_DOUBLE_EQ(e["kalan_sn"].get<double>(), 5.0);
  EXPECT_DOUBLE_EQ(e["oran"].get<double>(), 1.0);
}

// The heading and its second line follow the mode. The card follows the player names first, and
// only without names the mode and ses_kisik.
struct KartDurumu {
  medya::Mod mod;
  std::vector<std::string> adlar;
  bool ses_kisik;
  const char* kart;
  const char* kart_alt;
  const char* baslik;
  const char* alt;
};

class KartTest : public OzetTest, public ::testing::WithParamInterface<KartDurumu> {};

TEST_P(KartTest, KartMetinleri) {
  const auto& d = GetParam();
  girdi.simdi = an(BUGUN, 13, 12);
  // The end at 13:17 is written into DEVAM and ACILACAK, so the three have to change together.
  girdi.aktif =
      Aktif{"Ogle", "Öğle", an(BUGUN, 13, 11), an(BUGUN, 13, 10), an(BUGUN, 13, 17), d.mod};
  girdi.medya = MedyaOzet{d.adlar, d.ses_kisik};
  Json e = calistir()["ezan"];
  EXPECT_EQ(e["kart"], d.kart);
  EXPECT_EQ(e["kart_alt"], d.kart_alt);
  EXPECT_EQ(e["baslik"], d.baslik);
  EXPECT_EQ(e["alt"], d.alt);
  // Follows the mode alone: a window that pauses stays false here even when the volume was lowered
  // for want of a player.
  EXPECT_EQ(e["kis"].get<bool>(), d.mod == medya::Mod::kis);
}

constexpr const char* DURAKLATILDI = "Duraklatıldı · tekrar açılırsa yine durur";
constexpr const char* KART_KISILDI = "Kısıldı · ezan bitince açılır";
constexpr const char* DEVAM = "13:17'de kaldığı yerden devam edecek";
constexpr const char* ACILACAK = "13:17'de ses geri açılacak";

// Named players win in both modes, so the last row shows the paused text under a lowered-volume
// heading. Without names the card speaks of the computer's sound if the mode is kis or the volume
// is lowered, and of music otherwise.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, KartTest,
    ::testing::Values(
        KartDurumu{
            medya::Mod::duraklat, {}, false, "Müzik", DURAKLATILDI, "Müzik durduruldu", DEVAM},
        // No player found, the volume lowered instead.
        KartDurumu{medya::Mod::duraklat,
                   {},
                   true,
                   "Bilgisayar sesi",
                   KART_KISILDI,
                   "Müzik durduruldu",
                   DEVAM},
        KartDurumu{medya::Mod::duraklat,
                   {"Spotify"},
                   true,
                   "Spotify",
                   DURAKLATILDI,
                   "Müzik durduruldu",
                   DEVAM},
        KartDurumu{
            medya::Mod::kis, {}, false, "Bilgisayar sesi", KART_KISILDI, "Ses kısıldı", ACILACAK},
        KartDurumu{medya::Mod::kis,
                   {"Music", "Spotify"},
                   true,
                   "Music, Spotify",
                   DURAKLATILDI,
                   "Ses kısıldı",
                   ACILACAK}));

TEST_F(OzetTest, ProgramVarsayilan) {
  girdi.simdi = an(BUGUN, 8, 0);
  Json p = calistir()["program"];
  EXPECT_TRUE(p["acik"].get<bool>());
  EXPECT_TRUE(p["baslat"].get<bool>());
  EXPECT_EQ(p["adimlar"], VARSAYILAN_PROGRAM);
  EXPECT_EQ(p["gecerli_dk"], 450);
  EXPECT_EQ(p["simdi_dk"], 480);
  // Lists the steps that start the music again: those that follow a closing. Here that is only
  // 450, or 07:30, the first step after the 23:15 closing.
  EXPECT_EQ(p["baslatanlar"], Json::array({450}));
  EXPECT_EQ(p["ozet"], "Şu an %20 · 08:30 → %40");
  EXPECT_EQ(p["alt"], "Şu an %20 · sonraki 08:30");
  EXPECT_FALSE(p["kapali"].get<bool>());
  EXPECT_EQ(p["baslat_alt"], "Kapanıştan sonraki ilk saatte (07:30)");

  // At night the closing is in force and the next step is tomorrow morning's.
  girdi.simdi = an(BUGUN, 23, 20);
  p = calistir()["program"];
  // 1395 is 23:15, the closing step in force at 23:20. The search for the next step wraps past
  // midnight to 07:30.
  EXPECT_EQ(p["gecerli_dk"], 1395);
  EXPECT_EQ(p["ozet"], "Şu an kapanış · 07:30 → %20");
  EXPECT_EQ(p["alt"], "Şu an kapanış · sonraki 07:30");
  girdi.simdi = an(BUGUN, 23, 5);
  EXPECT_EQ(calistir()["program"]["ozet"], "Şu an %10 · 23:15 → kapanış");
}

TEST_F(OzetTest, ProgramKapaliVeAdimsiz) {
  cfg["program_acik"] = false;
  Json p = calistir()["program"];
  EXPECT_FALSE(p["acik"].get<bool>());
  EXPECT_EQ(p["ozet"], "Kapalı");
  EXPECT_EQ(p["alt"], "Kapalı · ses elle ayarlanır");
  // At the fixture's 10:00 the step in force is the one at 540, or 09:00.
  EXPECT_EQ(p["gecerli_dk"], 540);  // steps are still described

  // The program has to be on again here, because the text for a disabled program would hide the
  // one for an empty list.
  cfg["program_acik"] = true;
  cfg["program"] = Json::array();
  p = calistir()["program"];
  EXPECT_EQ(p["ozet"], "Saat yok");
  EXPECT_EQ(p["alt"], "Programda saat yok");
  EXPECT_TRUE(p["gecerli_dk"].is_null());
  EXPECT_EQ(p["adimlar"], Json::array());
  EXPECT_EQ(p["baslatanlar"], Json::array());
  EXPECT_EQ(p["simdi_dk"], 600);
  EXPECT_EQ(p["baslat_alt"], "Programa bir kapanış (%0) ekleyince çalışır");
}

TEST_F(OzetTest, ProgramBaslatKapaliBaslatanlariBosaltir) {
  cfg["program_baslat"] = false;
  Json p = calistir()["program"];
  EXPECT_FALSE(p["baslat"].get<bool>());
  // Turning the start off empties the list but not the explanation, which still names the time
  // that would apply.
  EXPECT_EQ(p["baslatanlar"], Json::array());
  EXPECT_EQ(p["baslat_alt"], "Kapanıştan sonraki ilk saatte (07:30)");
}

TEST_F(OzetTest, ProgramHamHaliNormallesir) {
  // Minutes and levels may be numeric strings. Minute 1440 lies past the day's last, 1439, and is
  // dropped, as are the entries that are not pairs. Of the two steps at 600 the later wins, its 52
  // becoming 50, and a level of 2 becomes 0, which is a closing. The result is sorted by minute.
  cfg["program"] = Json::parse(R"([[600, 33], ["480", "0"], [1440, 50], [100], 7,
                                         [600, 52], [1200, 2]])");
  Json p = calistir()["program"];  // 10:00
  EXPECT_EQ(p["adimlar"], Json::parse("[[480, 0], [600, 50], [1200, 0]]"));
  EXPECT_EQ(p["gecerli_dk"], 600);
  // 600 follows the closing at 480. The step at 480 follows the one at 1200 across midnight, but
  // is itself a closing and so starts nothing.
  EXPECT_EQ(p["baslatanlar"], Json::array({600}));
  EXPECT_EQ(p["ozet"], "Şu an %50 · 20:00 → kapanış");
  EXPECT_EQ(p["baslat_alt"], "Kapanıştan sonraki ilk saatte (10:00)");
}

}  // namespace
}  // namespace telvaru::test
