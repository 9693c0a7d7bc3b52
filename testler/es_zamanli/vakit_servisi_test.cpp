// telvaru-vakit-servisi end to end: the program's own times client reads the HTTP server and the
// static export (served by Python's http.server) and gets the same days as the built-in source;
// bad requests, slow and flooding clients get the service's error body and never stop the server,
// nor does running out of descriptors make it spin; --tarih takes only real days.
#include "destek/gecici_klasor.hpp"
#include "destek/konsol_sureci.hpp"
#include "telvaru/vakit/sunucu_curl.hpp"
#include "telvaru/vakit/yerel_kaynak.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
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

Sunucu uzak(const std::string& taban) {
  return Sunucu(taban, std::make_shared<CurlTasima>(std::filesystem::path{}), 5.0);
}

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

// A raw TCP connection to 127.0.0.1:port, from the loopback address `kaynak`.
int baglan(int port, const char* kaynak = "127.0.0.1") {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_GE(s, 0) << "soket açılamadı: " << std::strerror(errno);
  sockaddr_in yerel{};
  yerel.sin_family = AF_INET;
  ::inet_pton(AF_INET, kaynak, &yerel.sin_addr);
  EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&yerel), sizeof yerel), 0) << kaynak;
  sockaddr_in yer{};
  yer.sin_family = AF_INET;
  yer.sin_port = htons(static_cast<uint16_t>(port));
  yer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&yer), sizeof yer), 0) << std::strerror(errno);
  timeval bekleme{10, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &bekleme, sizeof bekleme);
  return s;
}

// Everything the server sends until it closes the connection (or 10 s pass without a byte).
std::string sonuna_kadar_oku(int s) {
  std::string yanit;
  char tampon[4096];
  for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) {
    yanit.append(tampon, static_cast<std::size_t>(n));
  }
  return yanit;
}

// Sends `istek` one byte per segment and stops early once the server has answered (or closed).
void bayt_bayt_gonder(int s, const std::string& istek) {
  int bir = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &bir, sizeof bir);
  for (char c : istek) {
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, 2) > 0) return;  // 2 ms between bytes keeps them in separate segments
    if (::send(s, &c, 1, MSG_NOSIGNAL) != 1) return;
  }
}

// The CPU time the process `pid` has used so far, from /proc/PID/stat (user + system).
double cpu_saniyesi(long pid) {
  std::ifstream dosya("/proc/" + std::to_string(pid) + "/stat");
  std::string satir;
  std::getline(dosya, satir);
  std::istringstream alanlar(satir.substr(satir.rfind(')') + 2));
  std::string alan;
  unsigned long long kullanici = 0, sistem = 0;
  for (int i = 3; i <= 15 && alanlar >> alan; ++i) {  // fields 14 and 15: utime, stime
    if (i == 14) kullanici = std::stoull(alan);
    if (i == 15) sistem = std::stoull(alan);
  }
  return static_cast<double>(kullanici + sistem) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::size_t acik_tanimlayicilar(long pid) {
  std::error_code hata;
  std::size_t n = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", hata), son;
       !hata && it != son; it.increment(hata)) {
    ++n;
  }
  return n;
}

// Sets this process's soft limit of open descriptors (inherited by the children started meanwhile)
// and puts the old one back at the end of the scope.
class TanimlayiciSiniri {
 public:
  explicit TanimlayiciSiniri(rlim_t yumusak) {
    ::getrlimit(RLIMIT_NOFILE, &_eski);
    rlimit yeni = _eski;
    yeni.rlim_cur = std::min(yumusak, _eski.rlim_max);
    _tamam = ::setrlimit(RLIMIT_NOFILE, &yeni) == 0 && yeni.rlim_cur == yumusak;
  }
  ~TanimlayiciSiniri() { ::setrlimit(RLIMIT_NOFILE, &_eski); }
  bool tamam() const { return _tamam; }

 private:
  rlimit _eski{};
  bool _tamam = false;
};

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

// A server out of descriptors pauses its accepts instead of retrying them at once: with 64
// descriptors and 150 silent connections waiting it stays nearly idle, and serves again as soon
// as they close.
TEST(VakitServisi, TanimlayicilarBitinceBoslukDonmez) {
  std::string taban;
  std::unique_ptr<KonsolSureci> servis;
  {
    TanimlayiciSiniri sinir(64);
    ASSERT_TRUE(sinir.tamam());
    servis = servis_baslat({"--istek-siniri", "0"}, taban);
  }
  ASSERT_FALSE(taban.empty());
  const long pid = servis->pid();
  std::vector<int> sessizler;
  for (int i = 0; i < 150; ++i) sessizler.push_back(baglan(port_of(taban)));

  const auto son = steady_clock::now() + 30s;
  while (acik_tanimlayicilar(pid) < 60 && steady_clock::now() < son) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_GE(acik_tanimlayicilar(pid), 60u)
      << "sunucu tanımlayıcı sınırına varmadı: " << acik_tanimlayicilar(pid);

  const double once = cpu_saniyesi(pid);
  const auto olcum_basi = steady_clock::now();
  std::this_thread::sleep_for(3s);  // the measured interval
  const double harcanan = cpu_saniyesi(pid) - once;
  const double gecen = duration<double>(steady_clock::now() - olcum_basi).count();
  std::cout << "Tanımlayıcısı biten sunucunun işlemci süresi: " << harcanan << " sn, " << gecen
            << " sn içinde\n";
  EXPECT_LT(harcanan, 0.3);

  for (int s : sessizler) ::close(s);
  const auto bas = steady_clock::now();
  EXPECT_EQ(uzak(taban).get("/iller").size(), 81u);
  EXPECT_LT(steady_clock::now() - bas, 3s);
}

// One address can hold only its share of the connections: a flood from 127.0.0.1 beyond the
// server's whole capacity gets 503 past 256 open connections, while 127.0.0.2 is still served.
TEST(VakitServisi, TekAdresBaglantilariDolduramaz) {
  constexpr int SEL = 2048 + 100;  // more than the server's connections in all
  TanimlayiciSiniri sinir(SEL + 400);
  if (!sinir.tamam()) GTEST_SKIP() << "bu test " << SEL + 400 << " açık tanımlayıcı ister";
  std::string taban;
  auto servis = servis_baslat({}, taban);
  ASSERT_FALSE(taban.empty());
  const int port = port_of(taban);

  std::vector<int> sel;
  for (int i = 0; i < SEL; ++i) sel.push_back(baglan(port));
  // Accepted in the order they connected, so this one comes after the whole flood.
  int baska = baglan(port, "127.0.0.2");
  const std::string istek =
      "GET /api/v1/ilceler/539 HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(baska, istek.data(), istek.size(), 0), static_cast<ssize_t>(istek.size()));
  const std::string yanit = sonuna_kadar_oku(baska);
  ::close(baska);
  EXPECT_EQ(yanit.rfind("HTTP/1.1 200", 0), 0u) << yanit.substr(0, 300);

  int yogun = 0;
  for (std::size_t i = 256; i < sel.size(); ++i) {
    const std::string red = sonuna_kadar_oku(sel[i]);
    if (red.rfind("HTTP/1.1 503", 0) == 0 && red.find(R"("kod": "yogun")") != std::string::npos) {
      ++yogun;
    }
  }
  EXPECT_EQ(yogun, SEL - 256);
  for (int s : sel) ::close(s);
  EXPECT_EQ(uzak(taban).get("/iller").size(), 81u);
}

// GET and HEAD carry no body: one announced by its length or by chunks is answered with the error
// body at once, without being read (also when it comes one byte at a time); other methods keep
// their 405.
TEST(VakitServisi, GovdeliIstekOkunmadanYanitlanir) {
  std::string taban;
  auto servis = servis_baslat({"--istek-siniri", "0"}, taban);
  ASSERT_FALSE(taban.empty());
  struct Ornek {
    const char* ad;
    std::string istek;
    const char* durum;
    const char* kod;  // nothing for HEAD: its answer has no body
  };
  const std::string yol = " /api/v1/iller HTTP/1.1\r\nHost: t\r\n";
  const std::string parcali =
      "Transfer-Encoding: chunked\r\n\r\n5\r\nmerha\r\n3\r\nba!\r\n0\r\n\r\n";
  const Ornek ornekler[] = {
      {"GET parçalı", "GET" + yol + parcali, "HTTP/1.1 400", "gecersiz_istek"},
      {"HEAD parçalı", "HEAD" + yol + parcali, "HTTP/1.1 400", nullptr},
      {"GET uzunluklu", "GET" + yol + "Content-Length: 5\r\n\r\nmerha", "HTTP/1.1 400",
       "gecersiz_istek"},
      {"HEAD uzunluklu", "HEAD" + yol + "Content-Length: 5\r\n\r\nmerha", "HTTP/1.1 400", nullptr},
      {"GET büyük", "GET" + yol + "Content-Length: 99999999\r\n\r\nmerha", "HTTP/1.1 400",
       "gecersiz_istek"},
      {"POST parçalı", "POST" + yol + parcali, "HTTP/1.1 405", "yontem"},
  };
  for (const Ornek& o : ornekler) {
    int s = baglan(port_of(taban));
    bayt_bayt_gonder(s, o.istek);
    const std::string yanit = sonuna_kadar_oku(s);
    ::close(s);
    EXPECT_EQ(yanit.rfind(o.durum, 0), 0u) << o.ad << ": " << yanit;
    if (o.kod) {
      EXPECT_NE(yanit.find(std::string{R"("kod": ")"} + o.kod + '"'), std::string::npos)
          << o.ad << ": " << yanit;
    }
  }
  EXPECT_EQ(servis->bitisi_bekle(0ms), std::nullopt) << servis->hata_ciktisi();
  const Sunucu s = uzak(taban);
  EXPECT_EQ(s.get("/iller").size(), 81u);
  // A GET without a body still keeps its connection.
  int ham = baglan(port_of(taban));
  const std::string iki =
      "GET /api/v1/iller HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n"
      "GET /api/v1/ilceler/539 HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(ham, iki.data(), iki.size(), 0), static_cast<ssize_t>(iki.size()));
  const std::string iki_yanit = sonuna_kadar_oku(ham);
  ::close(ham);
  EXPECT_EQ(iki_yanit.rfind("HTTP/1.1 200", 0), 0u) << iki_yanit.substr(0, 300);
  EXPECT_NE(iki_yanit.find("HTTP/1.1 200", 10), std::string::npos) << iki_yanit.substr(0, 300);
}

// --tarih takes a real day of the years 1900 to 2200 and serves it; anything else is refused with
// a Turkish message before a file is written.
TEST(VakitServisi, TarihYalnizcaGecerliGun) {
  for (const char* iyi : {"1900-01-01", "2000-02-29", "2024-02-29", "2026-12-31", "2200-12-31"}) {
    KonsolSureci k(SERVIS, {"--dinle", "127.0.0.1:0", "--tarih", iyi}, {});
    const std::string taban = satir_bekle(k, R"(Dinleniyor: (http://127\.0\.0\.1:\d+/api/v1))");
    ASSERT_FALSE(taban.empty()) << iyi;
    const Json j = uzak(taban).get("/vakitler/9541");
    EXPECT_EQ(j.at("gunler").size(), 31u) << iyi;
    EXPECT_EQ(j.at("gunler").begin().key(), iyi);
  }
  test::GeciciKlasor klasor(false);
  int sira = 0;
  for (const char* kotu :
       {"-001-01-01", "0000-01-01", "0001-01-01", "1899-12-31", "2201-01-01", "9999-12-31",
        "2023-02-29", "1900-02-29", "2100-02-29", "2026-13-01", "2026-00-10", "2026-04-31",
        "2026-01-00", "2026-01-32", "+026-01-01", "2026-+1-01", "2026-01-+1", "2026-1-01",
        "2026-01-1",  "2026/01/01", "20260101",   "",           "2026-01-01 "}) {
    const auto hedef = klasor.yol() / ("yayin" + std::to_string(++sira));
    KonsolSureci k(SERVIS, {"--disa-aktar", hedef.string(), "--tarih", kotu}, {});
    EXPECT_EQ(k.bitisi_bekle(10s), 2) << kotu;
    EXPECT_NE(k.hata_ciktisi().find("Tarih YYYY-MM-DD"), std::string::npos)
        << kotu << ": " << k.hata_ciktisi();
    EXPECT_FALSE(std::filesystem::exists(hedef)) << kotu;
  }
}

TEST(VakitServisi, KullanimHatalari) {
  for (const std::vector<std::string>& a :
       {std::vector<std::string>{},
        {"--dinle"},
        {"--dinle", "127.0.0.1"},
        {"--dinle", "127.0.0.1:99999"},
        {"--disa-aktar", "x", "--dinle", "127.0.0.1:0"},
        {"--dinle", "127.0.0.1:0", "--tarih", "2026-02-30"},
        {"--bilinmeyen", "1"},
        {"--dinle", "127.0.0.1:0", "--istek-siniri", "-3"},
        {"--dinle", "127.0.0.1:0", "--baglanti-siniri", "x"},
        {"--dinle", "127.0.0.1:0", "--baglanti-siniri", "-1"}}) {
    KonsolSureci k(SERVIS, a, {});
    EXPECT_EQ(k.bitisi_bekle(10s), 2);
    EXPECT_FALSE(k.hata_ciktisi().empty());
  }
}

}  // namespace
}  // namespace telvaru
