// A fade that would take minutes, on the running scheduler thread: quitting does not wait for it
// and still brings the volume back.
#include "destek/cekirdek_duzenek.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace telvaru::test {
namespace {

using namespace std::chrono;
using UzunFadeTest = CekirdekDuzenegi;

TEST_F(UzunFadeTest, CikisUzunFadeiBeklemezVeSesiGeriGetirir) {
  // A hand-edited fade of 10^9 seconds in "kis" mode, with a backend that reports its level.
  kur({.ayarlar = {{"mod", "kis"}, {"fade_sn", 1e9}}});
  arka->seviye_ver(0.6);
  saat.ayarla(an(13, 12));
  c->zamanlayici().komut(Komut::ayar);  // the tick that opens Öğle's window starts the fade
  ASSERT_TRUE(arka->bekle("kademeli", 1, 10s));
  // The fade is held to its limit: a minute, still far longer than a quit may take.
  EXPECT_EQ(arka->cagrilar("kademeli").front().arg, Json::array({0.6, 0.0, 60.0}));
  std::this_thread::sleep_for(300ms);  // the fade is under way
  EXPECT_FALSE(c->zamanlayici().bitti());

  auto bas = steady_clock::now();
  c->durdur();
  EXPECT_LT(steady_clock::now() - bas, 5s);
  EXPECT_TRUE(c->zamanlayici().bitti());
  // The clean-up restored the level saved in kayitli_ses and forgot it.
  EXPECT_DOUBLE_EQ(arka->seviye(), 0.6);
  EXPECT_FALSE(arka->sessiz());
  EXPECT_TRUE(c->durum().get("kayitli_ses").is_null());
  EXPECT_TRUE(mesaj_var("Bilgisayar sesi geri açıldı (%60)."));
  EXPECT_EQ(zamanlayici_mesajlari().back(), "Telvaru kapandı.");

  bas = steady_clock::now();
  c.reset();  // joins the scheduler at once: no fade is left running
  EXPECT_LT(steady_clock::now() - bas, 5s);
}

}  // namespace
}  // namespace telvaru::test
