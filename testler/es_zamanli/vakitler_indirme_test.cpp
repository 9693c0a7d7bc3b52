// The times store while a download hangs on another thread: readers and a district switch go on
// without waiting, and a download for a district that was switched away stores nothing. Also
// concurrent place-list requests writing the same cache file.
#include "telvaru/vakit/vakitler.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/sahte_tasima.hpp"
#include "telvaru/temel/dosyalar.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace telvaru {
namespace {

using namespace std::chrono;
using test::SahteTasima;

const std::string TABAN = "https://ornek.test/api/v1";
constexpr Gun EKIM_13{year{2026}, month{10}, day{13}};
constexpr auto SINIR = seconds(10);  // a hang fails the test instead of blocking it

Json gun_nesnesi() {
  return Json{{"Imsak", "05:41"},
              {"Ogle", "13:05"},
              {"Ikindi", "16:10"},
              {"Aksam", "18:40"},
              {"Yatsi", "19:55"}};
}

// A transport whose answer waits until the test lets it go.
class BekleyenTasima {
 public:
  void birak() {
    if (!_birakildi.exchange(true)) _serbest.set_value();
  }

  std::promise<void> basladi;
  std::future<void> basladi_f{basladi.get_future()};

 private:
  std::atomic<bool> _birakildi{false};
  std::atomic<bool> _basladi{false};
  std::promise<void> _serbest;
  std::shared_future<void> _serbest_f{_serbest.get_future().share()};

 public:
  std::shared_ptr<SahteTasima> tasima =
      std::make_shared<SahteTasima>([this](const SahteTasima::Istek&) {
        if (!_basladi.exchange(true)) basladi.set_value();
        if (_serbest_f.wait_for(SINIR) != std::future_status::ready) {
          throw AgHatasi("test bırakmadı");
        }
        Json gunler = Json::object();
        gunler["2026-10-13"] = gun_nesnesi();
        gunler["2026-10-14"] = gun_nesnesi();
        return Yanit{200, Json{{"gunler", gunler}}.dump()};
      });
};

class AsiliIndirme : public testing::Test {
 protected:
  void SetUp() override {
    Json gunler = Json::object();
    gunler["2026-10-13"] = gun_nesnesi();
    json_yaz("vakitler_9542.json",
             Json{{"ilce_id", "9542"}, {"guncelleme", 1.0}, {"gunler", gunler}});
    depo.yukle("9541");
    indirme = std::async(std::launch::async, [this] { return depo.guncelle(); });
    ASSERT_EQ(bekleyen.basladi_f.wait_for(SINIR), std::future_status::ready);
  }

  void TearDown() override {
    bekleyen.birak();
    if (indirme.valid()) indirme.wait();
  }

  // Runs `is` on another thread and tells whether it ended in time.
  template <typename F>
  bool zamaninda_biter(F is) {
    auto sonuc = std::async(std::launch::async, is);
    return sonuc.wait_for(seconds(2)) == std::future_status::ready;
  }

  test::GeciciKlasor klasor;
  BekleyenTasima bekleyen;
  VakitDeposu depo{Sunucu(TABAN, bekleyen.tasima), [] { return 1'791'000'000.0; },
                   [] { return EKIM_13; }};
  std::future<bool> indirme;
};

TEST_F(AsiliIndirme, OkuyucularBeklemez) {
  EXPECT_TRUE(zamaninda_biter([this] {
    depo.kalan_gun();
    depo.vakit_listesi(EKIM_13);
    depo.gun(EKIM_13);
    depo.gerekirse_guncelle();  // the attempt just started: nothing due
  }));
}

TEST_F(AsiliIndirme, IlceDegisirseHicbirSeyYazilmaz) {
  ASSERT_TRUE(zamaninda_biter([this] { depo.yukle("9542"); }));
  EXPECT_EQ(depo.kalan_gun(), 1);
  std::string once = klasor.oku("vakitler_9542.json");

  bekleyen.birak();
  ASSERT_EQ(indirme.wait_for(SINIR), std::future_status::ready);
  EXPECT_FALSE(indirme.get());
  EXPECT_EQ(depo.ilce_id(), "9542");
  EXPECT_EQ(depo.kalan_gun(), 1);  // the downloaded 14 October did not land here
  EXPECT_EQ(klasor.oku("vakitler_9542.json"), once);
  EXPECT_FALSE(std::filesystem::exists(klasor / "vakitler_9541.json"));
}

TEST_F(AsiliIndirme, AyniIlceyeDonulurseIndirmeYerlesir) {
  ASSERT_TRUE(zamaninda_biter([this] {
    depo.yukle("9542");
    depo.yukle("9541");
  }));
  bekleyen.birak();
  ASSERT_EQ(indirme.wait_for(SINIR), std::future_status::ready);
  EXPECT_TRUE(indirme.get());
  EXPECT_EQ(depo.kalan_gun(), 2);
  EXPECT_TRUE(std::filesystem::exists(klasor / "vakitler_9541.json"));
}

TEST(YerListeleri, EsZamanliIsteklerAyniDosyayaSirayla) {
  test::GeciciKlasor klasor;
  Json liste = Json::array();
  for (int i = 0; i < 81; ++i)
    liste.push_back(Json{{"id", i + 1}, {"ad", "İL " + std::to_string(i)}});
  auto tasima = test::sabit_tasima(200, liste.dump());
  Sunucu sunucu(TABAN, tasima);

  std::vector<std::future<Json>> sonuclar;
  for (int i = 0; i < 8; ++i) {
    sonuclar.push_back(std::async(std::launch::async, [&] { return iller(sunucu); }));
  }
  for (auto& sonuc : sonuclar) {
    ASSERT_EQ(sonuc.wait_for(SINIR), std::future_status::ready);
    EXPECT_EQ(sonuc.get(), liste);  // no write failed on a shared temporary file
  }
  EXPECT_EQ(json_oku("iller.json"), liste);
  EXPECT_FALSE(std::filesystem::exists(klasor / "iller.json.tmp"));
}

}  // namespace
}  // namespace telvaru
