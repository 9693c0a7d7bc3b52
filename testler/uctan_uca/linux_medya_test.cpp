// The Linux media backend end to end: telvaru-konsol against a real session bus, a real sound
// server with a null sink (telvaru_null) and small MPRIS players, all private to this test
// (linux_ortami.sh starts the bus and the server). Test windows (["test"]) pause the players,
// fade and restore the sink, mute Spotify's stream alone, and a volume left down by a killed
// program comes back at the next start. The sink and the streams are read with pactl, the
// players' states from the files they write, so nothing here goes through the code under test.
// The real player and sound-server layers are also tried alone: a hanging player, a name the bus
// could start, a change of the default sink and a restart of the server.
#include "destek/gecici_klasor.hpp"
#include "destek/konsol_sureci.hpp"
#include "telvaru/medya/linux.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/platform/surec.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace telvaru {
namespace {

using namespace std::chrono_literals;
using test::KonsolSureci;

const std::string PACTL = "/usr/bin/pactl";
const std::string GDBUS = "/usr/bin/gdbus";
const std::string PYTHON = "/usr/bin/python3";
const std::string OYNATICI = std::string(UCTAN_UCA_KLASORU) + "/sahte_oynatici.py";
const std::string CIKIS = "telvaru_null";

std::string calistir(const std::string& program, const std::vector<std::string>& argumanlar) {
  platform::SurecSonucu s = platform::surec_calistir(program, argumanlar, 10);
  EXPECT_EQ(s.cikis_kodu, 0) << program << ": " << s.hata_cikti;
  return s.cikti;
}

std::string oku(const std::string& yer) {
  std::ifstream f(yer);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Waits up to `sure` for `kosul`; its last answer.
bool bekle(const std::function<bool()>& kosul, std::chrono::milliseconds sure) {
  const auto son = std::chrono::steady_clock::now() + sure;
  while (std::chrono::steady_clock::now() < son) {
    if (kosul()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return kosul();
}

struct CikisDurumu {
  long seviye = -1;  // the loudest channel, raw (65536 is 100 %)
  bool sessiz = false;
  bool operator==(const CikisDurumu&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CikisDurumu& c) {
  return os << c.seviye << (c.sessiz ? " sessiz" : " açık");
}

CikisDurumu cikis() {
  Json liste = Json::parse(calistir(PACTL, {"-f", "json", "list", "sinks"}), nullptr, false);
  for (const Json& s : liste.is_array() ? liste : Json::array()) {
    if (s.value("name", "") != CIKIS) continue;
    CikisDurumu d;
    d.sessiz = s.value("mute", false);
    for (const auto& [kanal, deger] : s.at("volume").items()) {
      d.seviye = std::max(d.seviye, deger.value("value", -1L));
    }
    return d;
  }
  ADD_FAILURE() << "null çıkış yok";
  return {};
}

void cikis_ayarla(long seviye, bool sessiz) {
  calistir(PACTL, {"set-sink-volume", CIKIS, std::to_string(seviye)});
  calistir(PACTL, {"set-sink-mute", CIKIS, sessiz ? "1" : "0"});
}

// application.name -> muted, for every stream.
std::map<std::string, bool> akislar() {
  Json liste = Json::parse(calistir(PACTL, {"-f", "json", "list", "sink-inputs"}), nullptr, false);
  std::map<std::string, bool> sonuc;
  for (const Json& a : liste.is_array() ? liste : Json::array()) {
    sonuc[a.at("properties").value("application.name", "")] = a.value("mute", false);
  }
  return sonuc;
}

// A fake MPRIS player: org.mpris.MediaPlayer2.`ad`, its states in a file.
class Oynatici {
 public:
  Oynatici(const test::GeciciKlasor& klasor, const std::string& ad, const std::string& durum)
      : _ad(ad), _kayit((klasor.yol() / (ad + ".durum")).string()) {
    _surec = std::make_unique<KonsolSureci>(
        PYTHON,
        std::vector<std::string>{OYNATICI, "--ad", ad, "--kimlik", "Oynatıcı " + ad, "--durum",
                                 durum, "--kayit", _kayit},
        std::map<std::string, std::string>{});
    EXPECT_TRUE(bekle([&] { return !durum_().empty(); }, 10s)) << ad << " veri yolunda görünmedi";
  }
  // Its state now: the last line of its file.
  std::string durum_() const {
    std::string t = oku(_kayit);
    if (t.empty()) return {};
    t.pop_back();
    return t.substr(t.rfind('\n') + 1);
  }
  bool durumda(const std::string& d, std::chrono::milliseconds sure = 8s) const {
    return bekle([&] { return durum_() == d; }, sure);
  }
  // As a user would: Play through the bus.
  void oynat() {
    calistir(GDBUS,
             {"call", "--session", "--dest", "org.mpris.MediaPlayer2." + _ad, "--object-path",
              "/org/mpris/MediaPlayer2", "--method", "org.mpris.MediaPlayer2.Player.Play"});
  }
  void sinyal(int s) { _surec->sinyal(s); }
  const std::string& ad() const { return _ad; }

 private:
  std::string _ad;
  std::string _kayit;
  std::unique_ptr<KonsolSureci> _surec;
};

// A stream of silence into the null sink under the application name `ad`.
std::unique_ptr<KonsolSureci> akis(const std::string& ad) {
  auto k = std::make_unique<KonsolSureci>(
      "/bin/bash",
      std::vector<std::string>{"-c", "exec /usr/bin/pacat --device=" + CIKIS +
                                         " --property=application.name=" + ad + " < /dev/zero"},
      std::map<std::string, std::string>{});
  EXPECT_TRUE(bekle([&] { return akislar().count(ad) == 1; }, 5s)) << ad;
  return k;
}

class LinuxMedya : public testing::Test {
 protected:
  // Settings for short windows; the volume program off, so that it leaves the sink alone.
  void ayarla(const Json& ayar) {
    Json tum = {{"fade_sn", 1}, {"program_acik", false}, {"otomatik_baslat", false}};
    tum.update(ayar);
    std::ofstream(klasor.yol() / "ayarlar.json") << tum.dump();
  }

  std::unique_ptr<KonsolSureci> baslat() {
    auto k = std::make_unique<KonsolSureci>(
        program, std::vector<std::string>{},
        std::map<std::string, std::string>{{"TELVARU_VERI", klasor.yol().string()},
                                           {"TELVARU_API", "http://127.0.0.1:9/api/v1"}});
    // Ready once it answers; the scheduler has run its start-up recovery by its first tick.
    EXPECT_TRUE(k->sor(R"(["baslangic"])")) << k->hata_ciktisi();
    return k;
  }

  void sor(KonsolSureci& k, const std::string& satir) {
    auto cevap = k.sor(satir);
    ASSERT_TRUE(cevap) << satir;
    EXPECT_EQ(Json::parse(*cevap, nullptr, false).value("ok", false), true) << *cevap;
  }

  void cik(KonsolSureci& k) {
    sor(k, R"(["cikis"])");
    EXPECT_EQ(k.bitisi_bekle(20s), 0);
  }

  std::string kayit() const { return oku((klasor.yol() / "kayit.txt").string()); }
  bool kayitta(const std::string& metin, std::chrono::milliseconds sure = 8s) const {
    return bekle([&] { return kayit().find(metin) != std::string::npos; }, sure);
  }
  Json kayitli_ses() const {
    Json d = Json::parse(oku((klasor.yol() / "durum.json").string()), nullptr, false);
    return d.is_object() ? d.value("kayitli_ses", Json()) : Json();
  }

  test::GeciciKlasor klasor{false};
  const std::string program = TELVARU_KONSOL;
};

TEST_F(LinuxMedya, DuraklatKipiCalaniDurdururSonraBaslayaniDaDurdururSondaGeriVerir) {
  ayarla({{"mod", "duraklat"}});
  cikis_ayarla(50000, false);
  Oynatici calan(klasor, "calan", "Playing");
  Oynatici duran(klasor, "duran", "Paused");
  // A player that hangs: it owns its name but answers nothing.
  Oynatici asili(klasor, "asili", "Playing");
  asili.sinyal(SIGSTOP);

  auto k = baslat();
  const auto bas = std::chrono::steady_clock::now();
  sor(*k, R"(["test"])");
  ASSERT_TRUE(calan.durumda("Paused"));
  const auto gecen = std::chrono::steady_clock::now() - bas;
  std::cout << "[ ölçüm ] pencere açılıp oynatıcı duraklayana dek: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(gecen).count() << " ms\n";
  EXPECT_TRUE(kayitta("Duraklatıldı: Oynatıcı calan"));

  // The user plays it again, and a new player starts: both are paused on a following tick.
  calan.oynat();
  Oynatici yeni(klasor, "yeni", "Playing");
  EXPECT_TRUE(yeni.durumda("Paused"));
  EXPECT_TRUE(calan.durumda("Paused"));
  EXPECT_EQ(duran.durum_(), "Paused");

  // The fifteen-second test window ends by itself: what was paused plays again.
  EXPECT_TRUE(kayitta("Kaldığı yerden devam ediyor: Oynatıcı calan, Oynatıcı yeni", 25s))
      << kayit();
  EXPECT_EQ(calan.durum_(), "Playing");
  EXPECT_EQ(yeni.durum_(), "Playing");
  EXPECT_EQ(duran.durum_(), "Paused");
  EXPECT_EQ(cikis(), (CikisDurumu{50000, false}));  // the sink was never touched
  asili.sinyal(SIGCONT);
  cik(*k);
}

TEST_F(LinuxMedya, KisKipiCikisiKisarKapatirVeAynenGeriVerir) {
  ayarla({{"mod", "kis"}});
  for (const CikisDurumu once : {CikisDurumu{40000, false}, CikisDurumu{30001, true}}) {
    SCOPED_TRACE(testing::Message() << once);
    cikis_ayarla(once.seviye, once.sessiz);
    auto k = baslat();
    sor(*k, R"(["test"])");
    EXPECT_TRUE(bekle([] { return cikis() == CikisDurumu{0, true}; }, 8s)) << cikis();
    EXPECT_EQ(kayitli_ses(), Json::array({static_cast<double>(once.seviye) / 65536, once.sessiz}));
    sor(*k, R"(["devam"])");
    EXPECT_TRUE(bekle([&] { return cikis() == once; }, 8s)) << cikis();
    // The saved volume is cleared right after the restore.
    EXPECT_TRUE(bekle([&] { return kayitli_ses().is_null(); }, 2s)) << kayitli_ses();
    cik(*k);
    EXPECT_EQ(cikis(), once);
  }
}

TEST_F(LinuxMedya, SpotifyKipiYalnizcaSpotifyAkisiniKisar) {
  ayarla({{"mod", "duraklat"}, {"sadece_spotify", true}});
  cikis_ayarla(45000, false);
  Oynatici baska(klasor, "baska", "Playing");
  auto spotify = akis("Spotify");
  auto diger = akis("Diger");

  auto k = baslat();
  sor(*k, R"(["test"])");
  EXPECT_TRUE(bekle([] { return akislar()["Spotify"]; }, 8s));
  EXPECT_TRUE(kayitta("Spotify sesi kısıldı."));
  EXPECT_FALSE(akislar()["Diger"]);
  EXPECT_EQ(baska.durum_(), "Playing");
  EXPECT_EQ(cikis(), (CikisDurumu{45000, false}));

  sor(*k, R"(["devam"])");
  EXPECT_TRUE(bekle([] { return !akislar()["Spotify"]; }, 8s));
  EXPECT_TRUE(kayitta("Spotify sesi geri açıldı."));
  EXPECT_FALSE(akislar()["Diger"]);
  EXPECT_EQ(baska.durum_(), "Playing");
  cik(*k);
}

TEST_F(LinuxMedya, KisilirkenOldurulenProgramSesiSonrakiBaslangictaGeriVerir) {
  ayarla({{"mod", "kis"}, {"fade_sn", 10}});
  cikis_ayarla(50000, false);
  auto k = baslat();
  sor(*k, R"(["test"])");
  // Halfway down the ten-second fade.
  ASSERT_TRUE(bekle([] { return cikis().seviye < 40000; }, 10s)) << cikis();
  k->sinyal(SIGKILL);
  ASSERT_TRUE(k->bitisi_bekle(5s));
  const CikisDurumu yarida = cikis();
  EXPECT_GT(yarida.seviye, 0);
  EXPECT_LT(yarida.seviye, 40000);
  EXPECT_EQ(kayitli_ses(), Json::array({50000.0 / 65536, false}));

  k = baslat();
  EXPECT_TRUE(kayitta("Önceki oturumda kısılan ses geri açıldı."));
  EXPECT_TRUE(bekle([] { return cikis() == CikisDurumu{50000, false}; }, 5s)) << cikis();
  EXPECT_TRUE(bekle([&] { return kayitli_ses().is_null(); }, 2s)) << kayitli_ses();
  cik(*k);
}

// Milliseconds that `is` took.
long long sure_ms(const std::function<void()>& is) {
  const auto bas = std::chrono::steady_clock::now();
  is();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               bas)
      .count();
}

TEST_F(LinuxMedya, OynaticiKatmaniAsiliOynaticiyiBeklemezHicbirSeyBaslatmaz) {
  auto mpris = medya::mpris_baglan();
  ASSERT_TRUE(mpris);
  Oynatici calan(klasor, "calan", "Playing");
  Oynatici asili(klasor, "asili", "Playing");
  asili.sinyal(SIGSTOP);

  std::vector<medya::MprisOyuncu> liste;
  const long long liste_ms = sure_ms([&] { liste = mpris->oyuncular(); });
  std::cout << "[ ölçüm ] asılı bir oynatıcıyla oynatıcı listesi: " << liste_ms << " ms\n";
  EXPECT_LT(liste_ms, 1500);
  ASSERT_EQ(liste.size(), 2u);  // the player the bus could start is not among them
  EXPECT_EQ(liste[0].ad, "org.mpris.MediaPlayer2.asili");
  EXPECT_EQ(liste[0].durum, "");
  EXPECT_EQ(liste[1].ad, "org.mpris.MediaPlayer2.calan");
  EXPECT_EQ(liste[1].kimlik, "Oynatıcı calan");
  EXPECT_EQ(liste[1].durum, "Playing");
  EXPECT_TRUE(liste[1].oynatabilir);

  medya::KomutSonucu sonuc{};
  const long long komut_ms = sure_ms(
      [&] { sonuc = mpris->komut("org.mpris.MediaPlayer2.asili", medya::MprisKomutu::duraklat); });
  std::cout << "[ ölçüm ] asılı oynatıcıya komut: " << komut_ms << " ms\n";
  EXPECT_EQ(sonuc, medya::KomutSonucu::zaman_asimi);
  EXPECT_LT(komut_ms, 1500);

  EXPECT_EQ(mpris->komut("org.mpris.MediaPlayer2.uyuyan", medya::MprisKomutu::oynat),
            medya::KomutSonucu::yok);
  EXPECT_EQ(mpris->komut("org.mpris.MediaPlayer2.calan", medya::MprisKomutu::duraklat),
            medya::KomutSonucu::kabul);
  EXPECT_TRUE(calan.durumda("Paused"));
  asili.sinyal(SIGCONT);
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(std::filesystem::exists(std::getenv("TELVARU_ETKINLESTIRME_IZI")));
}

// Last: it restarts the sound server.
TEST_F(LinuxMedya, SesKatmaniVarsayilanCikisiIzlerDengeyiKorurSunucuyaYenidenBaglanir) {
  auto ses = medya::pulse_olustur();
  cikis_ayarla(32768, false);
  EXPECT_EQ(ses->seviye(), 0.5);
  ses->seviye_ayarla(0.25);
  EXPECT_EQ(cikis(), (CikisDurumu{16384, false}));
  ses->sessiz_ayarla(true);
  EXPECT_TRUE(ses->sessiz());
  EXPECT_EQ(cikis(), (CikisDurumu{16384, true}));
  ses->sessiz_ayarla(false);

  // Left and right apart: the level is the louder one, and setting it keeps the balance.
  calistir(PACTL, {"set-sink-volume", CIKIS, "30000", "60000"});
  EXPECT_EQ(ses->seviye(), 60000.0 / 65536);
  ses->seviye_ayarla(0.5);
  const std::string kanallar = calistir(PACTL, {"get-sink-volume", CIKIS});
  EXPECT_NE(kanallar.find("front-left: 16384"), std::string::npos) << kanallar;
  EXPECT_NE(kanallar.find("front-right: 32768"), std::string::npos) << kanallar;

  // Another default sink: the very next call acts on it.
  const std::string modul =
      calistir(PACTL, {"load-module", "module-null-sink", "sink_name=ikinci"});
  calistir(PACTL, {"set-sink-volume", "ikinci", "65536"});
  calistir(PACTL, {"set-default-sink", "ikinci"});
  ses->seviye_ayarla(0.75);
  EXPECT_NE(calistir(PACTL, {"get-sink-volume", "ikinci"}).find("49152"), std::string::npos);
  EXPECT_EQ(cikis().seviye, 32768);
  calistir(PACTL, {"set-default-sink", CIKIS});
  calistir(PACTL, {"unload-module", modul.substr(0, modul.find('\n'))});

  // The server goes away and comes back: the layer connects again by itself.
  calistir(PACTL, {"exit"});
  ASSERT_TRUE(
      bekle([] { return platform::surec_calistir(PACTL, {"info"}, 5).cikis_kodu != 0; }, 5s));
  EXPECT_THROW(ses->seviye(), std::runtime_error);
  platform::surec_baslat("/bin/bash", {std::getenv("TELVARU_SES_SUNUCUSU")});
  ASSERT_TRUE(
      bekle([] { return platform::surec_calistir(PACTL, {"info"}, 5).cikis_kodu == 0; }, 5s));
  cikis_ayarla(20000, true);
  EXPECT_EQ(ses->seviye(), 20000.0 / 65536);
  EXPECT_TRUE(ses->sessiz());
}

}  // namespace
}  // namespace telvaru
