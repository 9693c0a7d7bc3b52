// The program headless from end to end: the null backend, a times service in memory and a clock
// of the test's choosing. The core is built and started, the network worker downloads the days,
// the scheduler ticks by itself, applies the volume program once per step, opens, enforces and
// closes Öğle's window at the time from the store, and everything is logged until a clean stop.
#include "destek/cekirdek_duzenek.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace telvaru::test {
namespace {

using namespace std::chrono;

bool bekle(const std::filesystem::path& klasor, const std::string& mesaj) {
  auto son = steady_clock::now() + seconds{20};
  for (;;) {
    auto m = kayit_mesajlari(klasor);
    if (std::find(m.begin(), m.end(), mesaj) != m.end()) return true;
    if (steady_clock::now() > son) return false;
    std::this_thread::sleep_for(milliseconds{20});
  }
}

std::size_t say(const std::filesystem::path& klasor, const std::string& mesaj) {
  auto m = kayit_mesajlari(klasor);
  return static_cast<std::size_t>(std::count(m.begin(), m.end(), mesaj));
}

TEST(UctanUca, BosArkaylaPenceresizCalisir) {
  GeciciKlasor klasor;
  json_yaz("ayarlar.json", Json{{"fade_sn", 0}});
  const Gun bugun = TEST_GUNU;  // the times store counts days from the core's clock
  Json gunler = Json::object();
  for (int i = 0; i < 30; ++i) {
    gunler[gun_metni(Gun{local_days{bugun} + days{i}})] =
        gun_nesnesi("05:50", "13:11", "16:20", "18:50", "20:10");
  }
  auto tasima = std::make_shared<SahteServis>();
  tasima->gunler_ver(gunler);
  ElSaati saat{zaman_yap(bugun, 13, 9)};
  Zamanlama zamanlama;
  zamanlama.tik_sn = 0.05;  // the scheduler ticks by itself, only faster than the program's 2 s

  Cekirdek c{sahte_sunucu(tasima), std::make_unique<medya::Arka>(), saat.saat(), zamanlama};
  EXPECT_TRUE(kayit_mesajlari(klasor.yol()).empty());
  c.baslat();

  ASSERT_TRUE(bekle(klasor.yol(), "Vakitler güncellendi (30 günlük veri)."));
  ASSERT_TRUE(bekle(klasor.yol(), "Ses programı: ses %100."));  // 09:00 step, in force at 13:09

  saat.ayarla(zaman_yap(bugun, 13, 10));
  ASSERT_TRUE(bekle(klasor.yol(), "Öğle ezanı: müzik durduruluyor, bitiş 13:17."));
  ASSERT_TRUE(bekle(klasor.yol(), "Bilgisayar sesi kısıldı."));
  auto a = c.zamanlayici().aktif_kopya();
  ASSERT_TRUE(a.aktif);
  EXPECT_EQ(a.aktif->vakit, zaman_yap(bugun, 13, 11));
  EXPECT_TRUE(a.medya_ozet.ses_kisik);
  EXPECT_TRUE(c.durum().get("kayitli_ses").is_array());
  Json o = c.ozet();  // what the page would draw now
  EXPECT_EQ(o["ezan"]["ad"], "Öğle");
  EXPECT_EQ(o["ezan"]["kart"], "Bilgisayar sesi");
  EXPECT_EQ(o["vakitler"][1]["siradaki"], true);
  EXPECT_EQ(o["uyarilar"], Json::array());

  saat.ayarla(zaman_yap(bugun, 13, 17));
  ASSERT_TRUE(bekle(klasor.yol(), "Öğle ezanı bitti."));
  ASSERT_TRUE(bekle(klasor.yol(), "Bilgisayar sesi geri açıldı."));
  EXPECT_TRUE(c.durum().get("kayitli_ses").is_null());

  saat.ayarla(zaman_yap(bugun, 22, 0));
  ASSERT_TRUE(bekle(klasor.yol(), "Ses programı: ses %40."));
  std::this_thread::sleep_for(milliseconds{300});  // several more ticks
  EXPECT_EQ(say(klasor.yol(), "Ses programı: ses %40."), 1u);
  EXPECT_EQ(say(klasor.yol(), "Ses programı: ses %100."), 1u);
  EXPECT_EQ(say(klasor.yol(), "Öğle ezanı: müzik durduruluyor, bitiş 13:17."), 1u);

  c.durdur();
  auto m = kayit_mesajlari(klasor.yol());
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back(), "Telvaru kapandı.");
  EXPECT_EQ(std::count(m.begin(), m.end(), "Telvaru başladı."), 1);
  EXPECT_TRUE(c.ag().bitmesini_bekle(seconds{0}));
}

}  // namespace
}  // namespace telvaru::test
