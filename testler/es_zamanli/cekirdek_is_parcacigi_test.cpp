// The core's threads around the pause windows: the volume program and its start verifications on
// the steady clock, stopping (during a window, when the scheduler is held, before the start,
// with a download hanging), the network worker's refreshes (made at once on the calling thread
// with the built-in source, never there with a remote one), and the log under many writers.
#include "destek/cekirdek_duzenek.hpp"
#include "telvaru/temel/metin.hpp"
#include "telvaru/vakit/vakit_hesabi.hpp"
#include "telvaru/vakit/yerel_kaynak.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <set>
#include <thread>

namespace telvaru::test {
namespace {

using namespace std::chrono;
using CekirdekTest = CekirdekDuzenegi;

// Started at 10:00 after a night whose 23:15 closing was applied: the first tick applies the
// 09:00 step, which starts the music; the verifications follow at 4 and 8 seconds.
struct Dogrulama {
  const char* ad;
  bool muzik_durur;  // the started music stops by itself before the first verification
  std::size_t dort_saniyede;
  std::size_t sekiz_saniyede;
};

class DogrulamaTest : public CekirdekDuzenegi, public ::testing::WithParamInterface<Dogrulama> {};

TEST_P(DogrulamaTest, GeceKapanisindanSonraBaslatma) {
  const auto& d = GetParam();
  kur({.ayarlar = {{"program_acik", true}, {"program_baslat", true}},
       .durum = Json{{"program_kapali", true}, {"program_son", "2026-10-12T23:15:00"}}});
  arka->baslatilabilir(SPOTIFY);

  adim(an(10, 0));
  EXPECT_TRUE(mesaj_var("Ses programı: ses %100."));
  EXPECT_TRUE(mesaj_var("Müzik başlatıldı."));
  EXPECT_EQ(c->durum().get("program_son"), "2026-10-13T09:00:00");
  EXPECT_EQ(c->durum().get("program_kapali"), false);
  ASSERT_EQ(arka->say("caliyor_mu"), 1u);
  if (d.muzik_durur) arka->durdur("spotify");

  sabit.ilerle(milliseconds{3900});
  adim(an(10, 0, 4));
  EXPECT_EQ(arka->say("caliyor_mu"), 1u);
  sabit.ilerle(milliseconds{100});
  adim(an(10, 0, 4));
  EXPECT_EQ(arka->say("caliyor_mu"), d.dort_saniyede);
  sabit.ilerle(milliseconds{4000});
  adim(an(10, 0, 8));
  EXPECT_EQ(arka->say("caliyor_mu"), d.sekiz_saniyede);
  sabit.ilerle(seconds{30});
  adim(an(10, 0, 38));
  EXPECT_EQ(arka->say("caliyor_mu"), d.sekiz_saniyede);
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %100."), 1u);
}

INSTANTIATE_TEST_SUITE_P(Durumlar, DogrulamaTest,
                         ::testing::Values(Dogrulama{"MuzikCaliyor", false, 2, 2},
                                           Dogrulama{"MuzikDurmus", true, 2, 3}),
                         [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

TEST_F(CekirdekTest, HerAdimBirKezProgramKaydiBirKezZorlar) {
  kur({.ayarlar = {{"program_acik", true}}});
  adim(an(8, 0));
  adim(an(8, 10));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %20."), 1u);
  EXPECT_EQ(arka->cagrilar("ses_ayarla").back().arg, Json(0.2));

  ardindan([&] { c->program_kaydet(VARSAYILAN_PROGRAM, true, true); });
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %20."), 2u);
  adim(an(8, 20));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %20."), 2u);

  adim(an(8, 30));
  EXPECT_EQ(mesaj_sayisi("Ses programı: ses %40."), 1u);

  // A program switched off is not applied, not even by a save.
  ardindan([&] { c->program_kaydet(VARSAYILAN_PROGRAM, false, true); });
  adim(an(9, 0));
  EXPECT_FALSE(mesaj_var("Ses programı: ses %100."));
}

TEST_F(CekirdekTest, PenceredeCikisGeriAlirVeHemenDoner) {
  kur({.ayarlar = {{"mod", "kis"}}});
  arka->seviye_ver(0.6);
  adim(an(13, 12));
  ASSERT_TRUE(aktif());
  ASSERT_TRUE(arka->sessiz());

  auto bas = steady_clock::now();
  c->durdur();
  EXPECT_LT(steady_clock::now() - bas, seconds{5});
  EXPECT_TRUE(c->zamanlayici().bitti());
  EXPECT_FALSE(aktif());
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.6);
  EXPECT_FALSE(arka->sessiz());
  EXPECT_TRUE(c->durum().get("kayitli_ses").is_null());
  auto m = zamanlayici_mesajlari();
  ASSERT_FALSE(m.empty());
  EXPECT_TRUE(mesaj_var("Bilgisayar sesi geri açıldı (%60)."));
  EXPECT_EQ(m.back(), "Telvaru kapandı.");
  EXPECT_EQ(m.front(), "Telvaru başladı.");
}

// The clock's gate holds only the thread it was closed for; any other reader goes through.
TEST(ElSaatiKapisi, YalnizKapatildigiIsParcaciginiTutar) {
  ElSaati saat{an(13, 0)};
  std::promise<void> oku;
  std::atomic<bool> okudu{false};
  std::thread tutulan([&, basla = oku.get_future()]() mutable {
    basla.wait();
    saat.simdi();
    okudu = true;
  });
  saat.kapat(tutulan.get_id());
  oku.set_value();
  auto baska = std::async(std::launch::async, [&] { return saat.simdi(); });
  ASSERT_EQ(baska.wait_for(seconds{30}), std::future_status::ready)
      << "another thread than the held one waited at the gate";
  EXPECT_EQ(baska.get(), an(13, 0));
  EXPECT_EQ(saat.simdi(), an(13, 0)) << "the test's own thread reads through the gate";
  ASSERT_TRUE(saat.okuyucu_bekle(seconds{30})) << "the held thread never reached the gate";
  EXPECT_FALSE(okudu);
  saat.ac();
  tutulan.join();
  EXPECT_TRUE(okudu);
}

TEST_F(CekirdekTest, VazgecilenCikistanSonraPencereAcilmaz) {
  kur();
  ASSERT_TRUE(
      mesaj_bekle("Vakitler indirilemedi (bağlantı kurulamadı). Önbellekte 4 günlük veri var."));
  // The scheduler is held inside a tick, at its reading of the clock, while Öğle is in force; the
  // network worker, which reads the same clock (the times store's day), goes through the gate.
  saat.ayarla(an(13, 12));
  saat.kapat(gecisler.is_parcacigi());
  c->zamanlayici().komut(Komut::ayar);
  ASSERT_TRUE(saat.okuyucu_bekle(seconds{10}));

  auto bas = steady_clock::now();
  c->zamanlayici().cikis(0.3);
  EXPECT_GE(steady_clock::now() - bas, milliseconds{250});
  EXPECT_FALSE(c->zamanlayici().bitti());

  saat.ac();
  auto son = steady_clock::now() + seconds{10};
  while (!c->zamanlayici().bitti() && steady_clock::now() < son) {
    std::this_thread::sleep_for(milliseconds{10});
  }
  EXPECT_TRUE(c->zamanlayici().bitti());
  EXPECT_FALSE(aktif());
  EXPECT_FALSE(mesaj_var("Öğle ezanı: müzik durduruluyor, bitiş 13:17."));
  EXPECT_EQ(zamanlayici_mesajlari().back(), "Telvaru kapandı.");
}

TEST_F(CekirdekTest, HicBaslamamisCekirdegiDurdurmakHemenDoner) {
  kur({.baslat = false});
  auto bas = steady_clock::now();
  c->durdur();
  c.reset();
  EXPECT_LT(steady_clock::now() - bas, seconds{1});
  EXPECT_FALSE(mesaj_var("Telvaru kapandı."));
}

TEST_F(CekirdekTest, DurdurAsiliIndirmeyiIptalEder) {
  tasima->asili_kal(true);
  kur();
  ASSERT_TRUE(tasima->istek_bekle(1, seconds{10}));

  auto bas = steady_clock::now();
  c->durdur();
  EXPECT_LT(steady_clock::now() - bas, seconds{3});
  EXPECT_TRUE(tasima->iptal_edildi());
  EXPECT_TRUE(c->ag().bitmesini_bekle(seconds{0}));
  c.reset();  // both threads are over: destroying the stopped core is safe
  auto m = mesajlar();
  EXPECT_EQ(std::count_if(m.begin(), m.end(),
                          [](const std::string& s) { return s.starts_with("Vakitler"); }),
            0);
}

TEST_F(CekirdekTest, AgIscisiBaslangictaVeIlceDegisinceYeniler) {
  Json gunler = Json::object();
  for (int i = 0; i < 30; ++i) {
    gunler[gun_metni(Gun{local_days{TEST_GUNU} + days{i}})] =
        gun_nesnesi("05:50", "13:11", "16:20", "18:50", "20:10");
  }
  tasima->gunler_ver(gunler);
  kur({.gunler = std::nullopt});

  ASSERT_TRUE(mesaj_bekle("Vakitler güncellendi (30 günlük veri)."));
  EXPECT_TRUE(gecisler.bekle(2)) << "the refresh sends the scheduler \"ayar\"";
  EXPECT_EQ(c->vakitler().kalan_gun(), 30);
  ASSERT_FALSE(tasima->adresler().empty());
  EXPECT_EQ(tasima->adresler().front(), "https://sahte.invalid/api/v1/vakitler/9541");

  tasima->gunler_ver(std::nullopt);
  EXPECT_TRUE(c->ayarlar_kaydet({{"ilce_id", "77"}}));
  EXPECT_EQ(c->vakitler().kalan_gun(), 0);  // the new district has no cache yet
  ASSERT_TRUE(
      mesaj_bekle("Vakitler indirilemedi (bağlantı kurulamadı). Önbellekte 0 günlük veri var."));
  EXPECT_EQ(tasima->adresler().back(), "https://sahte.invalid/api/v1/vakitler/77");
}

// The built-in times source answers in-process: the first status after the start, and after a
// change of district, already has the day's times, as the calculation gives them.
TEST_F(CekirdekTest, YerlesikKaynaktaIlkOzetVakitleriGosterir) {
  kur({.gunler = std::nullopt,
       .sunucu = Sunucu(std::string{YEREL_TABAN},
                        std::make_shared<YerelTasima>([] { return TEST_GUNU; }))});
  auto beklenen = [](int ilce_id) {
    const YerIlce& ilce = *yer_verisi().ilce(ilce_id);
    const GunVakitleri v = vakit_hesapla(TEST_GUNU, ilce.enlem, ilce.boylam);
    return std::vector<std::string>{dakika_saat(v[0]), dakika_saat(v[2]), dakika_saat(v[3]),
                                    dakika_saat(v[4]), dakika_saat(v[5])};
  };
  auto gelen = [&] {
    std::vector<std::string> saatler;
    const Json satirlar = c->ozet()["vakitler"];
    for (const Json& s : satirlar) saatler.push_back(s.value("saat", "?"));
    return saatler;
  };
  EXPECT_EQ(gelen(), beklenen(9541)) << "at start, for the district of the settings";
  EXPECT_TRUE(c->ayarlar_kaydet({{"sehir_id", "500"}, {"ilce_id", "50001"}}));
  EXPECT_EQ(gelen(), beklenen(50001)) << "at once after the change of district";
  EXPECT_TRUE(mesaj_var("Vakitler güncellendi (31 günlük veri).")) << "the worker's own line";
}

// A remote service is asked only by the network worker: neither the start nor a change of
// district waits for it, though it hangs.
TEST_F(CekirdekTest, UzakServisBaslatmayiVeAyarKaydiniBeklettirmez) {
  tasima->asili_kal(true);
  kur({.gunler = std::nullopt, .baslat = false});
  auto f = std::async(std::launch::async, [&] {
    c->baslat();
    EXPECT_TRUE(c->ayarlar_kaydet({{"ilce_id", "77"}}));
  });
  ASSERT_EQ(f.wait_for(seconds{10}), std::future_status::ready)
      << "the start or the save waited for the hanging service";
  f.get();
  EXPECT_TRUE(tasima->istek_bekle(1, seconds{10})) << "the network worker did not ask";
}

// The status record gathers the clock, the stores, the scheduler's pair and the backend's notice;
// a bridge thread reads it while the scheduler ticks.
TEST_F(CekirdekTest, OzetZamanlayiciTiklerkenHerParcayiOkur) {
  kur();
  arka->cal(SPOTIFY);
  arka->izin_ver("Otomasyon izni verilmedi.");
  std::atomic<bool> bitti{false};
  std::thread okuyucu([&] {
    while (!bitti) c->ozet();
  });
  for (int s = 0; s < 30; ++s) adim(an(13, 9, 50) + seconds{s});
  bitti = true;
  okuyucu.join();

  Json o = c->ozet();
  EXPECT_EQ(o["saat"], "13:10");
  EXPECT_EQ(o["vakitler"][1]["saat"], "13:11");
  EXPECT_EQ(o["ezan"]["ad"], "Öğle");
  EXPECT_EQ(o["ezan"]["kart"], "Spotify");
  EXPECT_EQ(o["sonraki"]["kalan"], "Şu an");
  // The cached days lie around 13 October 2026, not around the computer's today.
  ASSERT_FALSE(o["uyarilar"].empty());
  const Json& izin = o["uyarilar"].back();
  EXPECT_EQ(izin["tur"], "izin");
  EXPECT_EQ(izin["metin"], "Otomasyon izni verilmedi.");
  EXPECT_EQ(izin["eylem"], "otomasyon");
}

// Writers on many threads while the log passes its limit: every line arrives whole, exactly once,
// in kayit.txt or in the old log.
TEST(KayitEsZamanli, SatirlarDondurmeBoyuncaButunKalir) {
  GeciciKlasor klasor;
  auto tasima = std::make_shared<SahteServis>();
  Cekirdek c{sahte_sunucu(tasima), std::make_unique<medya::Arka>()};
  klasor.yaz("kayit.txt", std::string(KAYIT_SINIRI - 2000, 'x') + "\n");

  constexpr int IS = 4, SATIR = 200;
  std::vector<std::thread> isler;
  for (int i = 0; i < IS; ++i) {
    isler.emplace_back([&c, i] {
      for (int j = 0; j < SATIR; ++j)
        c.log("iş " + std::to_string(i) + " satır " + std::to_string(j));
    });
  }
  for (auto& t : isler) t.join();

  std::multiset<std::string> gorulen;
  for (const char* ad : {"kayit.txt.1", "kayit.txt"}) {
    std::ifstream f(klasor / ad, std::ios::binary);
    std::string satir;
    while (std::getline(f, satir)) {
      if (satir.starts_with("x")) continue;
      if (satir.ends_with('\r')) satir.pop_back();  // Windows ends lines with CR LF
      ASSERT_GE(satir.size(), 16u) << satir;
      gorulen.insert(satir.substr(16));
    }
  }
  EXPECT_EQ(gorulen.size(), static_cast<std::size_t>(IS * SATIR));
  for (int i = 0; i < IS; ++i) {
    for (int j = 0; j < SATIR; ++j) {
      EXPECT_EQ(gorulen.count("iş " + std::to_string(i) + " satır " + std::to_string(j)), 1u);
    }
  }
  EXPECT_LE(std::filesystem::file_size(klasor / "kayit.txt"), KAYIT_SINIRI);
}

}  // namespace
}  // namespace telvaru::test
