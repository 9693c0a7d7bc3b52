// The fake media backend used across threads, as the scheduler tests use it: one thread drives a
// sound controller over it while the test thread scripts the fake, waits for calls and reads the
// permission notice.
#include "destek/sahte_arka.hpp"
#include "destek/gecici_klasor.hpp"
#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/medya/ses_kontrol.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace telvaru::test {
namespace {

using namespace std::chrono_literals;

TEST(SahteArkaEsZamanli, SurucuIsParcacigiVeTestBirlikte) {
  GeciciKlasor klasor;
  Depo durum{std::string(DURUM_DOSYASI), VARSAYILAN_DURUM};
  auto sahte = std::make_unique<SahteArka>();
  SahteArka& arka = *sahte;
  arka.izin_ver("izin yok");
  medya::SesKontrol ses(
      std::move(sahte), durum, [](const std::string&) {}, [](double) {});

  std::atomic<bool> dur{false};
  std::thread surucu([&] {
    arka.is_parcacigi_basla();
    ses.ezan_basla(medya::DURAKLAT, false, 0);
    while (!dur) {
      ses.zorla(false);
      std::this_thread::sleep_for(1ms);
    }
    ses.ezan_bitti(0);
  });

  ASSERT_TRUE(arka.bekle("calanlar", 3, 5s));
  arka.cal(oynatici("spotify", "Spotify"));
  bool duraklatildi = arka.bekle("duraklat", 1, 5s);
  EXPECT_EQ(arka.izin_sorunu(), "izin yok");
  dur = true;
  surucu.join();

  EXPECT_TRUE(duraklatildi);
  EXPECT_EQ(arka.cagrilar().front().islem, "is_parcacigi_basla");
  // Resumed at the end of the window.
  ASSERT_EQ(arka.calan_kaynaklar().size(), 1u);
  EXPECT_EQ(arka.calan_kaynaklar()[0].anahtar, "spotify");
  EXPECT_EQ(arka.say("oynat"), 1u);
}

TEST(SahteArkaEsZamanli, BekleSuresiDolarsaYanlis) {
  SahteArka arka;
  auto bas = std::chrono::steady_clock::now();
  EXPECT_FALSE(arka.bekle("oynat", 1, 50ms));
  EXPECT_GE(std::chrono::steady_clock::now() - bas, 50ms);
}

}  // namespace
}  // namespace telvaru::test
