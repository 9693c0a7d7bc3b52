// The scheduler thread across the day's edges and the wall clock's jumps: a Yatsı window that runs
// past midnight, a start with a volume left down by the previous run, a computer waking from sleep
// after a whole window, a jump over several volume-program steps, and the clock set back an hour.
#include "destek/cekirdek_duzenek.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace telvaru::test {
namespace {

using namespace std::chrono;

using ZamanlayiciSaatTest = CekirdekDuzenegi;

// A moment `gun` days after TEST_GUNU.
Zaman gunde(int gun, int saat, int dakika, int saniye = 0) {
  return zaman_yap(Gun{local_days{TEST_GUNU} + days{gun}}, saat, dakika, saniye);
}

// Settings with the volume program switched on and the given steps.
Json program_ayarlari(const Json& adimlar) {
  return Json{{"program_acik", true}, {"program_baslat", true}, {"program", adimlar}};
}

TEST_F(ZamanlayiciSaatTest, YatsiPenceresiGeceYarisiniAsar) {
  Json gunler = Json::object();
  for (int i = -2; i <= 3; ++i) {
    gunler[gun_metni(Gun{local_days{TEST_GUNU} + days{i}})] =
        gun_nesnesi("05:50", "13:11", "16:20", "18:50", "23:50");
  }
  kur({.ayarlar = {{"sonra_dk", 30}}, .gunler = gunler});
  arka->cal(SPOTIFY);

  adim(gunde(0, 23, 48, 59));
  EXPECT_FALSE(aktif());

  adim(gunde(0, 23, 49));
  auto a = aktif();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kod, "Yatsi");
  EXPECT_EQ(a->vakit, gunde(0, 23, 50));
  EXPECT_EQ(a->bitis, gunde(1, 0, 20));
  EXPECT_EQ(a->kimlik(), "2026-10-14T00:20:00");
  EXPECT_TRUE(mesaj_var("Yatsı ezanı: müzik durduruluyor, bitiş 00:20."));
  EXPECT_FALSE(arka->caliyor("spotify"));

  // After midnight the window is still yesterday's Yatsı: kept, enforced, shown on the page.
  arka->cal(SPOTIFY);
  adim(gunde(1, 0, 5));
  a = aktif();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->vakit, gunde(0, 23, 50));
  EXPECT_FALSE(arka->caliyor("spotify"));
  Json ezan = c->ozet()["ezan"];
  EXPECT_EQ(ezan["ad"], "Yatsı");
  EXPECT_DOUBLE_EQ(ezan["kalan_sn"].get<double>(), 15 * 60);

  adim(gunde(1, 0, 19, 59));
  EXPECT_TRUE(aktif());

  adim(gunde(1, 0, 20));
  EXPECT_FALSE(aktif());
  EXPECT_TRUE(arka->caliyor("spotify"));
  adim(gunde(1, 0, 21));
  EXPECT_FALSE(aktif());
  EXPECT_EQ(mesaj_sayisi("Yatsı ezanı: müzik durduruluyor, bitiş 00:20."), 1u);
  EXPECT_EQ(mesaj_sayisi("Yatsı ezanı bitti."), 1u);
}

TEST_F(ZamanlayiciSaatTest, KayitliSesHerSeydenOnceGeriGelir) {
  // The previous run crashed with the volume faded to nothing and muted; Öğle's window is in force
  // when the program starts again.
  kur({.ayarlar = {{"mod", "kis"}},
       .durum = Json{{"kayitli_ses", Json::array({0.6, false})}},
       .baslat = false});
  arka->seviye_ver(0.0);
  arka->sessiz_yap(true);
  saat.ayarla(an(13, 12));
  c->baslat();
  ASSERT_TRUE(gecisler.bekle(1)) << "the scheduler did not start";

  // Before the first tick: the saved volume is back and forgotten, in memory and in the file.
  EXPECT_EQ(arka->metinler(), (std::vector<std::string>{"is_parcacigi_basla()", "ses_ayarla(0.6)",
                                                        "sessiz_ayarla(false)"}));
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.6);
  EXPECT_FALSE(arka->sessiz());
  EXPECT_TRUE(c->durum().get("kayitli_ses").is_null());
  EXPECT_TRUE(VeriKlasoru{klasor.yol()}.json_oku("durum.json")["kayitli_ses"].is_null());
  EXPECT_EQ(
      zamanlayici_mesajlari(),
      (std::vector<std::string>{"Telvaru başladı.", "Önceki oturumda kısılan ses geri açıldı."}));

  // Then the window lowers the restored volume and brings it back to it at its end.
  adim(an(13, 12));
  ASSERT_TRUE(aktif());
  EXPECT_TRUE(arka->sessiz());
  adim(an(13, 17));
  EXPECT_FALSE(aktif());
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.6);
  EXPECT_FALSE(arka->sessiz());
}

TEST_F(ZamanlayiciSaatTest, UykudanUyanincaBitmisPencereAcilmaz) {
  // 10:00 50 %, 13:10 30 %, 13:20 70 %; Öğle's window runs from 13:10 to 13:17.
  kur({.ayarlar = program_ayarlari(Json::array({{600, 50}, {790, 30}, {800, 70}}))});
  arka->cal(SPOTIFY);
  adim(an(13, 5));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %50."), 1u);

  // The computer sleeps from 13:05 until 13:30.
  adim(an(13, 30));
  EXPECT_FALSE(aktif());
  EXPECT_FALSE(mesaj_var("Öğle ezanı: müzik durduruluyor, bitiş 13:17."));
  EXPECT_EQ(arka->say("duraklat"), 0u);
  EXPECT_TRUE(arka->caliyor("spotify"));
  // Only the step in force is applied, once.
  EXPECT_FALSE(mesaj_var("Ses programı: ses %30."));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %70."), 1u);
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.7);
  adim(an(13, 31));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %70."), 1u);
}

TEST_F(ZamanlayiciSaatTest, UykudaBitenPencereUyanincaKapanir) {
  kur();
  arka->cal(SPOTIFY);
  adim(an(13, 12));
  ASSERT_TRUE(aktif());
  EXPECT_FALSE(arka->caliyor("spotify"));

  // The computer sleeps inside Öğle's window and wakes before İkindi's (16:19 to 16:26).
  adim(an(16, 0));
  EXPECT_FALSE(aktif());
  EXPECT_TRUE(arka->caliyor("spotify"));
  EXPECT_EQ(mesaj_sayisi("Öğle ezanı bitti."), 1u);
  EXPECT_FALSE(mesaj_var("İkindi ezanı: müzik durduruluyor, bitiş 16:26."));
}

TEST_F(ZamanlayiciSaatTest, AtlananAdimlardanYalnizGecerliOlanUygulanir) {
  // 10:00 20 %, 11:00 40 %, 12:00 closing, 13:00 80 % (which starts the music after a closing).
  kur({.ayarlar = program_ayarlari(Json::array({{600, 20}, {660, 40}, {720, 0}, {780, 80}}))});
  arka->cal(SPOTIFY);
  adim(an(10, 30));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %20."), 1u);

  adim(an(13, 30));
  EXPECT_FALSE(mesaj_var("Ses programı: ses %40."));
  EXPECT_FALSE(mesaj_var("Ses programı: kapanış, müzik durduruldu."));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %80."), 1u);
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.8);
  // The closing was slept through, so nothing was paused and nothing is started.
  EXPECT_EQ(arka->say("duraklat"), 0u);
  EXPECT_EQ(arka->say("herhangi_oynat"), 0u);
  EXPECT_TRUE(arka->caliyor("spotify"));
  EXPECT_FALSE(dogru_mu(c->durum().get("program_kapali")));
}

TEST_F(ZamanlayiciSaatTest, AtlayisKapanistaBiterseKapanisUygulanir) {
  kur({.ayarlar = program_ayarlari(Json::array({{600, 20}, {660, 40}, {720, 0}, {780, 80}}))});
  arka->cal(SPOTIFY);
  adim(an(10, 30));
  adim(an(12, 30));
  EXPECT_FALSE(mesaj_var("Ses programı: ses %40."));
  EXPECT_EQ(mesaj_sayisi("Ses programı: kapanış, müzik durduruldu."), 1u);
  EXPECT_FALSE(arka->caliyor("spotify"));
  EXPECT_TRUE(dogru_mu(c->durum().get("program_kapali")));
}

TEST_F(ZamanlayiciSaatTest, SaatGeriAlinincaAcikPencereKapanirVeVaktindeYenidenAcilir) {
  kur();
  arka->cal(SPOTIFY);
  adim(an(13, 12));
  ASSERT_TRUE(aktif());

  // The clock is set back one hour: the window's start lies ahead again.
  adim(an(12, 12));
  EXPECT_FALSE(aktif());
  EXPECT_TRUE(arka->caliyor("spotify"));
  EXPECT_EQ(mesaj_sayisi("Öğle ezanı bitti."), 1u);
  adim(an(12, 13));
  EXPECT_FALSE(aktif());

  adim(an(13, 10));
  ASSERT_TRUE(aktif());
  EXPECT_FALSE(arka->caliyor("spotify"));
  EXPECT_EQ(mesaj_sayisi("Öğle ezanı: müzik durduruluyor, bitiş 13:17."), 2u);
  adim(an(13, 17));
  EXPECT_FALSE(aktif());
  EXPECT_EQ(mesaj_sayisi("Öğle ezanı bitti."), 2u);
}

TEST_F(ZamanlayiciSaatTest, SaatGeriAlinincaTestPenceresiUzamaz) {
  kur();
  adim(an(11, 0));
  ardindan([&] { c->zamanlayici().komut(Komut::test); });
  auto a = aktif();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->test);

  // Five seconds into the test the clock goes back an hour: the test does not last an hour more.
  adim(an(10, 0, 5));
  EXPECT_FALSE(aktif());
  EXPECT_EQ(mesaj_sayisi("Test ezanı bitti."), 1u);
  adim(an(10, 0, 20));
  EXPECT_FALSE(aktif());
}

TEST_F(ZamanlayiciSaatTest, SaatGeriAlinincaProgramBirKezUygulanir) {
  kur({.ayarlar = program_ayarlari(Json::array({{600, 50}, {720, 60}, {780, 70}}))});
  adim(an(13, 20));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %70."), 1u);

  adim(an(12, 20));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %60."), 1u);
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.6);
  adim(an(12, 21));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %60."), 1u);

  adim(an(13, 0));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %70."), 2u);
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.7);
}

}  // namespace
}  // namespace telvaru::test
