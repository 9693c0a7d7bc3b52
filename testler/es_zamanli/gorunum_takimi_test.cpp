// The in-process web-view toolkit against a recording window layer whose loop runs on a thread of
// the test: requests from other threads reach the layer on the loop's thread, the view goes with
// a hide and comes back with a show, the page's calls are answered off the loop's thread and
// their answers dropped when the view has gone since, foreign pages and windows are refused, the
// close button and the destroy end the loop, and the system's request to end the program waits
// for the lifecycle's clean-up off the loop's thread.
#include "telvaru/masaustu/ekran/gorunum_takimi.hpp"

#include "destek/sahte_gorunum.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace telvaru {
namespace {

using test::SahteGorunum;
using namespace std::chrono_literals;

std::filesystem::path kaynak() {
  const char* k = std::getenv("TELVARU_KAYNAK");
  return k ? std::filesystem::path(k) : std::filesystem::current_path();
}

// A toolkit with its window, its loop running on `ana` until the test ends it.
struct Duzenek {
  explicit Duzenek(bool gizli, int cagri_siniri = KOPRU_CAGRI_SINIRI,
                   KopruKaydi kopru_kaydi = KopruKaydi::yok) {
    kayit = std::make_shared<SahteGorunum::Kayit>();
    takim = std::make_unique<GorunumTakimi>(
        std::make_unique<SahteGorunum>(kayit), kaynak() / "arayuz" / "kopru.js",
        [this](std::string_view s) {
          std::lock_guard<std::mutex> k(log_kilidi);
          loglar.emplace_back(s);
        },
        cagri_siniri, kopru_kaydi);
    EkranAyarlari a;
    a.baslik = "Telvaru";
    a.sayfa = kaynak() / "arayuz" / "index.html";
    a.gizli = gizli;
    a.kopru = [this](std::string_view islem, const Json& argumanlar) -> std::optional<Json> {
      if (islem != "durum" && islem != "bekle") return std::nullopt;
      {
        std::lock_guard<std::mutex> k(kayit->kilit);
        cagri_is_parcaciklari.push_back(std::this_thread::get_id());
      }
      kayit->degisti.notify_all();
      if (islem == "bekle") beklet.get_future().wait();
      return Json{{"ok", true}, {"islem", islem}, {"argumanlar", argumanlar}};
    };
    ekran = takim->olustur(std::move(a));
  }
  ~Duzenek() {
    if (ana.joinable()) {
      ekran->yok_et();
      ana.join();
    }
  }
  void baslat() {
    ana = std::thread([this] {
      DonguAyarlari d;
      d.hazir = [this] { hazir_is_parcacigi.set_value(std::this_thread::get_id()); };
      takim->calistir(std::move(d));
    });
    ASSERT_TRUE(kayit->bekle([&] { return kayit->dongude; }));
  }
  std::string adres(const std::string& dosya) const {
    return "file://" + (kaynak() / "arayuz" / dosya).string();
  }
  // Log lines about something refused.
  int reddedilen() {
    std::lock_guard<std::mutex> k(log_kilidi);
    int n = 0;
    for (const auto& s : loglar) n += s.find("reddedildi") != std::string::npos;
    return n;
  }
  // Log lines about answered bridge calls.
  std::vector<std::string> cevap_kayitlari() {
    std::lock_guard<std::mutex> k(log_kilidi);
    std::vector<std::string> sonuc;
    for (const auto& s : loglar) {
      if (s.find("köprü çağrısı cevaplandı") != std::string::npos) sonuc.push_back(s);
    }
    return sonuc;
  }
  std::size_t cagri_sayisi() {
    std::lock_guard<std::mutex> k(kayit->kilit);
    return cagri_is_parcaciklari.size();
  }

  std::shared_ptr<SahteGorunum::Kayit> kayit;
  std::unique_ptr<GorunumTakimi> takim;
  std::shared_ptr<Ekran> ekran;
  std::thread ana;
  std::promise<std::thread::id> hazir_is_parcacigi;
  std::promise<void> beklet;
  std::vector<std::thread::id> cagri_is_parcaciklari;  // guarded by kayit->kilit
  std::mutex log_kilidi;
  std::vector<std::string> loglar;
};

TEST(GorunumTakimi, GizliBaslangictaGorunumYokGosterinceGelirGizleyinceGider) {
  Duzenek d(true);
  d.baslat();
  auto hazir = d.hazir_is_parcacigi.get_future();
  ASSERT_EQ(hazir.wait_for(10s), std::future_status::ready);
  EXPECT_NE(hazir.get(), d.kayit->ana);
  EXPECT_FALSE(d.kayit->gorunur_basladi);
  EXPECT_EQ(d.kayit->islem_kopyasi(), std::vector<std::string>{"pencere"});

  // From this (another) thread: each request is done on the loop's thread, in order.
  EXPECT_TRUE(d.ekran->goster());
  EXPECT_TRUE(d.ekran->gizle());
  EXPECT_TRUE(d.ekran->kucult());
  EXPECT_TRUE(d.ekran->onar());
  EXPECT_TRUE(d.ekran->yok_et());
  d.ana.join();
  EXPECT_EQ(d.kayit->islem_kopyasi(),
            (std::vector<std::string>{"pencere", "gorunum", "goster", "gizle", "birak", "gorunum",
                                      "kucult", "onar", "birak", "kapat", "dur"}));
  // The view is made with the page's folder as its only folder and the shared bridge script.
  ASSERT_EQ(d.kayit->gorunumler.size(), 2u);
  const auto& g = d.kayit->gorunumler.front();
  EXPECT_EQ(g.klasor, kaynak() / "arayuz");
  EXPECT_NE(g.kopru_betigi.find("window.telvaru"), std::string::npos);
  // After the destroy nothing reaches the layer any more.
  EXPECT_FALSE(d.ekran->goster());
  EXPECT_TRUE(d.takim->_bitti());
}

TEST(GorunumTakimi, GorunurBaslangicGorunumuDonguOncesiKurar) {
  Duzenek d(false);
  d.baslat();
  EXPECT_TRUE(d.kayit->gorunur_basladi);
  EXPECT_EQ(d.kayit->islem_kopyasi(), (std::vector<std::string>{"pencere", "gorunum", "goster"}));
}

TEST(GorunumTakimi, SayfaninCagrilariAnaIsParcacigiDisindaCevaplanir) {
  Duzenek d(false);
  d.baslat();
  SahteGorunum::ileti(*d.kayit, d.adres("index.html"), R"({"id":5,"cagri":["durum"]})");
  ASSERT_TRUE(d.kayit->bekle([&] { return !d.kayit->betikler.empty(); }));
  const auto betik = d.kayit->betik_kopyasi().front();
  EXPECT_EQ(betik,
            cevap_betigi(5, Json{{"ok", true}, {"islem", "durum"}, {"argumanlar", Json::array()}}));
  ASSERT_EQ(d.cagri_sayisi(), 1u);
  EXPECT_NE(d.cagri_is_parcaciklari.front(), d.kayit->ana);

  // No operation of that name: the console's refusal, still answered with its id.
  SahteGorunum::ileti(*d.kayit, d.adres("index.html"), R"({"id":6,"cagri":["yok_boyle"]})");
  ASSERT_TRUE(d.kayit->bekle([&] { return d.kayit->betikler.size() == 2; }));
  EXPECT_NE(d.kayit->betik_kopyasi()[1].find("__telvaru_cevap(6, {\"ok\":false"),
            std::string::npos);

  // A foreign document, the blank page and a message without an id get nothing; no call is made.
  SahteGorunum::ileti(*d.kayit, "https://example.com/", R"({"id":7,"cagri":["cikis"]})");
  SahteGorunum::ileti(*d.kayit, "about:blank", R"({"id":8,"cagri":["durum"]})");
  SahteGorunum::ileti(*d.kayit, d.adres("index.html"), R"({"cagri":["cikis"]})");
  std::promise<void> sira;
  d.takim->_iste([&] { sira.set_value(); });
  ASSERT_EQ(sira.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(d.cagri_sayisi(), 1u);
  EXPECT_EQ(d.kayit->betik_kopyasi().size(), 2u);
  EXPECT_EQ(d.reddedilen(), 3);
}

TEST(GorunumTakimi, IstenirseHerIsleminIlkCevabiKaydaGecer) {
  struct Durum {
    KopruKaydi kayit;
    std::vector<std::string> beklenen;
  };
  const Durum durumlar[] = {
      {KopruKaydi::yok, {}},
      {KopruKaydi::ilk_cevaplar,
       {"Sayfanın köprü çağrısı cevaplandı: durum",
        "Sayfanın köprü çağrısı cevaplandı: yok_boyle"}},
  };
  for (const auto& durum : durumlar) {
    Duzenek d(false, KOPRU_CAGRI_SINIRI, durum.kayit);
    d.baslat();
    for (const char* ileti : {R"({"id":1,"cagri":["durum"]})", R"({"id":2,"cagri":["durum"]})",
                              R"({"id":3,"cagri":["yok_boyle"]})"}) {
      SahteGorunum::ileti(*d.kayit, d.adres("index.html"), ileti);
    }
    ASSERT_TRUE(d.kayit->bekle([&] { return d.kayit->betikler.size() == 3; }));
    // The log line follows its answer in the same job of the loop's thread.
    std::promise<void> sira;
    d.takim->_iste([&] { sira.set_value(); });
    ASSERT_EQ(sira.get_future().wait_for(10s), std::future_status::ready);
    // The calls run side by side, so their first answers may come in either order.
    auto kayitlar = d.cevap_kayitlari();
    std::sort(kayitlar.begin(), kayitlar.end());
    EXPECT_EQ(kayitlar, durum.beklenen) << static_cast<int>(durum.kayit);
  }
}

TEST(GorunumTakimi, GizlenenGorunumeGecCevapGitmez) {
  Duzenek d(false);
  d.baslat();
  SahteGorunum::ileti(*d.kayit, d.adres("index.html"), R"({"id":1,"cagri":["bekle"]})");
  ASSERT_TRUE(d.kayit->bekle([&] { return !d.cagri_is_parcaciklari.empty(); }));
  d.ekran->gizle();
  d.ekran->goster();
  ASSERT_TRUE(d.kayit->bekle([&] { return d.kayit->gorunumler.size() == 2; }));
  int gonderilen = 0;
  {
    std::lock_guard<std::mutex> k(d.kayit->kilit);
    gonderilen = d.kayit->gonderilen;
  }
  d.beklet.set_value();
  ASSERT_TRUE(d.kayit->bekle([&] { return d.kayit->gonderilen > gonderilen; }));
  std::promise<void> sira;
  d.takim->_iste([&] { sira.set_value(); });
  ASSERT_EQ(sira.get_future().wait_for(10s), std::future_status::ready);
  // The answer was meant for the first view's page; the new page never asked for it.
  EXPECT_EQ(d.kayit->sayi("betik"), 0);
  EXPECT_EQ(d.kayit->sayi("gorunum"), 2);
  EXPECT_EQ(d.kayit->sayi("birak"), 1);
}

TEST(GorunumTakimi, AyniAndaCokCagriBaglantiYokCevabiAlir) {
  Duzenek d(false, 1);
  d.baslat();
  SahteGorunum::ileti(*d.kayit, d.adres("index.html"), R"({"id":1,"cagri":["bekle"]})");
  ASSERT_TRUE(d.kayit->bekle([&] { return !d.cagri_is_parcaciklari.empty(); }));
  SahteGorunum::ileti(*d.kayit, d.adres("index.html"), R"({"id":2,"cagri":["durum"]})");
  ASSERT_TRUE(d.kayit->bekle([&] { return !d.kayit->betikler.empty(); }));
  EXPECT_EQ(d.kayit->betik_kopyasi().front(),
            cevap_betigi(2, Json{{"ok", false}, {"mesaj", "Programla bağlantı kurulamadı."}}));
  d.beklet.set_value();
  ASSERT_TRUE(d.kayit->bekle([&] { return d.kayit->betikler.size() == 2; }));
}

TEST(GorunumTakimi, YabanciSayfaVeYeniPencereReddedilir) {
  Duzenek d(false);
  d.baslat();
  struct Durum {
    std::string adres;
    bool yeni;
    bool izinli;
  };
  const Durum durumlar[] = {{d.adres("index.html"), false, true},
                            {d.adres("index.html"), true, false},
                            {"https://example.com/", false, false},
                            {d.adres("../CMakeLists.txt"), false, false}};
  for (const auto& g : durumlar) {
    std::promise<bool> cevap;
    SahteGorunum::gezinme(*d.kayit, g.adres, g.yeni, [&](bool c) { cevap.set_value(c); });
    auto f = cevap.get_future();
    ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(f.get(), g.izinli) << g.adres << " yeni=" << g.yeni;
  }
  EXPECT_EQ(d.reddedilen(), 3);
}

TEST(GorunumTakimi, KapatmaDugmesiIsleyicininKarariniUygular) {
  Duzenek d(false);
  std::atomic<bool> kapansin{false};
  d.ekran->kapanis_olayi([&] { return kapansin.load(); });
  d.baslat();
  std::promise<bool> ilk;
  SahteGorunum::kapat_dugmesi(*d.kayit, [&](bool c) { ilk.set_value(c); });
  EXPECT_FALSE(ilk.get_future().get());
  EXPECT_TRUE(d.kayit->dongude);

  kapansin.store(true);
  std::promise<bool> ikinci;
  SahteGorunum::kapat_dugmesi(*d.kayit, [&](bool c) { ikinci.set_value(c); });
  EXPECT_TRUE(ikinci.get_future().get());
  // The window closed; the loop ends behind it, and the window's requests are refused.
  d.ana.join();
  EXPECT_EQ(d.kayit->sayi("dur"), 1);
  EXPECT_FALSE(d.ekran->goster());
}

// Raises the system's request to end on the loop's thread and gives the toolkit's answer.
BitisCevabi bitis_iste(Duzenek& d) {
  std::promise<BitisCevabi> cevap;
  SahteGorunum::bitis_istegi(*d.kayit, [&](BitisCevabi c) { cevap.set_value(c); });
  auto f = cevap.get_future();
  if (f.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "the request to end was not answered";
    return BitisCevabi::SIMDI;
  }
  return f.get();
}

TEST(GorunumTakimi, BitisIstegiTemizlikBitinceOnaylanir) {
  Duzenek d(false);
  std::promise<void> birak;
  auto kapi = birak.get_future().share();
  std::atomic<int> cagri{0};
  std::promise<std::thread::id> isleyen;
  d.ekran->bitis_istegi_olayi([&] {
    if (cagri++ == 0) isleyen.set_value(std::this_thread::get_id());
    EXPECT_EQ(kapi.wait_for(20s), std::future_status::ready) << "the clean-up was never let go";
  });
  d.baslat();

  // Not begun: the handler goes to a thread of its own and the system is told to wait.
  EXPECT_EQ(bitis_iste(d), BitisCevabi::SONRA);
  auto f = isleyen.get_future();
  ASSERT_EQ(f.wait_for(10s), std::future_status::ready) << "the handler did not run";
  EXPECT_NE(f.get(), d.kayit->ana) << "never on the loop's thread";
  // Still at work: wait again, the handler is not run a second time.
  EXPECT_EQ(bitis_iste(d), BitisCevabi::SONRA);
  EXPECT_EQ(d.kayit->sayi("bitis_onayla"), 0);

  birak.set_value();
  ASSERT_TRUE(d.kayit->bekle([&] {
    return std::count(d.kayit->islemler.begin(), d.kayit->islemler.end(), "bitis_onayla") == 1;
  })) << "the layer was not told that the program may end";
  // Done: the program may end at once.
  EXPECT_EQ(bitis_iste(d), BitisCevabi::SIMDI);
  EXPECT_EQ(cagri.load(), 1);
  EXPECT_EQ(d.kayit->sayi("bitis_onayla"), 1);
  EXPECT_TRUE(d.kayit->dongude) << "the system ends the program, not the toolkit";
}

TEST(GorunumTakimi, IsleyicisizBitisIstegiHemenBiter) {
  Duzenek d(false);
  d.baslat();
  EXPECT_EQ(bitis_iste(d), BitisCevabi::SIMDI);
  EXPECT_EQ(d.kayit->sayi("bitis_onayla"), 0);
}

}  // namespace
}  // namespace telvaru
