// The WinHTTP transport of the times client against a small HTTP server of the test's own on the
// loopback (Winsock): the request as the server sees it, every status with its body, and the
// errors without a response (refused connection, unknown scheme, no answer in time, cancellation).
#include "telvaru/vakit/ag_tasima.hpp"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace telvaru {
namespace {

using namespace std::chrono_literals;

// Answers each connection with the text `yanit` gives for the raw request (nothing: keeps the
// connection open without an answer until the server stops).
class KucukSunucu {
 public:
  explicit KucukSunucu(std::function<std::optional<std::string>(const std::string&)> yanit)
      : _yanit(std::move(yanit)) {
    WSADATA veri;
    ::WSAStartup(MAKEWORD(2, 2), &veri);
    _dinleyen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adres.sin_port = 0;
    ::bind(_dinleyen, reinterpret_cast<sockaddr*>(&adres), sizeof adres);
    ::listen(_dinleyen, 8);
    int boy = sizeof adres;
    ::getsockname(_dinleyen, reinterpret_cast<sockaddr*>(&adres), &boy);
    port = ntohs(adres.sin_port);
    _is = std::thread([this] { _calis(); });
  }
  ~KucukSunucu() {
    _dur = true;
    ::closesocket(_dinleyen);
    _is.join();
    ::WSACleanup();
  }

  std::string istek() {
    std::lock_guard kilit(_kilit);
    return _istek;
  }

  int port = 0;

 private:
  void _calis() {
    while (!_dur) {
      SOCKET s = ::accept(_dinleyen, nullptr, nullptr);
      if (s == INVALID_SOCKET) return;
      std::string gelen;
      char tampon[4096];
      // The head, then as many body bytes as Content-Length names.
      for (;;) {
        const auto son = gelen.find("\r\n\r\n");
        if (son != std::string::npos) {
          std::size_t uzunluk = 0;
          if (auto yer = gelen.find("Content-Length: "); yer != std::string::npos) {
            uzunluk = std::stoul(gelen.substr(yer + 16));
          }
          if (gelen.size() >= son + 4 + uzunluk) break;
        }
        const int n = ::recv(s, tampon, sizeof tampon, 0);
        if (n <= 0) break;
        gelen.append(tampon, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard kilit(_kilit);
        _istek = gelen;
      }
      if (auto cevap = _yanit(gelen)) {
        ::send(s, cevap->data(), static_cast<int>(cevap->size()), 0);
      } else {
        while (!_dur) std::this_thread::sleep_for(20ms);
      }
      ::shutdown(s, SD_BOTH);
      ::closesocket(s);
    }
  }

  std::function<std::optional<std::string>(const std::string&)> _yanit;
  SOCKET _dinleyen = INVALID_SOCKET;
  std::atomic<bool> _dur{false};
  std::mutex _kilit;
  std::string _istek;
  std::thread _is;
};

std::string cevap(int durum, const std::string& govde) {
  return "HTTP/1.1 " + std::to_string(durum) + " X\r\nContent-Type: application/json\r\n" +
         "Content-Length: " + std::to_string(govde.size()) + "\r\nConnection: close\r\n\r\n" +
         govde;
}

std::string adres(const KucukSunucu& s, const std::string& yol) {
  return "http://127.0.0.1:" + std::to_string(s.port) + yol;
}

TEST(WinHttp, IstekVeYanitOlduguGibiTasinir) {
  KucukSunucu sunucu([](const std::string&) { return cevap(200, R"({"ok": "İstanbul"})"); });
  auto tasima = platform::ag_tasimasi();
  const std::string govde = R"({"ilce": "Fatih", "dk": 5})";
  Yanit y =
      tasima->gonder("POST", adres(sunucu, "/api/v1/vakitler?ilce=9541"),
                     {{"Content-Type", "application/json"}, {"X-Cihaz", "ABCD1234"}}, govde, 5.0);
  EXPECT_EQ(y.durum, 200);
  EXPECT_EQ(y.govde, R"({"ok": "İstanbul"})");
  const std::string istek = sunucu.istek();
  EXPECT_TRUE(istek.starts_with("POST /api/v1/vakitler?ilce=9541 HTTP/1.1\r\n")) << istek;
  EXPECT_NE(istek.find("X-Cihaz: ABCD1234\r\n"), std::string::npos) << istek;
  EXPECT_TRUE(istek.ends_with("\r\n\r\n" + govde)) << istek;
}

TEST(WinHttp, HataDurumuGovdesiyleDoner) {
  KucukSunucu sunucu([](const std::string&) { return cevap(404, R"({"hata": "yok"})"); });
  Yanit y = platform::ag_tasimasi()->gonder("GET", adres(sunucu, "/x"), {}, std::nullopt, 5.0);
  EXPECT_EQ(y.durum, 404);
  EXPECT_EQ(y.govde, R"({"hata": "yok"})");
}

TEST(WinHttp, YanitsizHatalarAgHatasidir) {
  auto tasima = platform::ag_tasimasi();
  int kapali = 0;
  {
    KucukSunucu gecici([](const std::string&) { return std::nullopt; });
    kapali = gecici.port;
  }
  EXPECT_THROW(tasima->gonder("GET", "http://127.0.0.1:" + std::to_string(kapali) + "/", {},
                              std::nullopt, 5.0),
               AgHatasi);
  try {
    tasima->gonder("GET", "ftp://127.0.0.1/", {}, std::nullopt, 5.0);
    ADD_FAILURE() << "ftp kabul edildi";
  } catch (const AgHatasi& h) {
    EXPECT_EQ(std::string{h.what()}, "Desteklenmeyen adres şeması: ftp");
  }
  EXPECT_THROW(tasima->gonder("GET", "yalnizca metin", {}, std::nullopt, 5.0), AgHatasi);
}

TEST(WinHttp, YanitVermeyenSunucuZamanAsimiVeIptal) {
  KucukSunucu sunucu([](const std::string&) { return std::nullopt; });
  auto tasima = platform::ag_tasimasi();
  const auto bas = std::chrono::steady_clock::now();
  EXPECT_THROW(tasima->gonder("GET", adres(sunucu, "/"), {}, std::nullopt, 1.0), AgHatasi);
  EXPECT_LT(std::chrono::steady_clock::now() - bas, 30s);

  // Cancelled from another thread while it waits: the exchange ends as cancelled, and every
  // later one is refused at once. Windows ends the wait when the request's handle is closed;
  // Wine 8 ends it only at the exchange's time-out, which is why that is short here.
  std::thread iptal([&] {
    std::this_thread::sleep_for(300ms);
    tasima->iptal();
  });
  try {
    tasima->gonder("GET", adres(sunucu, "/"), {}, std::nullopt, 3.0);
    ADD_FAILURE() << "iptal edilen istek yanıt verdi";
  } catch (const AgHatasi& h) {
    EXPECT_EQ(std::string{h.what()}, "İstek iptal edildi");
  }
  iptal.join();
  try {
    tasima->gonder("GET", adres(sunucu, "/"), {}, std::nullopt, 60.0);
    ADD_FAILURE() << "iptalden sonra istek gönderildi";
  } catch (const AgHatasi& h) {
    EXPECT_EQ(std::string{h.what()}, "İstek iptal edildi");
  }
}

}  // namespace
}  // namespace telvaru
