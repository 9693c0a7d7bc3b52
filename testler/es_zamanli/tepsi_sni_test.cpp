// The Linux tray icon on a private session bus (a dbus-daemon of the test's own) against the fake
// watcher and host testler/araclar/sahte_izleyici.py: registration and what `kur` answers with and
// without a host, the properties and menu that a host reads, the menu's entries and a primary
// click reaching the lifecycle's operations, removal from the quit action itself and from another
// thread, a watcher and a host that come only after `kur` has answered, a watcher that restarts,
// and notices, among them the whole program's notice at the start of a pause window.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "destek/cekirdek_duzenek.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/konsol_sureci.hpp"
#include "destek/sahte_arka.hpp"
#include "destek/sahte_ekran.hpp"
#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/masaustu/tepsi/tepsi_sni.hpp"
#include "telvaru/masaustu/uygulama.hpp"
#include "telvaru/platform/soket.hpp"

namespace telvaru {
namespace {

using namespace std::chrono_literals;
using test::KonsolSureci;
using Json = nlohmann::json;

constexpr const char* PYTHON = "/usr/bin/python3";

std::filesystem::path kaynak(const std::string& ad) {
  const char* k = std::getenv("TELVARU_KAYNAK");
  return std::filesystem::path(k ? k : ".") / "testler" / "veri" / "png" / ad;
}

std::string dosya(const std::filesystem::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Waits until `kosul` holds, `sinir` at most.
template <typename F>
bool bekle(F kosul, std::chrono::seconds sinir = 10s) {
  const auto son = std::chrono::steady_clock::now() + sinir;
  while (!kosul()) {
    if (std::chrono::steady_clock::now() > son) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Whether this process has a thread named "tepsi".
bool tepsi_is_parcacigi_var() {
  for (const auto& g : std::filesystem::directory_iterator("/proc/self/task")) {
    if (dosya(g.path() / "comm") == "tepsi\n") return true;
  }
  return false;
}

class TepsiSni : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    veri_yolu_ =
        new KonsolSureci("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address"}, {});
    auto adres = veri_yolu_->satir_oku(10s);
    ASSERT_TRUE(adres) << veri_yolu_->hata_ciktisi();
    adres_ = *adres;
  }
  static void TearDownTestSuite() {
    delete veri_yolu_;
    veri_yolu_ = nullptr;
  }

  // Starts the fake watcher with `secenekler` and waits for it to be on the bus.
  std::unique_ptr<KonsolSureci> izleyici(std::vector<std::string> secenekler = {}) {
    secenekler.insert(secenekler.begin(), {SAHTE_IZLEYICI, "izle"});
    auto s = std::make_unique<KonsolSureci>(PYTHON, secenekler, ortam());
    auto satir = s->satir_oku(15s);
    EXPECT_EQ(satir, "hazir") << s->hata_ciktisi();
    return s;
  }

  // Runs one client command of the fake watcher: its exit status and standard output.
  std::pair<int, std::string> istemci(const std::vector<std::string>& komut) {
    std::vector<std::string> arg{SAHTE_IZLEYICI};
    arg.insert(arg.end(), komut.begin(), komut.end());
    KonsolSureci s(PYTHON, arg, ortam());
    std::string cikti;
    while (auto satir = s.satir_oku(15s)) cikti += *satir + "\n";
    const auto durum = s.bitisi_bekle(15s);
    EXPECT_TRUE(durum) << "istemci bitmedi";
    if (durum && *durum != 0) ADD_FAILURE() << komut[0] << ": " << s.hata_ciktisi();
    return {durum.value_or(-1), cikti};
  }

  // The next line of the watcher that starts with `tur`, skipping others; each line waited for
  // `sinir` at most.
  static std::optional<std::string> olay(KonsolSureci& izleyici, const std::string& tur,
                                         std::chrono::seconds sinir = 10s) {
    while (auto satir = izleyici.satir_oku(sinir)) {
      if (satir->rfind(tur + "\t", 0) == 0) return satir->substr(tur.size() + 1);
    }
    return std::nullopt;
  }

  std::map<std::string, std::string> ortam() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", adres_}};
  }

  std::unique_ptr<SniTepsi> tepsi(std::filesystem::path simge = kaynak("rgba8.png")) {
    return std::make_unique<SniTepsi>([this] { ++gosterildi_; }, [this] { cikis_(); }, simge,
                                      adres_);
  }

  static KonsolSureci* veri_yolu_;
  static std::string adres_;
  std::atomic<int> gosterildi_{0};
  std::function<void()> cikis_ = [] {};
};

KonsolSureci* TepsiSni::veri_yolu_ = nullptr;
std::string TepsiSni::adres_;

TEST_F(TepsiSni, KayitOlurVeEvSahibiOzellikleriOkur) {
  auto iz = izleyici();
  auto t = tepsi();
  ASSERT_TRUE(t->kur());
  EXPECT_TRUE(tepsi_is_parcacigi_var());
  const auto kayit = olay(*iz, "kayit");
  ASSERT_TRUE(kayit);
  EXPECT_EQ(kayit->substr(0, 27), "org.kde.StatusNotifierItem-");
  EXPECT_EQ(kayit->substr(kayit->find('\t') + 1), "Telvaru");

  const auto oz = Json::parse(istemci({"ozellikler"}).second);
  EXPECT_EQ(oz["Category"], "ApplicationStatus");
  EXPECT_EQ(oz["Id"], "telvaru");
  EXPECT_EQ(oz["Title"], "Telvaru");
  EXPECT_EQ(oz["Status"], "Active");
  EXPECT_EQ(oz["ItemIsMenu"], false);
  EXPECT_EQ(oz["Menu"], "/MenuBar");
  EXPECT_EQ(oz["ToolTip"], Json::parse(R"(["", [], "Telvaru", ""])"));
  // The pixmap: the icon's pixels (as libpng reads them) reordered to alpha, red, green, blue.
  ASSERT_EQ(oz["IconPixmap"].size(), 1u);
  EXPECT_EQ(oz["IconPixmap"][0]["genislik"], 13);
  EXPECT_EQ(oz["IconPixmap"][0]["yukseklik"], 10);
  const std::string rgba = dosya(kaynak("rgba8.rgba"));
  std::string beklenen;
  char hex[3];
  for (size_t i = 0; i < rgba.size(); i += 4) {
    for (size_t k : {3, 0, 1, 2}) {
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(rgba[i + k]));
      beklenen += hex;
    }
  }
  EXPECT_EQ(oz["IconPixmap"][0]["veri"], beklenen);
}

TEST_F(TepsiSni, MenuIkiGirisVeArasindaAyirici) {
  auto iz = izleyici();
  auto t = tepsi();
  ASSERT_TRUE(t->kur());
  const auto menu = Json::parse(istemci({"menu"}).second);
  EXPECT_EQ(menu["kimlik"], 0);
  EXPECT_EQ(menu["ozellikler"]["children-display"], "submenu");
  ASSERT_EQ(menu["alt"].size(), 3u);
  EXPECT_EQ(menu["alt"][0]["ozellikler"]["label"], std::string(GOSTER));
  EXPECT_EQ(menu["alt"][0]["ozellikler"]["enabled"], true);
  EXPECT_EQ(menu["alt"][1]["ozellikler"]["type"], "separator");
  EXPECT_EQ(menu["alt"][2]["ozellikler"]["label"], std::string(CIKIS));
}

TEST_F(TepsiSni, GosterVeTiklamaPencereyiGosterirCikisKendiIcindenKaldirir) {
  auto iz = izleyici();
  auto t = tepsi();
  std::atomic<bool> cikis_bitti{false};
  std::atomic<bool> cikis_tepside{false};
  // The lifecycle's quit removes the icon from inside the icon's own menu action.
  cikis_ = [&] {
    char ad[16] = {};
    pthread_getname_np(pthread_self(), ad, sizeof ad);
    cikis_tepside = std::string(ad) == "tepsi";
    t->kaldir();
    cikis_bitti = true;
  };
  ASSERT_TRUE(t->kur());
  ASSERT_TRUE(olay(*iz, "kayit"));

  EXPECT_EQ(istemci({"tikla", "goster"}).first, 0);
  EXPECT_TRUE(bekle([&] { return gosterildi_ == 1; }));
  EXPECT_EQ(istemci({"etkinlestir"}).first, 0);
  EXPECT_TRUE(bekle([&] { return gosterildi_ == 2; }));
  EXPECT_EQ(istemci({"tikla", std::string(GOSTER)}).first, 0);
  EXPECT_TRUE(bekle([&] { return gosterildi_ == 3; }));

  EXPECT_EQ(istemci({"tikla", "cikis"}).first, 0);
  ASSERT_TRUE(bekle([&] { return cikis_bitti.load(); })) << "kaldir, çıkış işleminin içinde kaldı";
  EXPECT_TRUE(cikis_tepside);
  EXPECT_TRUE(olay(*iz, "ayrildi"));
  EXPECT_EQ(gosterildi_, 3);
  // The icon's thread ends by itself; destroying the object joins it without waiting long.
  auto yikim = std::async(std::launch::async, [&] { t.reset(); });
  if (yikim.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "tepsi nesnesi yıkılamadı";
    iz.reset();
    delete veri_yolu_;  // the bus and the watcher do not outlive the test
    std::_Exit(1);
  }
  EXPECT_FALSE(tepsi_is_parcacigi_var());
}

// Group calls with 20,000 copies of one number are answered at once, each entry once, and a
// group of 20,000 clicks runs its action once; the icon goes on answering afterwards.
TEST_F(TepsiSni, DevGrupCagrilariHemenCevaplanir) {
  auto iz = izleyici();
  auto t = tepsi();
  ASSERT_TRUE(t->kur());
  ASSERT_TRUE(olay(*iz, "kayit"));

  const auto ozellik = Json::parse(istemci({"grup", "1", "20000"}).second);
  EXPECT_EQ(ozellik["kimlikler"], Json::array({1}));
  EXPECT_LT(ozellik["sure_ms"].get<int>(), 5000);

  const auto tiklama = Json::parse(istemci({"grup-tikla", "1", "20000"}).second);
  EXPECT_EQ(tiklama["hatalar"], Json::array());
  EXPECT_LT(tiklama["sure_ms"].get<int>(), 5000);
  EXPECT_TRUE(bekle([&] { return gosterildi_ >= 1; })) << "the click did not show the window";

  const auto menu = Json::parse(istemci({"menu"}).second);
  EXPECT_EQ(menu["alt"].size(), 3u);
  EXPECT_EQ(gosterildi_, 1) << "one action per group";
}

TEST_F(TepsiSni, BaskaIsParcacigindanKaldirmaVeYenidenKurulmaz) {
  auto iz = izleyici();
  auto t = tepsi();
  ASSERT_TRUE(t->kur());
  ASSERT_TRUE(olay(*iz, "kayit"));
  std::thread([&] { t->kaldir(); }).join();
  EXPECT_FALSE(tepsi_is_parcacigi_var());
  EXPECT_TRUE(olay(*iz, "ayrildi"));
  EXPECT_EQ(istemci({"liste"}).second, "");
  // Nothing installs the icon again after a removal; its menu does nothing any more.
  EXPECT_FALSE(t->kur());
  t->kaldir();
}

struct KurulamazDurum {
  const char* ad;
  std::vector<std::string> izleyici;  // options of the fake watcher; empty: none runs
  bool izleyici_var;
};

TEST_F(TepsiSni, EvSahibiOlmadanKurYanlis) {
  const KurulamazDurum durumlar[] = {
      {"izleyici yok", {}, false},
      {"izleyici var, ev sahibi yok", {"--ev-sahibi-yok"}, true},
      {"izleyici reddediyor", {"--reddet"}, true},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    std::unique_ptr<KonsolSureci> iz;
    if (d.izleyici_var) iz = izleyici(d.izleyici);
    auto t = tepsi();
    EXPECT_FALSE(t->kur());
    t.reset();
    EXPECT_FALSE(tepsi_is_parcacigi_var());
    if (iz) {
      EXPECT_EQ(istemci({"liste"}).second, "");
    }
  }
}

TEST_F(TepsiSni, OturumVeriYoluYoksaVeyaUlasilamazsaKurYanlis) {
  auto iz = izleyici();
  SniTepsi yok([] {}, [] {}, kaynak("rgba8.png"), std::nullopt);
  EXPECT_FALSE(yok.kur());
  const auto klasor = std::filesystem::temp_directory_path();
  SniTepsi ulasilamaz([] {}, [] {}, kaynak("rgba8.png"),
                      "unix:path=" + (klasor / "telvaru-olmayan-veri-yolu").string());
  EXPECT_FALSE(ulasilamaz.kur());
}

TEST_F(TepsiSni, OkunamayanSimgeyleKurYanlis) {
  auto iz = izleyici();
  test::GeciciKlasor klasor(false);
  klasor.yaz("bozuk.png", "PNG değil");
  EXPECT_FALSE(tepsi(klasor / "bozuk.png")->kur());
  EXPECT_FALSE(tepsi(klasor / "olmayan.png")->kur());
  EXPECT_EQ(istemci({"liste"}).second, "");
}

TEST_F(TepsiSni, GecGelenEvSahibiniBekler) {
  auto iz = izleyici({"--ev-sahibi-gec", "0.5"});
  auto t = tepsi();
  EXPECT_TRUE(t->kur());
}

struct GecGelis {
  const char* ad;
  std::chrono::seconds izleyici_gecikmesi;  // from the answer of `kur` to the watcher's start
  std::vector<std::string> izleyici;        // options of the fake watcher
};

TEST_F(TepsiSni, SonradanGelenIzleyiciVeEvSahibiyleKurulur) {
  const GecGelis durumlar[] = {
      // A panel that starts well after the program, as at a slow login.
      {"izleyici 10 sn sonra", 10s, {}},
      // A watcher from the start whose host comes later than `kur` waits for it.
      {"ev sahibi 6 sn sonra", 0s, {"--ev-sahibi-gec", "6"}},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    std::unique_ptr<KonsolSureci> iz;
    if (d.izleyici_gecikmesi == 0s) iz = izleyici(d.izleyici);
    std::atomic<int> geldi{0};
    gosterildi_ = 0;
    auto t = tepsi();
    t->sonradan_kuruldu = [&] { ++geldi; };
    const auto once = std::chrono::steady_clock::now();
    EXPECT_FALSE(t->kur());
    const auto sure = std::chrono::steady_clock::now() - once;
    std::cout << d.ad << ": kur "
              << std::chrono::duration_cast<std::chrono::milliseconds>(sure).count() << " ms\n";
    EXPECT_EQ(geldi, 0);
    if (!iz) {
      std::this_thread::sleep_for(d.izleyici_gecikmesi);  // the late panel, on purpose
      iz = izleyici(d.izleyici);
    }
    ASSERT_TRUE(olay(*iz, "kayit", 30s)) << "the item never registered with the watcher";
    ASSERT_TRUE(bekle([&] { return geldi > 0; }, 30s)) << "sonradan_kuruldu was not called";
    // The icon that came late is the whole icon: its menu reaches the lifecycle.
    EXPECT_EQ(istemci({"tikla", "goster"}).first, 0);
    EXPECT_TRUE(bekle([&] { return gosterildi_ == 1; })) << "the menu's show did not arrive";
    EXPECT_EQ(geldi, 1);
    t.reset();
    EXPECT_TRUE(olay(*iz, "ayrildi"));
  }
}

TEST_F(TepsiSni, IzleyiciYenidenBaslayincaYenidenKaydolur) {
  auto iz = izleyici();
  auto t = tepsi();
  ASSERT_TRUE(t->kur());
  const auto ilk = olay(*iz, "kayit");
  ASSERT_TRUE(ilk);
  iz->sinyal(SIGTERM);
  ASSERT_EQ(iz->bitisi_bekle(10s), 0);
  iz = izleyici();
  const auto ikinci = olay(*iz, "kayit");
  ASSERT_TRUE(ikinci);
  EXPECT_EQ(*ikinci, *ilk);
  EXPECT_EQ(istemci({"tikla", "goster"}).first, 0);
  EXPECT_TRUE(bekle([&] { return gosterildi_ == 1; }));
}

TEST_F(TepsiSni, BildirimMasaustuBildirimiOlarakGider) {
  auto iz = izleyici({"--bildirimler"});
  auto t = tepsi();
  ASSERT_TRUE(t->kur());
  t->bildir("Telvaru çalışmaya devam ediyor", "Ezan vakitlerinde müzik yine duracak.");
  EXPECT_EQ(olay(*iz, "bildirim"),
            "Telvaru çalışmaya devam ediyor\tEzan vakitlerinde müzik yine duracak.");
}

// The whole shell (a fake window toolkit, the real core and scheduler, the SNI icon on the test's
// bus) started hidden in the middle of Öğle's pause window: the desktop notification names the
// prayer, what was paused and the end.
TEST_F(TepsiSni, DuraklamaBaslayincaProgramMasaustuBildirimiGonderir) {
  auto iz = izleyici({"--bildirimler"});
  test::GeciciKlasor klasor;
  test::vakit_onbellegi_yaz(klasor.yol(), "9541", test::test_gunleri());
  test::SahteTakim takim;
  UygulamaOrtami o;
  o.takim = &takim;
  o.tepsi_olustur = [](Tepsi::Islem g, Tepsi::Islem c, std::filesystem::path) {
    return std::make_unique<SniTepsi>(std::move(g), std::move(c), kaynak("rgba8.png"), adres_);
  };
  o.kilit_portu = soket::bos_port();
  ASSERT_NE(o.kilit_portu, 0);
  o.otomatik = OtomatikOrtam{};
  o.mesaj = [](std::string_view) {};
  o.kaynak = [](std::initializer_list<std::string_view>) { return std::filesystem::path{}; };
  auto cekirdek = std::make_unique<Cekirdek>(
      test::sahte_sunucu(std::make_shared<test::SahteServis>()),
      std::make_unique<test::SahteArka>(true), [] { return test::an(13, 12); });
  Uygulama u(true, std::move(o), std::move(cekirdek));
  std::thread ana([&] { u.calistir(); });
  const auto bildirim = olay(*iz, "bildirim", 30s);
  u.cikis();
  ana.join();
  ASSERT_TRUE(bildirim) << "no desktop notification within 30 seconds of the start";
  EXPECT_EQ(*bildirim, "Öğle vakti\tMüzik durduruldu; 13:17'de kaldığı yerden devam edecek.");
}

TEST_F(TepsiSni, OlusturLinuxtaSniTepsisiVerir) {
  auto t = tepsi_olustur([] {}, [] {}, kaynak("rgba8.png"));
  EXPECT_NE(dynamic_cast<SniTepsi*>(t.get()), nullptr);
}

}  // namespace
}  // namespace telvaru
