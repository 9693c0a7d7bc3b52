// The scheduler thread driven by hand through pause windows: opening, enforcing and closing at the
// prayer times of the store, settings and times that change during a window, the early continue
// and its skip identity, the test window, closing hours and overlapping windows.
#include "destek/cekirdek_duzenek.hpp"

#include <gtest/gtest.h>

namespace telvaru::test {
namespace {

using ZamanlayiciTest = CekirdekDuzenegi;

// The defaults give Öğle at 13:11 a window from one minute before to six minutes after, 13:10 to
// 13:17. The ticks sit one second before and exactly on each edge, because the start belongs to
// the window and the end does not.
TEST_F(ZamanlayiciTest, OgleBaslangictaAcilirBitisteKapanir) {
  kur();
  arka->cal(SPOTIFY);

  adim(an(13, 9, 59));
  EXPECT_FALSE(aktif());
  EXPECT_EQ(arka->say("duraklat"), 0u);

  adim(an(13, 10, 0));
  auto a = aktif();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kod, "Ogle");
  EXPECT_EQ(a->ad, "Öğle");
  EXPECT_EQ(a->vakit, an(13, 11));
  EXPECT_EQ(a->baslangic, an(13, 10));
  EXPECT_EQ(a->bitis, an(13, 17));
  EXPECT_EQ(a->mod, medya::Mod::duraklat);
  EXPECT_FALSE(a->test);
  // The identity is the window's end moment, the same text that an early continue stores in
  // atlanan_bitis.
  EXPECT_EQ(a->kimlik(), "2026-10-13T13:17:00");
  EXPECT_TRUE(mesaj_var("Öğle ezanı: müzik durduruluyor, bitiş 13:17."));
  EXPECT_FALSE(arka->caliyor("spotify"));
  EXPECT_EQ(c->zamanlayici().aktif_kopya().medya_ozet.adlar, std::vector<std::string>{"Spotify"});

  // Someone starts the player again: the next tick pauses it again, without a second line.
  arka->cal(SPOTIFY);
  // One second before the end the window must still be enforced.
  adim(an(13, 16, 59));
  EXPECT_TRUE(aktif());
  EXPECT_FALSE(arka->caliyor("spotify"));
  EXPECT_EQ(mesaj_sayisi("Duraklatıldı: Spotify"), 1u);

  adim(an(13, 17, 0));
  EXPECT_FALSE(aktif());
  EXPECT_TRUE(mesaj_var("Öğle ezanı bitti."));
  EXPECT_TRUE(arka->caliyor("spotify"));
  EXPECT_TRUE(c->zamanlayici().aktif_kopya().medya_ozet.adlar.empty());
  EXPECT_EQ(mesaj_sayisi("Öğle ezanı: müzik durduruluyor, bitiş 13:17."), 1u);
}

// In this mode the volume is muted instead of the players being paused, and the end must bring
// back the level of 0.6 that was set before the window opened.
TEST_F(ZamanlayiciTest, KisModuOzetteSesinKisikOldugunuBildirir) {
  kur({.ayarlar = {{"mod", "kis"}}});
  arka->seviye_ver(0.6);
  adim(an(13, 12));
  EXPECT_TRUE(mesaj_var("Öğle ezanı: ses kısılıyor, bitiş 13:17."));
  EXPECT_TRUE(c->zamanlayici().aktif_kopya().medya_ozet.ses_kisik);
  EXPECT_TRUE(arka->sessiz());
  adim(an(13, 17));
  EXPECT_FALSE(c->zamanlayici().aktif_kopya().medya_ozet.ses_kisik);
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.6);
}

// A settings save while Öğle's window (13:10 to 13:17) is open at 13:12.
struct AyarDegisimi {
  const char* ad;
  Json girdi;
  // False means that the save closes the window; the two times below are then not compared and the
  // table leaves them empty.
  bool acik_kalir;
  Zaman baslangic;
  Zaman bitis;
};

class AyarDegisimiTest : public CekirdekDuzenegi,
                         public ::testing::WithParamInterface<AyarDegisimi> {};

// The clock stays at 13:12 during the save, so every difference comes from the new settings alone.
TEST_P(AyarDegisimiTest, AcikPencereAyarlariIzler) {
  const auto& d = GetParam();
  kur();
  arka->cal(SPOTIFY);
  adim(an(13, 12));
  ASSERT_TRUE(aktif());

  ardindan([&] { c->ayarlar_kaydet(d.girdi); });
  auto a = aktif();
  EXPECT_EQ(a.has_value(), d.acik_kalir);
  EXPECT_EQ(mesaj_var("Öğle ezanı bitti."), !d.acik_kalir);
  if (a) {
    EXPECT_EQ(a->baslangic, d.baslangic);
    EXPECT_EQ(a->bitis, d.bitis);
    EXPECT_EQ(a->mod, medya::Mod::duraklat);  // a new mode applies from the next window on
    // An extended window is not closed and reopened: the player must not be resumed even for a
    // moment in between.
    EXPECT_EQ(arka->say("oynat"), 0u);
  } else {
    EXPECT_TRUE(arka->caliyor("spotify"));
  }
}

// Öğle is at 13:11, so sonra_dk 10 moves the end to 13:21. A new once_dk alone leaves the end, and
// so the identity, unchanged, and the start stays at 13:10; together with a new end the start
// becomes 13:06. With sonra_dk 1 the end is 13:12, which is now, so the window closes at once.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, AyarDegisimiTest,
    ::testing::Values(
        AyarDegisimi{"SonrasiUzar", {{"sonra_dk", 10}}, true, an(13, 10), an(13, 21)},
        AyarDegisimi{"YalnizOnceBaslangiciKorur", {{"once_dk", 5}}, true, an(13, 10), an(13, 17)},
        AyarDegisimi{
            "IkisiDeKayar", {{"once_dk", 5}, {"sonra_dk", 10}}, true, an(13, 6), an(13, 21)},
        AyarDegisimi{"YeniMod", {{"mod", "kis"}}, true, an(13, 10), an(13, 17)},
        AyarDegisimi{"KisalanSonrasiBitirir", {{"sonra_dk", 1}}, false, {}, {}},
        AyarDegisimi{"VakitKapanincaBiter", {{"vakitler", {{"Ogle", false}}}}, false, {}, {}}),
    [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

TEST_F(ZamanlayiciTest, YalnizSpotifySonrakiZorlamadaGecerliOlur) {
  kur();
  adim(an(13, 12));
  ASSERT_TRUE(aktif());
  ardindan([&] { c->ayarlar_kaydet({{"sadece_spotify", true}}); });
  auto cagrilar = arka->cagrilar("calanlar");
  // The last call is the one that counts, since the tick at 13:12 came before the setting was
  // saved.
  ASSERT_FALSE(cagrilar.empty());
  EXPECT_EQ(cagrilar.back().arg, Json(true));
}

// The cache for the second district has Öğle at 13:12 instead of 13:11, so the window end moves
// from 13:17 to 13:18. The save must find the new times, close the old window and open the new one
// without the clock moving.
TEST_F(ZamanlayiciTest, YeniVakitlerEskiPencereyiKapatipYenisiniTekTiktaAcar) {
  vakit_onbellegi_yaz(klasor.yol(), "9542", test_gunleri("13:12"));
  kur();
  arka->cal(SPOTIFY);
  adim(an(13, 12));
  ASSERT_TRUE(aktif());

  bool degisti = false;
  ardindan([&] { degisti = c->ayarlar_kaydet({{"ilce_id", "9542"}}); });
  EXPECT_TRUE(degisti);
  auto a = aktif();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->vakit, an(13, 12));
  EXPECT_EQ(a->bitis, an(13, 18));
  // An end line is written only when no other window takes over in the same tick.
  EXPECT_FALSE(mesaj_var("Öğle ezanı bitti."));
  EXPECT_TRUE(mesaj_var("Öğle ezanı: müzik durduruluyor, bitiş 13:18."));
  EXPECT_EQ(arka->say("oynat"), 1u);  // resumed by the old window's end, paused again
  EXPECT_FALSE(arka->caliyor("spotify"));
}

// Continuing early must not be undone by the next tick, which still falls between 13:10 and 13:17.
// The stored end marks that window as skipped, and the mark stops matching as soon as the end
// changes.
TEST_F(ZamanlayiciTest, DevamPencereyiBitisiDegisenedekAtlar) {
  kur();
  arka->cal(SPOTIFY);
  adim(an(13, 12));
  ASSERT_TRUE(aktif());

  ardindan([&] { c->zamanlayici().komut(Komut::devam); });
  EXPECT_FALSE(aktif());
  EXPECT_TRUE(arka->caliyor("spotify"));
  EXPECT_TRUE(mesaj_var("Öğle ezanı için müzik erken devam ettirildi."));
  EXPECT_FALSE(mesaj_var("Öğle ezanı bitti."));
  EXPECT_EQ(c->durum().get("atlanan_bitis"), "2026-10-13T13:17:00");

  adim(an(13, 13));
  EXPECT_FALSE(aktif());

  // A longer sonra_dk gives the window a new end, hence a new identity: it opens again.
  ardindan([&] { c->ayarlar_kaydet({{"sonra_dk", 8}}); });
  auto a = aktif();
  ASSERT_TRUE(a);
  // Öğle at 13:11 plus eight minutes gives 13:19, which no longer equals the skipped 13:17.
  EXPECT_EQ(a->bitis, an(13, 19));

  // Without a window "devam" does nothing.
  adim(an(13, 19));
  EXPECT_FALSE(aktif());
  // Counting the lines before and after catches a message of any wording.
  auto once = zamanlayici_mesajlari().size();
  ardindan([&] { c->zamanlayici().komut(Komut::devam); });
  EXPECT_EQ(zamanlayici_mesajlari().size(), once);
}

// The test window starts at the current moment and lasts 15 seconds, replacing the open prayer
// window. Its line names 13:12 as the end because messages leave out the seconds.
TEST_F(ZamanlayiciTest, EzanPenceresindeTestVeOnBesSaniyeSonrasi) {
  kur();
  arka->cal(SPOTIFY);
  adim(an(13, 12));
  ASSERT_TRUE(aktif());

  ardindan([&] { c->zamanlayici().komut(Komut::test); });
  auto a = aktif();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->test);
  EXPECT_EQ(a->kod, "Test");
  EXPECT_EQ(a->ad, "Test");
  EXPECT_EQ(a->vakit, an(13, 12));
  EXPECT_EQ(a->baslangic, an(13, 12));
  EXPECT_EQ(a->bitis, an(13, 12, 15));
  EXPECT_TRUE(mesaj_var("Test ezanı: müzik durduruluyor, bitiş 13:12."));
  EXPECT_EQ(arka->say("oynat"), 1u);       // the prayer window's end resumed the player
  EXPECT_FALSE(arka->caliyor("spotify"));  // and the test paused it again

  adim(an(13, 12, 14));
  ASSERT_TRUE(aktif());
  EXPECT_TRUE(aktif()->test);

  // The prayer window still has almost five minutes left, so it opens again in the tick that ends
  // the test. That gives a second opening line and no end line for the test.
  adim(an(13, 12, 15));
  a = aktif();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kod, "Ogle");
  EXPECT_FALSE(mesaj_var("Test ezanı bitti."));
  EXPECT_EQ(mesaj_sayisi("Öğle ezanı: müzik durduruluyor, bitiş 13:17."), 2u);
}

// Continuing out of a test must leave atlanan_bitis null, so that no prayer window is skipped
// because of it.
TEST_F(ZamanlayiciTest, TestteDevamKimlikSaklamazEzanGeriGelir) {
  kur();
  adim(an(13, 12));
  ardindan([&] { c->zamanlayici().komut(Komut::test); });
  ASSERT_TRUE(aktif() && aktif()->test);

  ardindan([&] { c->zamanlayici().komut(Komut::devam); });
  EXPECT_TRUE(mesaj_var("Test ezanı için müzik erken devam ettirildi."));
  EXPECT_TRUE(c->durum().get("atlanan_bitis").is_null());
  auto a = aktif();
  ASSERT_TRUE(a);  // the tick right after the command opened the prayer window again
  EXPECT_EQ(a->kod, "Ogle");
}

// The program's single step is minute 0 with volume 0, a closing from midnight on, and every
// prayer time is off. A test asked for by the user must open regardless of both.
TEST_F(ZamanlayiciTest, TestKapanisSaatindeVeTumVakitlerKapaliykenCalisir) {
  Json kapali_vakitler = Json::object();
  for (auto kod : KODLAR) kapali_vakitler[std::string{kod}] = false;
  kur({.ayarlar = {{"vakitler", kapali_vakitler},
                   {"program_acik", true},
                   {"program", Json::array({Json::array({0, 0})})}}});
  adim(an(3, 0));
  ASSERT_TRUE(dogru_mu(c->durum().get("program_kapali")));

  ardindan([&] { c->zamanlayici().komut(Komut::test); });
  ASSERT_TRUE(aktif());
  EXPECT_TRUE(mesaj_var("Test ezanı: müzik durduruluyor, bitiş 03:00."));

  adim(an(3, 0, 15));
  EXPECT_FALSE(aktif());
  // No window follows this test, so its end line does appear.
  EXPECT_TRUE(mesaj_var("Test ezanı bitti."));
}

// Minutes 780 and 795 are 13:00 and 13:15, so Öğle's window begins at 13:10 inside the closing
// hours. It is stored as skipped, which keeps it shut from 13:15 to 13:17 although the music may
// play again.
TEST_F(ZamanlayiciTest, KapanisSaatindeBaslayanPencereAtlanmisKalir) {
  kur({.ayarlar = {{"program_acik", true},
                   {"program", Json::array({Json::array({780, 0}), Json::array({795, 50})})}}});
  arka->cal(SPOTIFY);
  adim(an(13, 5));
  EXPECT_TRUE(mesaj_var("Ses programı: kapanış, müzik durduruldu."));

  adim(an(13, 10));
  EXPECT_FALSE(aktif());
  EXPECT_EQ(c->durum().get("atlanan_bitis"), "2026-10-13T13:17:00");
  EXPECT_TRUE(mesaj_var("Öğle ezanı kapanış saatinde; müzik zaten kapalı."));

  // This extra tick inside the closing hours would repeat the skip line if it were written on each
  // tick.
  adim(an(13, 11));
  adim(an(13, 15));  // the 50 % step ends the closing hours
  EXPECT_TRUE(mesaj_var("Ses programı: ses %50."));
  adim(an(13, 16, 59));
  EXPECT_FALSE(aktif());
  EXPECT_EQ(mesaj_sayisi("Öğle ezanı kapanış saatinde; müzik zaten kapalı."), 1u);
  EXPECT_FALSE(mesaj_var("Öğle ezanı: müzik durduruluyor, bitiş 13:17."));
}

// Minute 792 is 13:12, two minutes after the window opened. A closing skips only windows that have
// not opened yet.
TEST_F(ZamanlayiciTest, AcikPencereSirasindakiKapanisOnuAcikBirakir) {
  kur({.ayarlar = {{"program_acik", true},
                   {"program", Json::array({Json::array({600, 50}), Json::array({792, 0})})}}});
  adim(an(13, 10));
  ASSERT_TRUE(aktif());
  adim(an(13, 12));
  EXPECT_TRUE(mesaj_var("Ses programı: kapanış, müzik durduruldu."));
  EXPECT_TRUE(aktif());
}

// With once_dk 5, Öğle's window runs from 13:06 to 13:17 and İkindi's from 13:15 to 13:26, so both
// are in force at 13:16.
TEST_F(ZamanlayiciTest, UstUsteBinenPencerelerBitisSatirsizDevreder) {
  kur({.ayarlar = {{"once_dk", 5}}, .gunler = test_gunleri("13:11", "13:20")});
  arka->cal(SPOTIFY);
  adim(an(13, 16));
  ASSERT_TRUE(aktif());
  EXPECT_EQ(aktif()->kod, "Ogle");  // the later window has begun, the earlier one goes first

  // Öğle's end hands over to İkindi in one tick, leaving no moment without a window.
  adim(an(13, 17));
  auto a = aktif();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kod, "Ikindi");
  EXPECT_FALSE(mesaj_var("Öğle ezanı bitti."));
  EXPECT_TRUE(mesaj_var("İkindi ezanı: müzik durduruluyor, bitiş 13:26."));
}

TEST_F(ZamanlayiciTest, AyarKomutuHemenTikletir) {
  kur();
  // Setting the clock alone runs no tick; the command has to wake the scheduler.
  saat.ayarla(an(13, 12));
  ardindan([&] { c->zamanlayici().komut(Komut::ayar); });
  EXPECT_TRUE(aktif());
}

}  // namespace
}  // namespace telvaru::test
