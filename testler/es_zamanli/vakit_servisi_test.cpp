// telvaru-vakit-servisi end to end: the program's own times client reads the HTTP server and the
// static export (served by Python's http.server) and gets the same days as the built-in source;
// bad requests, slow and flooding clients get the service's error body and never stop the server.
#include "destek/gecici_klasor.hpp"
#include "destek/konsol_sureci.hpp"
#include "telvaru/sunucu_curl.hpp"
#include "telvaru/yerel_kaynak.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace telvaru {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::KonsolSureci;

constexpr Gun ARALIK_15{year{2026}, month{12}, day{15}};
const std::string SERVIS = TELVARU_VAKIT_SERVISI;

// The built-in source on the same day: what every other way of serving must give.
Sunucu yerel() {
  return Sunucu(std::string{YEREL_TABAN}, std::make_shared<YerelTasima>([] { return ARALIK_15; }));
}

Sunucu uzak(const std::string& taban) { return Sunucu(taban, std::make_shared<CurlTasima>(), 5.0); }

// Reads output lines until one matches `desen`; its first group, or a failure after 15 seconds.
std::string satir_bekle(KonsolSureci& k, const std::string& desen) {
  const std::regex ifade(desen);
  const auto son = steady_clock::now() + 15s;
  while (steady_clock::now() < son) {
    auto satir = k.satir_oku(1000ms);
    std::smatch m;
    if (satir && std::regex_search(*satir, m, ifade)) return m[1];
  }
  ADD_FAILURE() << desen << " gelmedi; hata çıktısı: " << k.hata_ciktisi();
  return {};
}

std::unique_ptr<KonsolSureci> servis_baslat(std::vector<std::string> ek, std::string& taban) {
  std::vector<std::string> argumanlar{"--dinle", "127.0.0.1:0", "--tarih", "2026-12-15"};
  argumanlar.insert(argumanlar.end(), ek.begin(), ek.end());
  auto k = std::make_unique<KonsolSureci>(SERVIS, argumanlar, std::map<std::string, std::string>{});
  taban = satir_bekle(*k, R"(Dinleniyor: (http://127\.0\.0\.1:\d+/api/v1))");
  return k;
}

// The three resources read through `s` equal those of the built-in source.
void ayni_yanitlar(const Sunucu& s) {
  const Sunucu y = yerel();
  EXPECT_EQ(s.get("/iller"), y.get("/iller"));
  for (const char* il : {"/ilceler/500", "/ilceler/539", "/ilceler/580"}) {
    EXPECT_EQ(s.get(il), y.get(il)) << il;
  }
  for (const char* ilce : {"/vakitler/9541", "/vakitler/50001", "/vakitler/58001"}) {
    const Json j = s.get(ilce);
    EXPECT_EQ(j, y.get(ilce)) << ilce;
    EXPECT_EQ(j.at("gunler").size(), 31u);
    EXPECT_TRUE(j.at("gunler").contains("2026-12-15"));
  }
}

SunucuHatasi hatasi(const Sunucu& s, std::string_view yontem, const std::string& yol) {
  try {
    s.istek(yontem, yol);
  } catch (const SunucuHatasi& h) {
    return h;
  }
  ADD_FAILURE() << yol << " hata vermedi";
  return SunucuHatasi("yok");
}

// A raw TCP connection to 127.0.0.1:port.
int baglan(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in yer{};
  yer.sin_family = AF_INET;
  yer.sin_port = htons(static_cast<uint16_t>(port));
  yer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&yer), sizeof yer), 0);
  timeval bekleme{10, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &bekleme, sizeof bekleme);
  return s;
}

int port_of(const std::string& taban) { return std::stoi(taban.substr(taban.rfind(':') + 1)); }

TEST(VakitServisi, SunucudanAyniGunlerVeHatalar) {
  std::string taban;
  auto servis = servis_baslat({"--istek-siniri", "0"}, taban);
  ASSERT_FALSE(taban.empty());
  const Sunucu s = uzak(taban);
  ayni_yanitlar(s);

  struct Ornek {
    std::string yontem, yol;
    int http;
    const char* kod;
  };
  const Ornek ornekler[] = {
      {"GET", "/vakitler/9542", 404, "ilce_yok"},
      {"GET", "/ilceler/12", 404, "il_yok"},
      {"GET", "/vakitler/09541", 400, "gecersiz_kimlik"},
      {"GET", "/vakitler/abc", 400, "gecersiz_kimlik"},
      {"GET", "/bilinmeyen", 404, "kaynak_yok"},
      {"GET", "/vakitler/" + std::string(1100, '1'), 414, "uzun_adres"},
      {"GET", "/vakitler/" + std::string(10000, '1'), 414, "uzun_adres"},
      {"POST", "/iller", 405, "yontem"},
      {"DELETE", "/iller", 405, "yontem"},
  };
  for (const Ornek& o : ornekler) {
    SunucuHatasi h = hatasi(s, o.yontem, o.yol);
    EXPECT_EQ(h.kod, o.kod) << o.yontem << " " << o.yol.substr(0, 40);
    EXPECT_EQ(h.http, o.http) << o.yol.substr(0, 40);
  }

  // Garbage instead of a request line gets the error body too.
  int ham = baglan(port_of(taban));
  const std::string cop = "\x01\x02 bu bir istek değil\r\n\r\n";
  ASSERT_EQ(::send(ham, cop.data(), cop.size(), 0), static_cast<ssize_t>(cop.size()));
  char tampon[2048];
  ssize_t n = ::recv(ham, tampon, sizeof tampon, 0);
  ::close(ham);
  ASSERT_GT(n, 0);
  const std::string yanit(tampon, static_cast<std::size_t>(n));
  EXPECT_EQ(yanit.rfind("HTTP/1.1 400", 0), 0u) << yanit;
  EXPECT_NE(yanit.find(R"("kod": "gecersiz_istek")"), std::string::npos) << yanit;

  ayni_yanitlar(s);  // still serving
}

// Slow clients are cut off after the read time-out while the others are served; a flooding client
// gets 429 with the error body and is served again a second later.
TEST(VakitServisi, YavasVeSelIstemciler) {
  std::string taban;
  auto servis = servis_baslat({"--istek-siniri", "5", "--is-parcacigi", "16"}, taban);
  ASSERT_FALSE(taban.empty());
  const Sunucu s = uzak(taban);

  std::vector<int> yavaslar;
  for (int i = 0; i < 8; ++i) {
    yavaslar.push_back(baglan(port_of(taban)));
    const std::string yarim = "GET /api/v1/il";
    ::send(yavaslar.back(), yarim.data(), yarim.size(), 0);
  }
  EXPECT_EQ(s.get("/iller").size(), 81u);

  int reddedilen = 0;
  for (int i = 0; i < 20; ++i) {
    try {
      s.get("/ilceler/539");
    } catch (const SunucuHatasi& h) {
      EXPECT_EQ(h.kod, "cok_fazla_istek");
      EXPECT_EQ(h.http, 429);
      ++reddedilen;
    }
  }
  EXPECT_GE(reddedilen, 10);

  const auto bas = steady_clock::now();
  char c;
  for (int y : yavaslar) {
    EXPECT_LE(::recv(y, &c, 1, 0), 0);  // closed by the server (or our 10 s time-out)
    ::close(y);
  }
  EXPECT_LT(steady_clock::now() - bas, 9s);
  std::this_thread::sleep_for(1100ms);
  EXPECT_EQ(s.get("/ilceler/539").size(), 39u);
}

TEST(VakitServisi, DisaAktarilanDosyalarStatikSunucudan) {
  test::GeciciKlasor klasor(false);
  const auto hedef = klasor.yol() / "yayin";
  KonsolSureci aktar(SERVIS, {"--disa-aktar", hedef.string(), "--tarih", "2026-12-15"}, {});
  EXPECT_EQ(aktar.bitisi_bekle(60s), 0) << aktar.hata_ciktisi();

  std::ifstream dosya(hedef / "404.json");
  std::stringstream icerik;
  icerik << dosya.rdbuf();
  const Json hata = Json::parse(icerik.str());
  EXPECT_EQ(hata.at("kod"), "kaynak_yok");
  EXPECT_FALSE(hata.at("hata").get<std::string>().empty());

  KonsolSureci statik(
      PYTHON3,
      {"-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", hedef.string(), "0"}, {});
  const std::string port = satir_bekle(statik, R"(port (\d+))");
  ASSERT_FALSE(port.empty());
  const Sunucu s = uzak("http://127.0.0.1:" + port + "/api/v1");
  ayni_yanitlar(s);
  SunucuHatasi h = hatasi(s, "GET", "/vakitler/9542");
  EXPECT_EQ(h.http, 404);
}

TEST(VakitServisi, KullanimHatalari) {
  for (const std::vector<std::string>& a : {std::vector<std::string>{},
                                            {"--dinle"},
                                            {"--dinle", "127.0.0.1"},
                                            {"--dinle", "127.0.0.1:99999"},
                                            {"--disa-aktar", "x", "--dinle", "127.0.0.1:0"},
                                            {"--dinle", "127.0.0.1:0", "--tarih", "2026-02-30"},
                                            {"--bilinmeyen", "1"},
                                            {"--dinle", "127.0.0.1:0", "--istek-siniri", "-3"}}) {
    KonsolSureci k(SERVIS, a, {});
    EXPECT_EQ(k.bitisi_bekle(10s), 2);
    EXPECT_FALSE(k.hata_ciktisi().empty());
  }
}

}  // namespace
}  // namespace telvaru
