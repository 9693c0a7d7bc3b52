// The desktop shell's lifecycle against a fake window toolkit and a fake tray icon: hidden start
// with and without an icon, an icon that comes late, the close button, the first hide's notice,
// every way of quitting (each running the one clean-up once), the later copy, and the window size
// rule.
#include "telvaru/masaustu/uygulama.hpp"

#include "destek/cekirdek_duzenek.hpp"
#include "destek/ortam.hpp"
#include "destek/sahte_ekran.hpp"
#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/platform/soket.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace telvaru {
namespace {

using namespace std::chrono_literals;
using test::SahteEkran;
using Hal = SahteEkran::Hal;

class UygulamaTesti : public test::CekirdekDuzenegi {
 protected:
  struct Baslangic {
    bool gizli = false;
    bool tepsi = true;
    std::optional<Json> durum = std::nullopt;
    bool mac = false;  // the macOS form of the icon steps
    bool windows = false;
  };

  void baslat(Baslangic b) {
    kur(Kurulum{.durum = b.durum, .baslat = false});
    kayit->kur_sonucu_ayarla(b.tepsi);
    port = soket::bos_port();
    ASSERT_NE(port, 0);
    auto o = ortam(b.mac);
    o.windows = b.windows;
    u = std::make_unique<Uygulama>(b.gizli, std::move(o), std::move(c));
    ana = std::thread([this] {
      try {
        sonuc = u->calistir();
      } catch (const std::exception&) {
        firlatti = true;
      }
      dondu = true;
    });
    ASSERT_TRUE(takim.hazir_bekle()) << "the ready step did not run";
  }

  UygulamaOrtami ortam(bool mac = false) {
    UygulamaOrtami o;
    o.takim = &takim;
    o.tepsi_olustur = [this](Tepsi::Islem g, Tepsi::Islem c, std::filesystem::path s) {
      auto t = std::make_unique<test::SahteTepsi>(std::move(g), std::move(c), std::move(s), kayit);
      tepsi = t.get();
      return t;
    };
    o.kilit_portu = port;
    o.otomatik = OtomatikOrtam{};  // a system without start at login
    o.mesaj = [this](std::string_view m) { mesajlar_.emplace_back(m); };
    o.hemen_bitir = [this] { hemen_bitti = true; };
    o.kaynak = [](std::initializer_list<std::string_view> parcalar) {
      std::filesystem::path p = "/kaynak";
      for (auto s : parcalar) p /= std::string(s);
      return p;
    };
    o.mac = mac;
    o.windows = false;
    return o;
  }

  // Waits for calistir to return; false after 20 seconds.
  bool donus_bekle() {
    for (int i = 0; i < 2000 && !dondu; ++i) std::this_thread::sleep_for(10ms);
    return dondu;
  }

  void TearDown() override {
    if (ana.joinable()) {
      if (!dondu) takim.dongu_bitir();
      ana.join();
    }
    u.reset();
    test::CekirdekDuzenegi::TearDown();
  }

  std::shared_ptr<SahteEkran> ekran() const { return takim.ekran(); }
  int kapanis_sayisi() const { return static_cast<int>(mesaj_sayisi("Telvaru kapandı.")); }
  // A copy of what the fake icons recorded, taken under their lock.
  test::TepsiKaydi::Kopya tepsi_kaydi() const { return kayit->kopya(); }
  std::size_t gorunurluk_sayisi() const { return tepsi_kaydi().gorunurluk.size(); }
  bool kilit_serbest() const {
    Kilit k(port);
    return k.al();
  }

  test::SahteTakim takim;
  std::shared_ptr<test::TepsiKaydi> kayit = std::make_shared<test::TepsiKaydi>();
  test::SahteTepsi* tepsi = nullptr;
  std::vector<std::string> mesajlar_;
  std::atomic<bool> hemen_bitti{false};
  int port = 0;
  std::unique_ptr<Uygulama> u;
  std::thread ana;
  std::atomic<bool> dondu{false};
  std::atomic<bool> firlatti{false};
  int sonuc = -1;
};

TEST_F(UygulamaTesti, PencereVeDonguParametreleri) {
  test::ortam_koy("TELVARU_DEBUG", "");
  baslat({});
  const auto p = takim.ekran_ayarlari();
  EXPECT_EQ(p.baslik, "Telvaru");
  EXPECT_EQ(p.sayfa, "/kaynak/arayuz/index.html");
  EXPECT_EQ(p.genislik, 1080);
  EXPECT_EQ(p.yukseklik, 760);
  EXPECT_EQ(p.en_az_genislik, 360);
  EXPECT_EQ(p.en_az_yukseklik, 560);
  EXPECT_EQ(p.arka_renk, "#0E1F1B");
  EXPECT_TRUE(p.metin_secimi);
  EXPECT_FALSE(p.gizli);
  const auto d = takim.dongu_ayarlari();
  EXPECT_FALSE(d.gizli_mod);
  EXPECT_EQ(d.depo, klasor.yol() / "webview");
  EXPECT_FALSE(d.hata_ayiklama) << "an empty TELVARU_DEBUG leaves debug mode off";
  EXPECT_EQ(d.simge, "/kaynak/arayuz/simge/simge.png");
  EXPECT_EQ(tepsi_kaydi().simge, "/kaynak/arayuz/simge/tepsi.png");
  test::ortam_koy("TELVARU_DEBUG", nullptr);

  // The bridge offered to the page is the real one on this shell's core.
  auto durum = p.kopru("durum", Json::array());
  ASSERT_TRUE(durum.has_value());
  EXPECT_TRUE(durum->contains("saat")) << *durum;
  EXPECT_FALSE(p.kopru("yok_boyle", Json::array()).has_value());
}

TEST_F(UygulamaTesti, HataAyiklamaDolu) {
  test::ortam_koy("TELVARU_DEBUG", "1");
  baslat({});
  test::ortam_koy("TELVARU_DEBUG", nullptr);
  EXPECT_TRUE(takim.dongu_ayarlari().hata_ayiklama);
}

struct GizliBaslangic {
  bool gizli;
  bool tepsi;
  Hal hal;                            // the window after the ready step
  std::vector<std::string> islemler;  // asked of the window by the ready step
};

class GizliBaslangicTesti : public UygulamaTesti,
                            public testing::WithParamInterface<GizliBaslangic> {};

TEST_P(GizliBaslangicTesti, HazirAdimindanSonra) {
  const auto& d = GetParam();
  baslat({.gizli = d.gizli, .tepsi = d.tepsi});
  EXPECT_EQ(takim.ekran_ayarlari().gizli, d.gizli);
  EXPECT_EQ(ekran()->hal(), d.hal);
  EXPECT_EQ(ekran()->islemler(), d.islemler);
  EXPECT_EQ(u->tepsi_var.load(), d.tepsi);
  EXPECT_EQ(tepsi_kaydi().kurulan, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tablo, GizliBaslangicTesti,
    testing::Values(
        // With an icon a hidden start stays hidden; without one it is shown (never out of reach).
        GizliBaslangic{true, true, Hal::GIZLI, {}},
        GizliBaslangic{true, false, Hal::GORUNUR, {"goster", "onar"}},
        GizliBaslangic{false, true, Hal::GORUNUR, {}},
        GizliBaslangic{false, false, Hal::GORUNUR, {}}));

TEST_F(UygulamaTesti, MacMenuCubuguDockVeKapanisBildirimi) {
  baslat({.gizli = true, .mac = true});
  // The menu-bar image; a hidden start takes away the Dock icon at once.
  EXPECT_EQ(tepsi_kaydi().simge, "/kaynak/arayuz/simge/menu_cubugu.png");
  EXPECT_EQ(tepsi_kaydi().gorunurluk, std::vector<bool>{false});
  EXPECT_EQ(ekran()->hal(), Hal::GIZLI);

  tepsi->goster_sec();
  ASSERT_TRUE(ekran()->hal_bekle(Hal::GORUNUR));
  EXPECT_EQ(tepsi_kaydi().gorunurluk, (std::vector<bool>{false, true}));
  EXPECT_FALSE(ekran()->kapat_dugmesi());
  ASSERT_TRUE(ekran()->hal_bekle(Hal::GIZLI));
  // The first hide's notice is worded for the menu bar (given after the window has gone).
  for (int i = 0; i < 1000 && tepsi_kaydi().bildirimler.empty(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  const auto kayit = tepsi_kaydi();
  ASSERT_EQ(kayit.bildirimler.size(), 1u);
  EXPECT_EQ(kayit.bildirimler.front().second, BILGI_METNI_MAC);

  // The power-off announcement reaches the clean-up through the icon.
  ASSERT_TRUE(tepsi->sistem_kapaniyor);
  tepsi->sistem_kapaniyor();
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_TRUE(u->cikiliyor.load());
}

TEST_F(UygulamaTesti, KapatDugmesiGizlerVeIlkGizlemedeBirKezBildirir) {
  baslat({});
  EXPECT_FALSE(ekran()->kapat_dugmesi()) << "the close is cancelled";
  ASSERT_TRUE(ekran()->hal_bekle(Hal::GIZLI));
  // The state key is set before the notice is given: wait for the notice itself.
  for (int i = 0; i < 500 && tepsi_kaydi().bildirimler.empty(); ++i)
    std::this_thread::sleep_for(10ms);
  {
    const auto kayit = tepsi_kaydi();
    ASSERT_EQ(kayit.bildirimler.size(), 1u);
    EXPECT_EQ(kayit.bildirimler[0].first, "Telvaru çalışmaya devam ediyor");
    EXPECT_EQ(kayit.bildirimler[0].second,
              "Ezan vakitlerinde müzik yine duracak. Açmak için bildirim alanındaki hilal "
              "simgesini kullanın.");
    EXPECT_EQ(kayit.gorunurluk, std::vector<bool>{false});
  }
  EXPECT_EQ(u->cekirdek().durum().get("tepsi_bilgi"), true);
  EXPECT_TRUE(json_oku("durum.json").value("tepsi_bilgi", false)) << "saved at once";

  // Shown from the icon's menu, then closed again: hidden, no second notice.
  tepsi->goster_sec();
  EXPECT_EQ(ekran()->hal(), Hal::GORUNUR);
  EXPECT_FALSE(ekran()->kapat_dugmesi());
  ASSERT_TRUE(ekran()->hal_bekle(Hal::GIZLI));
  for (int i = 0; i < 500 && gorunurluk_sayisi() < 3; ++i) std::this_thread::sleep_for(10ms);
  u->gizle();  // the page's hide as well
  const auto kayit = tepsi_kaydi();
  EXPECT_EQ(kayit.bildirimler.size(), 1u);
  EXPECT_EQ(kayit.gorunurluk, (std::vector<bool>{false, true, false, false}));
}

TEST_F(UygulamaTesti, OncekiCalismadaBildirildiyseBildirmez) {
  baslat({.durum = Json{{"tepsi_bilgi", true}}});
  u->gizle();
  EXPECT_EQ(ekran()->hal(), Hal::GIZLI);
  EXPECT_TRUE(tepsi_kaydi().bildirimler.empty());
}

TEST_F(UygulamaTesti, SimgesizKapatDugmesiKucultur) {
  baslat({.tepsi = false});
  EXPECT_FALSE(ekran()->kapat_dugmesi());
  ASSERT_TRUE(ekran()->hal_bekle(Hal::KUCUK));
  EXPECT_TRUE(tepsi_kaydi().bildirimler.empty());
  EXPECT_FALSE(dogru_mu(u->cekirdek().durum().get("tepsi_bilgi"))) << "no change of state";
  // Shown again (a later copy's request): shown and restored from the minimised state.
  u->goster();
  EXPECT_EQ(ekran()->hal(), Hal::GORUNUR);
}

TEST_F(UygulamaTesti, SonradanGelenSimgeyleKapatDugmesiGizler) {
  baslat({.gizli = true, .tepsi = false});
  // No icon at the ready step: the hidden start is shown and the close button minimises.
  EXPECT_EQ(ekran()->hal(), Hal::GORUNUR);
  EXPECT_FALSE(ekran()->kapat_dugmesi());
  ASSERT_TRUE(ekran()->hal_bekle(Hal::KUCUK));
  u->goster();

  // The panel starts late and brings the icon, on the icon's own thread.
  bool geldi = false;
  std::thread([&] { geldi = tepsi->sonradan_gel(); }).join();
  ASSERT_TRUE(geldi) << "the lifecycle did not ask to hear of a late icon";
  EXPECT_TRUE(u->tepsi_var.load());
  EXPECT_EQ(ekran()->hal(), Hal::GORUNUR) << "a shown window stays shown";
  EXPECT_EQ(mesaj_sayisi("Tepsi simgesi geldi: pencere kapatılınca simgeye gizlenecek."), 1u);

  // From now on the close button hides the window to the icon, with the one-time notice.
  EXPECT_FALSE(ekran()->kapat_dugmesi());
  ASSERT_TRUE(ekran()->hal_bekle(Hal::GIZLI));
  for (int i = 0; i < 500 && tepsi_kaydi().bildirimler.empty(); ++i)
    std::this_thread::sleep_for(10ms);
  const auto kayit = tepsi_kaydi();
  EXPECT_EQ(kayit.bildirimler.size(), 1u);
  // Shown by the ready step and by the test, then hidden to the icon.
  EXPECT_EQ(kayit.gorunurluk, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(u->cekirdek().durum().get("tepsi_bilgi"), true);
  EXPECT_EQ(kayit.kurulan, 1) << "the icon is installed once; it reports its coming itself";
}

TEST_F(UygulamaTesti, GizlemeBasarisizsaDurur) {
  baslat({});
  ekran()->gizle_basarisiz = true;
  u->gizle();
  EXPECT_TRUE(tepsi_kaydi().bildirimler.empty());
  EXPECT_TRUE(tepsi_kaydi().gorunurluk.empty());
  EXPECT_FALSE(dogru_mu(u->cekirdek().durum().get("tepsi_bilgi")));
}

TEST_F(UygulamaTesti, GostermeHatasindaOnarmayiDener) {
  baslat({.gizli = true});
  ekran()->goster_firlatir = true;
  u->goster();
  EXPECT_EQ(ekran()->islemler(), (std::vector<std::string>{"goster", "onar"}));
  EXPECT_EQ(tepsi_kaydi().gorunurluk, std::vector<bool>{true});
}

TEST_F(UygulamaTesti, SimgedenCikisBirKezTemizler) {
  baslat({});
  std::thread t([this] { tepsi->cikis_sec(); });
  t.join();
  ASSERT_TRUE(donus_bekle());
  EXPECT_EQ(sonuc, 0);
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_EQ(tepsi_kaydi().kaldirilan, 1);
  EXPECT_EQ(ekran()->hal(), Hal::YOK);
  EXPECT_TRUE(kilit_serbest());
  // A close that the destruction raises is allowed.
  EXPECT_TRUE(u->kapaniyor());
}

TEST_F(UygulamaTesti, AyniAndaIkiCikisBirKezTemizler) {
  baslat({});
  const auto kopru = takim.ekran_ayarlari().kopru;
  std::promise<void> isaret;
  auto basla = isaret.get_future().share();
  std::thread a([&] {
    basla.wait();
    u->cikis();
  });
  std::thread b([&] {
    basla.wait();
    EXPECT_EQ(kopru("cikis", Json::array()), (Json{{"ok", true}}));
  });
  isaret.set_value();
  a.join();
  b.join();
  ASSERT_TRUE(donus_bekle());
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_EQ(tepsi_kaydi().kaldirilan, 1);
  auto islemler = ekran()->islemler();
  EXPECT_EQ(std::count(islemler.begin(), islemler.end(), "yok_et"), 1);
  EXPECT_FALSE(hemen_bitti);
}

TEST_F(UygulamaTesti, CikisSirasindaSistemKapanmasiBeklemez) {
  baslat({});
  // Hold the scheduler inside a pass, so that the quit's clean-up waits for it; the gate holds
  // the scheduler's thread only, whatever else reads the clock meanwhile.
  ASSERT_TRUE(gecisler.bekle(1)) << "the scheduler made no first pass";
  saat.kapat(gecisler.is_parcacigi());
  u->cekirdek().zamanlayici().komut(Komut::ayar);
  ASSERT_TRUE(saat.okuyucu_bekle(10s));
  auto cikis = std::async(std::launch::async, [this] { u->cikis(); });
  // The quit's flag is set before its clean-up begins: wait for the clean-up itself (it cancels
  // the service's requests first), or the shutdown below could be the one to run it.
  ASSERT_TRUE(tasima->iptal_bekle(20s)) << "the quit's clean-up did not begin";
  // The shutdown finds the clean-up begun and returns at once, while the quit still waits.
  u->sistem_kapaniyor();
  EXPECT_EQ(cikis.wait_for(0ms), std::future_status::timeout);
  saat.ac();
  cikis.get();
  ASSERT_TRUE(donus_bekle());
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_EQ(tepsi_kaydi().kaldirilan, 1);
}

TEST_F(UygulamaTesti, SistemBitisIstegiTemizlikBitinceDoner) {
  baslat({});
  // Alone: the request runs the one clean-up and returns when it is done; the window stays for
  // the system to end.
  ASSERT_TRUE(ekran()->bitis_iste());
  EXPECT_TRUE(u->cikiliyor);
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_EQ(tepsi_kaydi().kaldirilan, 1);
  EXPECT_EQ(ekran()->hal(), Hal::GORUNUR);
  // Asked again (the system repeats its request): nothing more to do.
  ASSERT_TRUE(ekran()->bitis_iste());
  EXPECT_EQ(kapanis_sayisi(), 1);
}

TEST_F(UygulamaTesti, SistemBitisIstegiBaslamisCikisiBekler) {
  baslat({});
  // Hold the scheduler inside a pass, so that the icon's quit waits for it in its clean-up.
  ASSERT_TRUE(gecisler.bekle(1)) << "the scheduler made no first pass";
  saat.kapat(gecisler.is_parcacigi());
  u->cekirdek().zamanlayici().komut(Komut::ayar);
  ASSERT_TRUE(saat.okuyucu_bekle(10s));
  auto cikis = std::async(std::launch::async, [this] { u->cikis(); });
  ASSERT_TRUE(tasima->iptal_bekle(20s)) << "the quit's clean-up did not begin";
  // The system's request finds the clean-up begun elsewhere and waits until the sound is back.
  auto bitis = std::async(std::launch::async, [this] {
    EXPECT_TRUE(ekran()->bitis_iste());
    return kapanis_sayisi();
  });
  EXPECT_EQ(bitis.wait_for(0ms), std::future_status::timeout);
  saat.ac();
  ASSERT_EQ(bitis.wait_for(20s), std::future_status::ready) << "the request never returned";
  EXPECT_EQ(bitis.get(), 1) << "the request returned before the clean-up had ended";
  cikis.get();
  ASSERT_TRUE(donus_bekle());
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_EQ(tepsi_kaydi().kaldirilan, 1);
}

TEST_F(UygulamaTesti, SistemKapanmasiPencereyiBirakir) {
  baslat({});
  u->sistem_kapaniyor();
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_EQ(ekran()->hal(), Hal::GORUNUR) << "the system ends the window";
  EXPECT_TRUE(ekran()->kapat_dugmesi()) << "any close is allowed from now on";
  ASSERT_TRUE(donus_bekle());
  EXPECT_EQ(sonuc, 0);
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_TRUE(kilit_serbest());
}

TEST_F(UygulamaTesti, WindowsKapanisKancasiTemizlerVeKapatir) {
  baslat({.windows = true});
  // The shutdown (or the task manager) ends the window while it is only hidden: the hook cleans
  // up once on the window's side and the close goes ahead, though no quit was asked for.
  ASSERT_FALSE(ekran()->kapat_dugmesi());
  ASSERT_TRUE(ekran()->hal_bekle(Hal::GIZLI));
  ASSERT_TRUE(ekran()->sistem_kapatir());
  EXPECT_TRUE(u->cikiliyor);
  ASSERT_TRUE(donus_bekle());
  EXPECT_EQ(sonuc, 0);
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_EQ(tepsi_kaydi().kaldirilan, 1);
  EXPECT_TRUE(kilit_serbest());
  auto islemler = ekran()->islemler();
  EXPECT_EQ(std::count(islemler.begin(), islemler.end(), "yok_et"), 0) << "the system ends it";
}

TEST_F(UygulamaTesti, KancaYalnizcaWindowsta) {
  baslat({});
  EXPECT_FALSE(ekran()->sistem_kapatir());
  EXPECT_FALSE(u->cikiliyor);
}

TEST_F(UygulamaTesti, DonguBaskaBitinceTemizler) {
  baslat({});
  takim.dongu_bitir();
  ASSERT_TRUE(donus_bekle());
  EXPECT_EQ(sonuc, 0);
  EXPECT_TRUE(u->cikiliyor);
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_EQ(tepsi_kaydi().kaldirilan, 1);
  EXPECT_TRUE(kilit_serbest());
}

TEST_F(UygulamaTesti, DonguCokerseTemizlerVeHatayiIletir) {
  takim.dongu_basarisiz = true;
  baslat({});
  takim.dongu_bitir();
  ASSERT_TRUE(donus_bekle());
  EXPECT_TRUE(firlatti);
  EXPECT_EQ(kapanis_sayisi(), 1);
  EXPECT_TRUE(kilit_serbest());
}

TEST_F(UygulamaTesti, YokEtmeBasarisizsaHemenBiter) {
  baslat({});
  ekran()->yok_et_basarisiz = true;
  u->cikis();
  EXPECT_TRUE(hemen_bitti);
  EXPECT_EQ(kapanis_sayisi(), 1);
}

TEST_F(UygulamaTesti, SonrakiKopyaCalisaniGosterir) {
  baslat({.gizli = true});
  ASSERT_EQ(ekran()->hal(), Hal::GIZLI);
  // A later copy: it cannot take the lock, asks this one to show and ends at once.
  test::SahteTakim ikinci_takim;
  UygulamaOrtami o = ortam();
  o.takim = &ikinci_takim;
  auto tasima2 = std::make_shared<test::SahteServis>();
  Uygulama ikinci(false, std::move(o),
                  std::make_unique<Cekirdek>(test::sahte_sunucu(tasima2),
                                             std::make_unique<test::SahteArka>(true), saat.saat()));
  EXPECT_EQ(ikinci.calistir(), 0);
  EXPECT_EQ(ikinci_takim.ekran(), nullptr) << "no window for the later copy";
  EXPECT_TRUE(mesajlar_.empty()) << "the request was delivered";
  ASSERT_TRUE(ekran()->hal_bekle(Hal::GORUNUR));
}

TEST_F(UygulamaTesti, PortBaskaProgramdaysaSoyleyipBasarisizBiter) {
  // Another program listens on the port and never answers: no copy of ours is there to show.
  port = soket::bos_port();
  ASSERT_NE(port, 0);
  soket::Soket isgalci = soket::dinle(static_cast<std::uint16_t>(port), 4);
  ASSERT_TRUE(isgalci.gecerli());
  kur(Kurulum{.baslat = false});
  Uygulama sonraki(false, ortam(), std::move(c));
  EXPECT_EQ(sonraki.calistir(), 1);
  const std::string metin = "Telvaru başlatılamadı: " + std::to_string(port) +
                            " numaralı bağlantı noktası başka bir program tarafından kullanılıyor.";
  EXPECT_EQ(mesajlar_, std::vector<std::string>{metin});
  EXPECT_EQ(mesaj_sayisi(metin), 1u) << "the log says it too";
  EXPECT_EQ(takim.ekran(), nullptr) << "no window";
}

// The start of a pause window reaches the icon's notice: a test started from the window on screen
// says nothing, one started while it is hidden does, and so does the prayer's window.
TEST_F(UygulamaTesti, DuraklamaBasindaSimgeBildirirEkranAcikkenTestHaric) {
  baslat({.durum = Json{{"tepsi_bilgi", true}}});
  auto& z = u->cekirdek().zamanlayici();
  using Bildirimler = std::vector<std::pair<std::string, std::string>>;
  // Sets the clock, sends a command and waits until `kosul` holds (the icon's hand-over asks for
  // a tick of its own, so a count of passes could be one behind).
  auto adim_ = [&](Zaman an_, Komut k, const std::function<bool()>& kosul, const char* ne) {
    saat.ayarla(an_);
    z.komut(k);
    for (int i = 0; i < 2000 && !kosul(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(kosul()) << ne;
  };
  auto aktif_ = [&] { return z.aktif_kopya().aktif; };
  EXPECT_TRUE(u->ekran_gorunur.load());
  adim_(
      test::an(3, 0), Komut::test, [&] { return aktif_() && aktif_()->test; }, "test window");
  adim_(
      test::an(3, 1), Komut::ayar, [&] { return !aktif_(); }, "test window's end");
  EXPECT_TRUE(tepsi_kaydi().bildirimler.empty());

  u->gizle();
  EXPECT_FALSE(u->ekran_gorunur.load());
  adim_(
      test::an(3, 2), Komut::test, [&] { return tepsi_kaydi().bildirimler.size() == 1; },
      "the hidden test window's notice");
  adim_(
      test::an(13, 10), Komut::ayar, [&] { return tepsi_kaydi().bildirimler.size() == 2; },
      "the prayer window's notice");
  EXPECT_EQ(
      tepsi_kaydi().bildirimler,
      (Bildirimler{{"Test", "Müzik durduruldu; 03:02'de kaldığı yerden devam edecek."},
                   {"Öğle vakti", "Müzik durduruldu; 13:17'de kaldığı yerden devam edecek."}}));
  tepsi->goster_sec();
  EXPECT_TRUE(u->ekran_gorunur.load());
}

// The size rule, from the first screen (or the default when the screens cannot be read).
struct BoyutDurumu {
  std::optional<std::vector<Monitor>> monitorler;
  int genislik;
  int yukseklik;
};

class BoyutTesti : public UygulamaTesti, public testing::WithParamInterface<BoyutDurumu> {};

TEST_P(BoyutTesti, EkranBoyutu) {
  kur(Kurulum{.baslat = false});
  takim.monitor_listesi = GetParam().monitorler;
  Uygulama uyg(false, ortam(), std::move(c));
  EXPECT_EQ(uyg.ekran_boyutu(), std::make_pair(GetParam().genislik, GetParam().yukseklik));
}

INSTANTIATE_TEST_SUITE_P(Tablo, BoyutTesti,
                         testing::Values(BoyutDurumu{std::nullopt, 1080, 760},
                                         BoyutDurumu{std::vector<Monitor>{}, 1080, 760},
                                         BoyutDurumu{std::vector<Monitor>{{1920, 1080}, {800, 600}},
                                                     1080, 760},
                                         BoyutDurumu{std::vector<Monitor>{{1280, 800}}, 1080, 704},
                                         BoyutDurumu{std::vector<Monitor>{{1199, 863}}, 1079, 759},
                                         BoyutDurumu{std::vector<Monitor>{{1000, 700}}, 900, 616},
                                         BoyutDurumu{std::vector<Monitor>{{300, 400}}, 360, 560}));

}  // namespace
}  // namespace telvaru
