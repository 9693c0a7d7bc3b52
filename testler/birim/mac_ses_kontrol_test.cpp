// The sound controller over MacArka with the recording stand-in runner, through whole pause
// windows in pause mode: nothing playing (the master-volume fallback) and Music playing.
#include "telvaru/medya/mac.hpp"
#include "telvaru/medya/ses_kontrol.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/sahte_osa.hpp"

#include <gtest/gtest.h>

namespace telvaru::medya {
namespace {

using test::SahteOsa;

const std::string MAC_SES_DURUMU = "player state";
const std::string SEVIYE_OKU = "return (output volume of (get volume settings)) as text";
const std::string SESSIZ_OKU = "return (output muted of (get volume settings)) as text";

class MacSesKontrolTest : public ::testing::Test {
 protected:
  test::GeciciKlasor klasor;
  Depo durum{"durum.json", Json{{"kayitli_ses", nullptr}}};
  SahteOsa osa;
  std::vector<std::string> kayit;
  int uyku = 0;
  SesKontrol ses{osa.arka(), durum, [this](const std::string& m) { kayit.push_back(m); },
                 [this](double) { ++uyku; }};

  // The log lines and scripts since the last call.
  std::vector<std::string> yeni_kayit() { return std::exchange(kayit, {}); }
  std::vector<std::string> yeni_betikler() {
    auto b = osa.betikler;
    osa.temizle();
    return b;
  }
};

TEST_F(MacSesKontrolTest, HicbirSeyCalmazkenAnaSesKisilirVeGeriGelir) {
  osa.kurallar = {{"", "output volume of", "52"}, {"", "output muted of", "false"}};

  ses.ezan_basla(DURAKLAT, false, 3);
  // The fade's script may run for its 3 seconds plus 20.
  EXPECT_EQ(osa.zamanlar, (std::vector<double>{ZAMAN_ASIMI, ZAMAN_ASIMI, 23, ZAMAN_ASIMI}));
  EXPECT_EQ(yeni_kayit(),
            (std::vector<std::string>{"Duraklatılacak müzik bulunamadı; bilgisayar sesi kısılıyor.",
                                      "Bilgisayar sesi kısıldı."}));
  EXPECT_EQ(yeni_betikler(), (std::vector<std::string>{
                                 SEVIYE_OKU, SESSIZ_OKU,
                                 "repeat with i from 1 to 18\n"
                                 "  set volume output volume (round (52 + (0 - 52) * i / 18))\n"
                                 "  delay 0.167\n"
                                 "end repeat",
                                 "set volume output muted true"}));
  EXPECT_EQ(durum["kayitli_ses"], Json::array({0.52, false}));

  // The output is muted now: a tick only checks it.
  osa.kurallar[1].cikti = "true";
  ses.zorla(false);
  EXPECT_EQ(yeni_betikler(), std::vector<std::string>{SESSIZ_OKU});

  // The user unmutes and starts Music: both are undone on the next tick.
  osa.kurallar[1].cikti = "false";
  osa.calisan = {"Music"};
  osa.kurallar.push_back({"Music", MAC_SES_DURUMU, "playing"});
  ses.zorla(false);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Duraklatıldı: Müzik"});
  EXPECT_EQ(yeni_betikler(),
            (std::vector<std::string>{
                korumali_betik("Music", "return (player state as text)", "kapali"),
                korumali_betik("Music", "pause"), SESSIZ_OKU, "set volume output muted true"}));

  ses.ezan_bitti(3);
  EXPECT_EQ(yeni_kayit(), (std::vector<std::string>{"Kaldığı yerden devam ediyor: Müzik",
                                                    "Bilgisayar sesi geri açıldı (%52)."}));
  EXPECT_EQ(yeni_betikler(),
            (std::vector<std::string>{korumali_betik("Music", "play"), "set volume output volume 0",
                                      "set volume output muted false",
                                      "repeat with i from 1 to 18\n"
                                      "  set volume output volume (round (0 + (52 - 0) * i / 18))\n"
                                      "  delay 0.167\n"
                                      "end repeat"}));
  EXPECT_EQ(durum["kayitli_ses"], nullptr);
  EXPECT_FALSE(ses.aktif());
  EXPECT_FALSE(osa.hitap_eden_var("Spotify"));
  // The fades wait inside their script, not with the controller's sleep.
  EXPECT_EQ(uyku, 0);
}

TEST_F(MacSesKontrolTest, MuzikCalarkenYalnizcaMuzikDuraklatilir) {
  osa.calisan = {"Music"};
  osa.kurallar = {{"Music", MAC_SES_DURUMU, "playing"}};
  const std::string muzik_durumu =
      korumali_betik("Music", "return (player state as text)", "kapali");

  ses.ezan_basla(DURAKLAT, false, 3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Duraklatıldı: Müzik"});
  EXPECT_EQ(yeni_betikler(),
            (std::vector<std::string>{muzik_durumu, korumali_betik("Music", "pause")}));
  ASSERT_EQ(ses.duraklatilan().size(), 1u);
  EXPECT_EQ(ses.duraklatilan()[0].ad, "Müzik");
  EXPECT_FALSE(ses.ana_ses().has_value());

  // Paused: the tick only asks.
  osa.kurallar[0].cikti = "paused";
  ses.zorla(false);
  EXPECT_EQ(yeni_betikler(), std::vector<std::string>{muzik_durumu});

  // Resumed by the user: paused again, without a second log line.
  osa.kurallar[0].cikti = "playing";
  ses.zorla(false);
  EXPECT_EQ(yeni_betikler(),
            (std::vector<std::string>{muzik_durumu, korumali_betik("Music", "pause")}));
  EXPECT_TRUE(yeni_kayit().empty());

  ses.ezan_bitti(3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Kaldığı yerden devam ediyor: Müzik"});
  EXPECT_EQ(yeni_betikler(), std::vector<std::string>{korumali_betik("Music", "play")});
  EXPECT_EQ(durum["kayitli_ses"], nullptr);
  EXPECT_FALSE(osa.hitap_eden_var("Spotify"));
  EXPECT_FALSE(ses.aktif());
}

TEST_F(MacSesKontrolTest, IzinReddindeAnaSesKisilir) {
  // Spotify runs but consent is refused: the backend cannot tell what plays, so the master
  // volume goes down, and the notice for the page names Spotify.
  osa.calisan = {"Spotify"};
  osa.kurallar = {{"Spotify", "", "execution error: Not authorized (-1743)", true},
                  {"", "output volume of", "40"},
                  {"", "output muted of", "false"}};
  ses.ezan_basla(DURAKLAT, true, 0);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Bilgisayar sesi kısıldı."});
  EXPECT_EQ(durum["kayitli_ses"], Json::array({0.4, false}));
  ASSERT_TRUE(ses.arka().izin_sorunu().has_value());
  EXPECT_NE(ses.arka().izin_sorunu()->find("Spotify"), std::string::npos);
  ses.ezan_bitti(0);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Bilgisayar sesi geri açıldı (%40)."});
}

}  // namespace
}  // namespace telvaru::medya
