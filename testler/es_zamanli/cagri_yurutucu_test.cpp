// Tests of the one rule for the page's bridge calls: a slow call does not hold up a quick one, the
// cap answers at once with the busy answer, and destroying the runner waits for calls in flight.
#include "telvaru/kopru/cagri_yurutucu.hpp"
#include "telvaru/kopru/kopru_iletisi.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace telvaru {
namespace {

using namespace std::chrono_literals;
constexpr auto SURE = 30s;

// The answers given so far, by call name; tests wait on it.
class Cevaplar {
 public:
  std::function<void(Json)> cevapla(std::string ad) {
    return [this, ad](Json cevap) {
      std::lock_guard k(_m);
      _cevaplar.emplace_back(ad, std::move(cevap), std::this_thread::get_id());
      _uyari.notify_all();
    };
  }
  bool bekle(std::size_t n) {
    std::unique_lock k(_m);
    return _uyari.wait_for(k, SURE, [&] { return _cevaplar.size() >= n; });
  }
  std::size_t sayi() const {
    std::lock_guard k(_m);
    return _cevaplar.size();
  }
  // The answer to `ad` and the thread it was given on; a null answer when none came.
  std::pair<Json, std::thread::id> cevap(const std::string& ad) const {
    std::lock_guard k(_m);
    for (const auto& [a, c, t] : _cevaplar) {
      if (a == ad) return {c, t};
    }
    return {Json(), {}};
  }

 private:
  mutable std::mutex _m;
  std::condition_variable _uyari;
  std::vector<std::tuple<std::string, Json, std::thread::id>> _cevaplar;
};

struct YurutucuDurumu {
  const char* ad;
  int sinir;
  int yavas;           // calls that hang until released, started first
  bool hizli_calisir;  // the quick call after them runs (else: refused at once)
};

class Yurutucu : public ::testing::TestWithParam<YurutucuDurumu> {};

TEST_P(Yurutucu, YavasCagrilarHizliyiBekletmezSinirRedderYokEtmeBekler) {
  const YurutucuDurumu d = GetParam();
  // The answers outlive the runner, whose threads write them.
  Cevaplar cevaplar;
  auto yurutucu = std::make_unique<CagriYurutucu>(d.sinir);
  std::promise<void> birak;
  std::shared_future<void> kapi = birak.get_future().share();
  for (int i = 0; i < d.yavas; ++i) {
    ASSERT_TRUE(yurutucu->yurut(
        [kapi] {
          kapi.wait();
          return Json{{"ok", true}, {"yavas", true}};
        },
        cevaplar.cevapla("yavas" + std::to_string(i))));
  }
  EXPECT_EQ(yurutucu->calisan(), d.yavas);

  const bool calisti = yurutucu->yurut(
      [] {
        return Json{{"ok", true}};
      },
      cevaplar.cevapla("hizli"));
  EXPECT_EQ(calisti, d.hizli_calisir);
  // The quick call is answered while every slow one still hangs.
  ASSERT_TRUE(cevaplar.bekle(1)) << "waited for the quick call's answer";
  auto [cevap, is] = cevaplar.cevap("hizli");
  if (d.hizli_calisir) {
    EXPECT_EQ(cevap, (Json{{"ok", true}}));
    EXPECT_NE(is, std::this_thread::get_id());
  } else {
    EXPECT_EQ(cevap, baglanti_yok_cevabi());
    EXPECT_EQ(is, std::this_thread::get_id()) << "refused at once on the caller's thread";
  }
  EXPECT_EQ(cevaplar.sayi(), 1u);

  // Destruction on another thread waits for the slow calls still in flight.
  std::promise<void> basladi;
  auto bitti = std::async(std::launch::async, [&] {
    basladi.set_value();
    yurutucu.reset();
    return cevaplar.sayi();
  });
  basladi.get_future().wait();
  if (d.yavas > 0) {
    EXPECT_EQ(bitti.wait_for(200ms), std::future_status::timeout)
        << "the runner went while calls were in flight";
  }
  birak.set_value();
  ASSERT_EQ(bitti.wait_for(SURE), std::future_status::ready) << "waited for the destruction";
  EXPECT_EQ(bitti.get(), static_cast<std::size_t>(d.yavas) + 1)
      << "every call had answered when the runner went";
}

INSTANTIATE_TEST_SUITE_P(CagriYurutucu, Yurutucu,
                         ::testing::Values(YurutucuDurumu{"yavas_hizliyi_bekletmez", 32, 1, true},
                                           YurutucuDurumu{"sinirin_altinda", 3, 2, true},
                                           YurutucuDurumu{"sinirda_red", 2, 2, false},
                                           YurutucuDurumu{"tek_sinir", 1, 1, false},
                                           YurutucuDurumu{"bos", 32, 0, true}),
                         [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST(CagriYurutucu, SinirAltinaIninceYeniCagriCalisir) {
  Cevaplar cevaplar;
  CagriYurutucu yurutucu(1);
  ASSERT_TRUE(yurutucu.yurut([] { return Json{{"ok", true}}; }, cevaplar.cevapla("ilk")));
  ASSERT_TRUE(cevaplar.bekle(1));
  // The first call has answered; its thread ends and a new call takes its place.
  bool calisti = false;
  for (int i = 0; i < 1000 && !calisti; ++i) {
    calisti = yurutucu.yurut([] { return Json{{"ok", true}}; }, cevaplar.cevapla("ikinci"));
    if (!calisti) std::this_thread::yield();
  }
  EXPECT_TRUE(calisti);
  ASSERT_TRUE(cevaplar.bekle(2));
}

TEST(CagriYurutucu, HataAtanCagriMesgulCevabiAlirHataAtanCevapYutulur) {
  Cevaplar cevaplar;
  CagriYurutucu yurutucu;
  EXPECT_TRUE(yurutucu.yurut([]() -> Json { throw std::runtime_error("kopru yok"); },
                             cevaplar.cevapla("hata")));
  ASSERT_TRUE(cevaplar.bekle(1));
  EXPECT_EQ(cevaplar.cevap("hata").first, baglanti_yok_cevabi());
  EXPECT_TRUE(yurutucu.yurut(
      [] {
        return Json{{"ok", true}};
      },
      [](Json) { throw std::runtime_error("pencere gitti"); }));
  yurutucu.hepsini_bekle();
  EXPECT_EQ(yurutucu.calisan(), 0);
}

}  // namespace
}  // namespace telvaru
