// Test support: a small HTTP/HTTPS server on 127.0.0.1 with a free port, run by the test itself on
// one thread, that records the requests and answers each with the raw bytes a function of the test
// gives (or never answers). Also makes TLS certificates at test time.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace telvaru::test {

struct HttpIstegi {
  std::string yontem;
  std::string yol;
  std::map<std::string, std::string> basliklar;  // names in lower case
  std::string govde;
};

// The raw response to send, or nothing to keep the connection open without ever answering.
using Isleyici = std::function<std::optional<std::string>(const HttpIstegi&)>;

// A complete HTTP/1.1 response with Content-Length and Connection: close.
std::string http_yaniti(int durum, std::string_view govde,
                        std::string_view tur = "application/json; charset=utf-8",
                        std::string_view ek_basliklar = {});

// A server certificate, its private key and the root that signed it, in PEM.
struct TlsKimlik {
  std::string sertifika;
  std::string anahtar;
  std::string kok;
};

// Whether this build can make certificates and serve TLS (OpenSSL linked).
bool tls_var();

// A fresh root and a server certificate signed by it for the given subject alternative names
// (for example "IP:127.0.0.1", "DNS:localhost"). Throws when TLS is not available.
TlsKimlik tls_kimligi_uret(const std::string& adlar);

class YerelSunucu {
 public:
  explicit YerelSunucu(Isleyici isleyici, std::optional<TlsKimlik> tls = std::nullopt);
  ~YerelSunucu();  // stops the thread and joins it
  YerelSunucu(const YerelSunucu&) = delete;
  YerelSunucu& operator=(const YerelSunucu&) = delete;

  int port() const { return _port; }
  // "http://127.0.0.1:{port}" or "https://...".
  std::string adres() const;
  std::vector<HttpIstegi> istekler() const;
  int baglanti_sayisi() const { return _baglanti; }

 private:
  void _calis();
  void _baglanti_isle(int soket);

  Isleyici _isleyici;
  std::shared_ptr<void> _tls;  // SSL_CTX, or empty for plain HTTP
  int _dinleyen = -1;
  int _port = 0;
  std::atomic<bool> _dur{false};
  std::atomic<int> _baglanti{0};
  mutable std::mutex _kilit;
  std::vector<HttpIstegi> _istekler;  // written by the server thread, read by the test; _kilit
  std::thread _is;
};

// A port on 127.0.0.1 on which nothing listens (taken from the system, then released).
int kapali_port();

}  // namespace telvaru::test
