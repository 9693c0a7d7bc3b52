// The notice at the start of a pause window, through a fake icon that records what it was asked
// to show: once per prayer window with the prayer, what was paused or turned down and the end;
// none for a test window started while the program's window is on screen; none when the setting
// `bildirim` is off.
#include "destek/cekirdek_duzenek.hpp"
#include "telvaru/masaustu/tepsi/tepsi.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace telvaru::test {
namespace {

using namespace std::chrono_literals;

// An icon that records its notices (from the scheduler thread) instead of showing them.
class KayitciTepsi : public Tepsi {
 public:
  KayitciTepsi() : Tepsi([] {}, [] {}, {}) {}
  void bildir(const std::string& baslik, const std::string& metin) override {
    std::lock_guard k(_kilit);
    _bildirimler.emplace_back(baslik, metin);
  }
  std::vector<std::pair<std::string, std::string>> bildirimler() const {
    std::lock_guard k(_kilit);
    return _bildirimler;
  }

 private:
  mutable std::mutex _kilit;
  std::vector<std::pair<std::string, std::string>> _bildirimler;
};

using Bildirimler = std::vector<std::pair<std::string, std::string>>;

class DuraklamaBildirimiTest : public CekirdekDuzenegi {
 protected:
  // Hands the fake icon to the scheduler as the shell does, with the window on screen or not.
  // The hand-over asks for a pass of its own; it is waited for here, so that the next step's pass
  // is not taken for it.
  void bagla() {
    ardindan([this] {
      c->zamanlayici().bildirici_bagla(DuraklamaBildirici{
          .bildir = [this](const std::string& b, const std::string& m) { tepsi.bildir(b, m); },
          .ekran_gorunur = [this] { return ekran_gorunur.load(); },
      });
    });
  }
  // Waits until `kosul` holds: a command can take more than one pass of the scheduler.
  static bool bekle_ki(const std::function<bool()>& kosul) {
    for (int i = 0; i < 2000 && !kosul(); ++i) std::this_thread::sleep_for(10ms);
    return kosul();
  }
  KayitciTepsi tepsi;
  std::atomic<bool> ekran_gorunur{false};
};

TEST_F(DuraklamaBildirimiTest, EzanBaslayincaBirKezNeyinDurduguVeBitisi) {
  kur();
  bagla();
  arka->cal(oynatici("spotify", "Spotify"));
  arka->cal(oynatici("firefox", "Firefox"));
  adim(an(13, 9, 59));
  EXPECT_TRUE(tepsi.bildirimler().empty());

  adim(an(13, 10));
  const Bildirimler beklenen{
      {"Öğle vakti", "Firefox, Spotify durduruldu; 13:17'de kaldığı yerden devam edecek."}};
  ASSERT_TRUE(bekle_ki([&] { return !tepsi.bildirimler().empty(); }));
  EXPECT_EQ(tepsi.bildirimler(), beklenen);
  // The ticks that enforce the window, a test window inside it (started from the open window)
  // and the prayer window that opens again after it say nothing more.
  adim(an(13, 12));
  ekran_gorunur = true;
  c->zamanlayici().komut(Komut::test);
  ASSERT_TRUE(bekle_ki([&] { return aktif() && aktif()->test; }));
  adim(an(13, 12, 15));
  ASSERT_TRUE(bekle_ki([&] { return aktif() && !aktif()->test; }));
  adim(an(13, 17));
  ASSERT_TRUE(bekle_ki([&] { return !aktif(); }));
  EXPECT_EQ(tepsi.bildirimler(), beklenen);
}

TEST_F(DuraklamaBildirimiTest, KisModundaSesinKisildiginiSoyler) {
  kur({.ayarlar = {{"mod", "kis"}}});
  bagla();
  arka->seviye_ver(0.6);
  adim(an(13, 12));
  ASSERT_TRUE(bekle_ki([&] { return !tepsi.bildirimler().empty(); }));
  EXPECT_EQ(tepsi.bildirimler(),
            (Bildirimler{{"Öğle vakti", "Ses kısıldı; 13:17'de ses geri açılacak."}}));
}

TEST_F(DuraklamaBildirimiTest, TestPenceresiYalnizcaEkranGizliykenBildirilir) {
  kur();
  bagla();
  ekran_gorunur = true;
  adim(an(3, 0));
  c->zamanlayici().komut(Komut::test);
  ASSERT_TRUE(bekle_ki([&] { return aktif() && aktif()->test; }));
  EXPECT_TRUE(tepsi.bildirimler().empty());
  adim(an(3, 0, 15));
  ASSERT_TRUE(bekle_ki([&] { return !aktif(); }));

  // Started while the window is hidden (the console, another client): the notice goes.
  ekran_gorunur = false;
  c->zamanlayici().komut(Komut::test);
  ASSERT_TRUE(bekle_ki([&] { return aktif() && aktif()->test; }));
  ASSERT_TRUE(bekle_ki([&] { return !tepsi.bildirimler().empty(); }));
  EXPECT_EQ(tepsi.bildirimler(),
            (Bildirimler{{"Test", "Müzik durduruldu; 03:00'te kaldığı yerden devam edecek."}}));
}

TEST_F(DuraklamaBildirimiTest, SimgeSonradanGelinceSurenPencereBildirilir) {
  kur();
  adim(an(13, 12));
  ASSERT_TRUE(aktif());
  // The hand-over asks for a tick of its own, which tells the window that is already open.
  bagla();
  const Bildirimler beklenen{
      {"Öğle vakti", "Müzik durduruldu; 13:17'de kaldığı yerden devam edecek."}};
  ASSERT_TRUE(bekle_ki([&] { return !tepsi.bildirimler().empty(); }));
  EXPECT_EQ(tepsi.bildirimler(), beklenen);
  adim(an(13, 13));
  EXPECT_EQ(tepsi.bildirimler(), beklenen);
}

TEST_F(DuraklamaBildirimiTest, AyarKapaliykenVeBildiriciYokkenSessiz) {
  kur({.ayarlar = {{"bildirim", false}}});
  bagla();
  adim(an(13, 10));
  ASSERT_TRUE(aktif());
  adim(an(13, 17));
  EXPECT_TRUE(tepsi.bildirimler().empty());
  // Turned on again, the next window is told; taken back by the shell's clean-up, none is.
  ardindan([&] { c->ayarlar_kaydet({{"bildirim", true}}); });
  adim(an(16, 19));
  ASSERT_TRUE(bekle_ki([&] { return !tepsi.bildirimler().empty(); }));
  EXPECT_EQ(tepsi.bildirimler().size(), 1u);
  c->zamanlayici().bildirici_bagla({});
  adim(an(16, 26));
  adim(an(13, 10) + std::chrono::days{1});
  ASSERT_TRUE(aktif());
  adim(an(13, 11) + std::chrono::days{1});
  EXPECT_EQ(tepsi.bildirimler().size(), 1u);
}

}  // namespace
}  // namespace telvaru::test
