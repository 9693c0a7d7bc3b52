// The real HTTPS transport (libcurl) through the client, against a local server started by the
// test on 127.0.0.1: statuses and bodies, redirects, time-outs, refused connections, addresses
// without a scheme, certificate checks and cancellation from another thread.
#include "telvaru/vakit/sunucu_curl.hpp"
#include "telvaru/vakit/ag_tasima.hpp"
#include "telvaru/vakit/sunucu.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/yerel_sunucu.hpp"
#include "telvaru/ortak/paket.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace telvaru {
namespace {

using test::http_yaniti;
using test::HttpIstegi;
using test::YerelSunucu;
using Saat = std::chrono::steady_clock;

// The SunucuHatasi of a call, failing the test when the call succeeds.
template <typename F>
SunucuHatasi hatasi(F&& cagri) {
  // Only SunucuHatasi is caught, so an exception of another type leaves the helper and fails the
  // test by itself. The call's result must convert to Json, because an unexpected success is
  // dumped into the failure message.
  try {
    Json deger = cagri();
    ADD_FAILURE() << "hata bekleniyordu, gelen: " << deger.dump();
  } catch (const SunucuHatasi& hata) {
    return hata;
  }
  // Reached only after ADD_FAILURE, which records the failure without leaving the function, so
  // callers still get an object to inspect.
  return SunucuHatasi("yok");
}

// Measured on the steady clock, so a change of the system time cannot distort the time limits
// checked below.
double gecen_sn(Saat::time_point bas) {
  return std::chrono::duration<double>(Saat::now() - bas).count();
}

// Appends /api/v1 to the base, so get("/iller") asks for /api/v1/iller. Each call builds a
// transport of its own, which keeps one test's state away from the next. Without `kokler` the
// shipped bundle is used.
Sunucu istemci(const std::string& taban, double zaman_asimi = 5,
               std::optional<std::filesystem::path> kokler = std::nullopt) {
  return Sunucu(taban + "/api/v1",
                std::make_shared<CurlTasima>(kokler.value_or(kok_sertifika_dosyasi())),
                zaman_asimi);
}

TEST(CurlTasima, BasariliJsonVeIstekZarfi) {
  YerelSunucu yerel([](const HttpIstegi&) {
    return http_yaniti(200, R"({"gunler": {"2026-10-13": {"Imsak": "05:41"}}, "ad": "Üsküdar"})");
  });
  Sunucu sunucu = istemci(yerel.adres());
  Json deger = sunucu.get("/vakitler/9541");
  EXPECT_EQ(deger["ad"], "Üsküdar");
  EXPECT_EQ(deger["gunler"]["2026-10-13"]["Imsak"], "05:41");

  // The handler gives the same body to every request, so for the POST it is enough that an object
  // came back; what matters is the request recorded below.
  Json cevap = sunucu.post("/kayit", Json{{"cihaz", "ş"}, {"n", 1}});
  EXPECT_TRUE(cevap.is_object());

  auto istekler = yerel.istekler();
  ASSERT_EQ(istekler.size(), 2u);
  EXPECT_EQ(istekler[0].yontem, "GET");
  EXPECT_EQ(istekler[0].yol, "/api/v1/vakitler/9541");
  EXPECT_EQ(istekler[0].basliklar["accept"], "application/json");
  EXPECT_EQ(istekler[0].basliklar["user-agent"],
            "Telvaru-Masaustu/1.0.0 (" + std::string{PLATFORM} + ")");
  // Looked up with count, which tells a missing header from an empty one: a GET without a body
  // must not announce a content type.
  EXPECT_EQ(istekler[0].basliklar.count("content-type"), 0u);
  EXPECT_EQ(istekler[1].yontem, "POST");
  EXPECT_EQ(istekler[1].basliklar["content-type"], "application/json; charset=utf-8");
  // Pins the body byte for byte: a space after each colon and comma, and ş as plain UTF-8 rather
  // than an escape. A compact dump such as {"cihaz":"ş","n":1} would fail here.
  EXPECT_EQ(istekler[1].govde, "{\"cihaz\": \"ş\", \"n\": 1}");
}

// A status of the server and the error the client makes of it.
struct HataVakasi {
  // Becomes part of the generated test name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* ad;
  int durum;
  std::string govde;
  std::string tur;
  std::string kod;
  std::string mesaj;
};

class CurlHataTablosu : public testing::TestWithParam<HataVakasi> {};

// Runs once per row. The client must report the original status in `http` even when the status is
// 200 and it is the body that cannot be used.
TEST_P(CurlHataTablosu, DurumVeGovdeOkunur) {
  const auto& v = GetParam();
  YerelSunucu yerel([&](const HttpIstegi&) { return http_yaniti(v.durum, v.govde, v.tur); });
  SunucuHatasi hata = hatasi([&] { return istemci(yerel.adres()).get("/iller"); });
  EXPECT_EQ(hata.kod, v.kod);
  EXPECT_EQ(hata.mesaj, v.mesaj);
  EXPECT_EQ(hata.http, v.durum);
}

// The rows fix how an error is chosen. A JSON body with its own code wins, so 429 with "kota"
// stays "kota"; the same 429 with an empty body falls back to "cok_fazla_deneme" and an empty
// message. An HTML body is not passed on: 503 becomes "sunucu" with "HTTP 503". A 200 without a
// body is an error too, since there is no JSON to return.
INSTANTIATE_TEST_SUITE_P(
    CurlTasima, CurlHataTablosu,
    testing::Values(
        HataVakasi{"hizmet_hatasi_404", 404, R"({"hata": "İl bulunamadı", "kod": "il_yok"})",
                   "application/json", "il_yok", "İl bulunamadı"},
        HataVakasi{"kodlu_429", 429, R"({"hata": "Çok sık", "kod": "kota"})", "application/json",
                   "kota", "Çok sık"},
        HataVakasi{"kodsuz_429", 429, "", "", "cok_fazla_deneme", ""},
        HataVakasi{"html_503", 503, "<html><body>Bakımda</body></html>", "text/html", "sunucu",
                   "HTTP 503"},
        HataVakasi{"bos_200", 200, "", "", "sunucu", "Sunucudan geçersiz yanıt geldi."}),
    [](const testing::TestParamInfo<HataVakasi>& bilgi) { return std::string{bilgi.param.ad}; });

TEST(CurlTasima, YonlendirmeIzlenir) {
  YerelSunucu yerel([](const HttpIstegi& istek) -> std::optional<std::string> {
    if (istek.yol == "/api/v1/iller") {
      // The extra header brings its own CRLF. Its value is a path without a host, so the client
      // has to resolve it against the address it has just asked.
      return http_yaniti(302, "", "", "Location: /api/v1/yeni-iller\r\n");
    }
    return http_yaniti(200, R"([{"id": 34, "ad": "İSTANBUL"}])");
  });
  Json liste = istemci(yerel.adres()).get("/iller");
  ASSERT_TRUE(liste.is_array());
  EXPECT_EQ(liste[0]["ad"], "İSTANBUL");
  auto istekler = yerel.istekler();
  ASSERT_EQ(istekler.size(), 2u);
  EXPECT_EQ(istekler[1].yol, "/api/v1/yeni-iller");
}

// The client's limit is 0.5 s, while the check allows 4 s: loose enough for a busy machine, yet
// below the helper's default of 5 s, so a client that ignored the given limit would be noticed. A
// status of 0 means that no HTTP answer was received.
TEST(CurlTasima, HicYanitVermeyenSunucuZamanAsimi) {
  YerelSunucu yerel([](const HttpIstegi&) { return std::nullopt; });
  auto bas = Saat::now();
  SunucuHatasi hata = hatasi([&] { return istemci(yerel.adres(), 0.5).get("/iller"); });
  EXPECT_EQ(hata.kod, "baglanti");
  EXPECT_EQ(hata.http, 0);
  EXPECT_FALSE(hata.mesaj.empty());
  EXPECT_LT(gecen_sn(bas), 4.0);
  EXPECT_EQ(yerel.istekler().size(), 1u);  // the request arrived; the answer never came
}

TEST(CurlTasima, ReddedilenBaglanti) {
  int port = test::kapali_port();
  SunucuHatasi hata =
      hatasi([&] { return istemci("http://127.0.0.1:" + std::to_string(port)).get("/iller"); });
  EXPECT_EQ(hata.kod, "baglanti");
  EXPECT_EQ(hata.http, 0);
  // The first letter is left out so that both "Connect" and "connect" match.
  EXPECT_NE(hata.mesaj.find("onnect"), std::string::npos) << hata.mesaj;  // curl's description
}

// libcurl guesses HTTP for an address without a scheme, so the first base would reach the running
// server if it were passed on as it is. The connection count of zero at the end shows that the
// address was refused before any connection was made. The empty base becomes just "/api/v1".
TEST(CurlTasima, SemasizAdresBaglantiHatasi) {
  YerelSunucu yerel([](const HttpIstegi&) { return http_yaniti(200, "[]"); });
  std::string semasiz = "127.0.0.1:" + std::to_string(yerel.port());
  for (const std::string& taban :
       std::vector<std::string>{semasiz, "localhost/api", "ftp://127.0.0.1/api", "://x", ""}) {
    SunucuHatasi hata = hatasi([&] { return istemci(taban).get("/iller"); });
    EXPECT_EQ(hata.kod, "baglanti") << taban;
    EXPECT_EQ(hata.http, 0);
    EXPECT_FALSE(hata.mesaj.empty());
  }
  EXPECT_EQ(yerel.baglanti_sayisi(), 0);
}

// The time-out of 60 s is far above the limits checked here, so a quick end can come only from the
// cancellation.
TEST(CurlTasima, BaskaIsParcacigindanIptal) {
  YerelSunucu yerel([](const HttpIstegi&) { return std::nullopt; });
  auto tasima = std::make_shared<CurlTasima>(kok_sertifika_dosyasi());
  Sunucu sunucu(yerel.adres(), tasima, 60);
  auto bas = Saat::now();
  auto sonuc =
      std::async(std::launch::async, [&] { return hatasi([&] { return sunucu.get("/x"); }); });
  // Cancelling before the request has arrived would test a different case, so this waits until the
  // server has recorded it and the exchange is surely in flight.
  while (yerel.istekler().empty() && gecen_sn(bas) < 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto iptal_ani = Saat::now();
  sunucu.iptal();
  // Checked before get(), which would otherwise block without a limit of its own.
  ASSERT_EQ(sonuc.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_LT(gecen_sn(iptal_ani), 0.5);
  SunucuHatasi hata = sonuc.get();
  EXPECT_EQ(hata.kod, "baglanti");
  EXPECT_EQ(hata.http, 0);

  // Once cancelled, later exchanges fail at once without reaching the server.
  int onceki = yerel.baglanti_sayisi();
  EXPECT_EQ(hatasi([&] { return sunucu.get("/y"); }).kod, "baglanti");
  EXPECT_EQ(yerel.baglanti_sayisi(), onceki);
}

class CurlTls : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp also keeps the test body from running, so the tests below may create
    // certificates without checking again.
    if (!test::tls_var()) GTEST_SKIP() << "OpenSSL yok";
  }

  // Writes the test root as a bundle file and returns its path.
  std::filesystem::path kok_dosyasi(const test::TlsKimlik& kimlik) {
    // The leading line lies outside the PEM markers, as comments in real bundles do, and must not
    // disturb the reading.
    klasor.yaz("kokler.pem", "# test\n" + kimlik.kok);
    return klasor / "kokler.pem";
  }

  test::GeciciKlasor klasor{false};
};

// The certificate names the very address that is used, so the missing trust is the one reason left
// for a refusal. The handshake fails before HTTP begins, hence no recorded request.
TEST_F(CurlTls, KimseninGuvenmedigiSertifikaBaglantiHatasi) {
  YerelSunucu yerel([](const HttpIstegi&) { return http_yaniti(200, "[]"); },
                    test::tls_kimligi_uret("IP:127.0.0.1,DNS:localhost"));
  // The shipped bundle plus the system's store: neither knows the test's root.
  SunucuHatasi hata = hatasi([&] { return istemci(yerel.adres()).get("/iller"); });
  EXPECT_EQ(hata.kod, "baglanti");
  EXPECT_EQ(hata.http, 0);
  EXPECT_TRUE(yerel.istekler().empty());
}

// The counterpart of the previous test: the same names, but the root is now in the bundle handed
// to the client, and the exchange succeeds.
TEST_F(CurlTls, DemetinKokuyleDogrulanir) {
  auto kimlik = test::tls_kimligi_uret("IP:127.0.0.1,DNS:localhost");
  YerelSunucu yerel([](const HttpIstegi&) { return http_yaniti(200, R"({"tamam": true})"); },
                    kimlik);
  Json deger = istemci(yerel.adres(), 5, kok_dosyasi(kimlik)).get("/iller");
  EXPECT_EQ(deger, (Json{{"tamam", true}}));
}

TEST_F(CurlTls, AdUyusmazsaBaglantiHatasi) {
  auto kimlik = test::tls_kimligi_uret("DNS:baska.ornek.test");
  YerelSunucu yerel([](const HttpIstegi&) { return http_yaniti(200, "[]"); }, kimlik);
  SunucuHatasi hata =
      hatasi([&] { return istemci(yerel.adres(), 5, kok_dosyasi(kimlik)).get("/iller"); });
  EXPECT_EQ(hata.kod, "baglanti");
  EXPECT_TRUE(yerel.istekler().empty());
}

TEST_F(CurlTls, OkunamayanDemetteVarsayilanDepoKalir) {
  // A broken bundle adds nothing; the exchange fails on trust, not on the bundle.
  auto kimlik = test::tls_kimligi_uret("IP:127.0.0.1");
  YerelSunucu yerel([](const HttpIstegi&) { return http_yaniti(200, "[]"); }, kimlik);
  klasor.yaz("bozuk.pem", "-----BEGIN CERTIFICATE-----\nbozuk\n-----END CERTIFICATE-----\n");
  // Two kinds of unusable bundle: one that exists but does not parse, and one that does not exist.
  for (auto dosya : {klasor / "bozuk.pem", klasor / "yok.pem"}) {
    SunucuHatasi hata = hatasi([&] { return istemci(yerel.adres(), 5, dosya).get("/iller"); });
    EXPECT_EQ(hata.kod, "baglanti");
  }
  // Plain HTTP is unaffected by the bundle.
  YerelSunucu duz([](const HttpIstegi&) { return http_yaniti(200, "[]"); });
  EXPECT_EQ(istemci(duz.adres(), 5, klasor / "bozuk.pem").get("/iller"), Json::array());
}

TEST(KokSertifikalari, DemetBulunurVeSertifikaIcerir) {
  auto dosya = kok_sertifika_dosyasi();
  ASSERT_FALSE(dosya.empty());
  std::ifstream giris(dosya);
  // Stream buffer iterators keep whitespace and line ends. A file that cannot be opened gives an
  // empty string, and so a count of 0 below.
  std::string icerik((std::istreambuf_iterator<char>(giris)), std::istreambuf_iterator<char>());
  std::size_t sayi = 0;
  for (auto yer = icerik.find("-----BEGIN CERTIFICATE-----"); yer != std::string::npos;
       yer = icerik.find("-----BEGIN CERTIFICATE-----", yer + 1)) {
    ++sayi;
  }
  // A lower bound rather than an exact number, so that updating the bundle does not break the test
  // while a truncated one does.
  EXPECT_GT(sayi, 100u);
}

// The program's own transport (on Linux the module loaded on the first exchange): answers, and its
// errors reach the caller as AgHatasi.
TEST(AgTasimasi, AlisverisVeHatasi) {
  // Echoes the path as the body with an unusual status, so both must have travelled through the
  // transport to match.
  YerelSunucu yerel([](const HttpIstegi& i) { return http_yaniti(201, i.yol); });
  auto tasima = platform::ag_tasimasi();
  Yanit y = tasima->gonder("GET", yerel.adres() + "/vakitler/1", {}, std::nullopt, 5);
  EXPECT_EQ(y.durum, 201);
  EXPECT_EQ(y.govde, "/vakitler/1");
  const std::string kapali = "http://127.0.0.1:" + std::to_string(test::kapali_port()) + "/x";
  EXPECT_THROW(tasima->gonder("GET", kapali, {}, std::nullopt, 5), AgHatasi);
  tasima->iptal();
  EXPECT_THROW(tasima->gonder("GET", yerel.adres() + "/y", {}, std::nullopt, 5), AgHatasi);
  // Just the first exchange counts: the second went to a closed port and the third was refused
  // after the cancellation.
  EXPECT_EQ(yerel.istekler().size(), 1u);
}

}  // namespace
}  // namespace telvaru
