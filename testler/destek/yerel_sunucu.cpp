// Test support: the local HTTP/HTTPS server over POSIX sockets (and OpenSSL for TLS), and the
// certificates it serves.
#include "destek/yerel_sunucu.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <stdexcept>

#if defined(TELVARU_OPENSSL)
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#endif

namespace telvaru::test {

namespace {

using Saat = std::chrono::steady_clock;

// Longest that one connection may keep the server busy while it waits for the client.
constexpr auto BAGLANTI_SINIRI = std::chrono::seconds(20);

std::string kucuk(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast to unsigned char.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One connection, plain or TLS; every wait is short so that the server notices when to stop.
class Kanal {
 public:
  // Borrows the socket and the TLS session; the caller frees both after the last use. A null `ssl`
  // means plain HTTP.
  Kanal(int soket, void* ssl) : _soket(soket), _ssl(ssl) {}

  // Bytes read into `tampon`: >0 data, 0 the peer closed, -1 nothing yet (try again).
  long oku(char* tampon, std::size_t boyut) {
#if defined(TELVARU_OPENSSL)
    if (_ssl) {
      auto* ssl = static_cast<SSL*>(_ssl);
      // OpenSSL may already hold decrypted bytes that poll on the socket can't see, so they are
      // checked first; otherwise the rest of a record could sit unread.
      if (SSL_pending(ssl) == 0 && !hazir()) return -1;
      int n = SSL_read(ssl, tampon, static_cast<int>(boyut));
      if (n > 0) return n;
      int hata = SSL_get_error(ssl, n);
      // The two WANT codes only mean that the socket has to be waited for; any other error is
      // reported like a close.
      return hata == SSL_ERROR_WANT_READ || hata == SSL_ERROR_WANT_WRITE ? -1 : 0;
    }
#endif
    if (!hazir()) return -1;
    ssize_t n = ::recv(_soket, tampon, boyut, 0);
    return n < 0 ? 0 : n;
  }

  void yaz(const std::string& veri) {
#if defined(TELVARU_OPENSSL)
    if (_ssl) {
      auto* ssl = static_cast<SSL*>(_ssl);
      std::size_t yazilan = 0;
      while (yazilan < veri.size()) {
        // After a WANT code OpenSSL expects the same write again; `yazilan` has not moved then, so
        // the retry passes the same bytes.
        int n = SSL_write(ssl, veri.data() + yazilan, static_cast<int>(veri.size() - yazilan));
        if (n > 0) {
          yazilan += static_cast<std::size_t>(n);
          continue;
        }
        int hata = SSL_get_error(ssl, n);
        if (hata != SSL_ERROR_WANT_READ && hata != SSL_ERROR_WANT_WRITE) return;
        pollfd p{_soket, POLLOUT, 0};
        ::poll(&p, 1, 50);
      }
      return;
    }
#endif
    std::size_t gonderilen = 0;
    while (gonderilen < veri.size()) {
      // MSG_NOSIGNAL turns a write to a client that hung up into an error instead of a SIGPIPE;
      // the rest of the data is then dropped.
      ssize_t n = ::send(_soket, veri.data() + gonderilen, veri.size() - gonderilen, MSG_NOSIGNAL);
      if (n <= 0) return;
      gonderilen += static_cast<std::size_t>(n);
    }
  }

 private:
  bool hazir() {
    pollfd p{_soket, POLLIN, 0};
    // Waits at most 50 ms, so the reading loops get back to the stop flag and the deadline
    // quickly. A hangup also counts as ready, and the read that follows reports it.
    return ::poll(&p, 1, 50) > 0;
  }

  int _soket;
  void* _ssl;
};

// Reads one request; nothing when the client went away, the time ran out or the server stops.
std::optional<HttpIstegi> istek_oku(Kanal& kanal, const std::atomic<bool>& dur,
                                    Saat::time_point son) {
  std::string veri;
  std::size_t baslik_sonu = std::string::npos;
  std::size_t uzunluk = 0;
  char tampon[4096];
  while (!dur && Saat::now() < son) {
    // The 4 is the blank line "\r\n\r\n". With the headers ending at 50 and a content length of
    // 10, the request is complete at 64 bytes.
    if (baslik_sonu != std::string::npos && veri.size() >= baslik_sonu + 4 + uzunluk) break;
    long n = kanal.oku(tampon, sizeof tampon);
    if (n == 0) return std::nullopt;
    if (n < 0) continue;
    veri.append(tampon, static_cast<std::size_t>(n));
    if (baslik_sonu == std::string::npos) {
      // Searches all the data so far, because the blank line may arrive split over two reads.
      baslik_sonu = veri.find("\r\n\r\n");
      if (baslik_sonu != std::string::npos) {
        std::string basliklar = kucuk(veri.substr(0, baslik_sonu));
        // The leading line break keeps a name such as X-Content-Length from matching; the pattern
        // is 17 characters long, hence the offset below. Without this header the length stays 0
        // and the request is taken to have no body.
        auto yer = basliklar.find("\r\ncontent-length:");
        if (yer != std::string::npos) uzunluk = std::stoul(basliklar.substr(yer + 17));
      }
    }
  }
  // The loop also ends on stop or timeout, so a partial request has to be turned away here.
  if (baslik_sonu == std::string::npos || veri.size() < baslik_sonu + 4 + uzunluk) {
    return std::nullopt;
  }

  HttpIstegi istek;
  std::string bas = veri.substr(0, baslik_sonu);
  std::size_t satir_sonu = bas.find("\r\n");
  std::string ilk = bas.substr(0, satir_sonu);
  std::size_t b1 = ilk.find(' ');
  std::size_t b2 = ilk.find(' ', b1 + 1);
  istek.yontem = ilk.substr(0, b1);
  // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives 6 characters from 4:
  // "/a?b=1". The query stays in the path.
  istek.yol = ilk.substr(b1 + 1, b2 - b1 - 1);
  while (satir_sonu != std::string::npos) {
    std::size_t bas_i = satir_sonu + 2;
    // `satir_sonu` moves to the next line break before the line is examined, so the `continue`
    // below can't loop forever; npos marks the last line.
    satir_sonu = bas.find("\r\n", bas_i);
    std::string satir =
        bas.substr(bas_i, satir_sonu == std::string::npos ? std::string::npos : satir_sonu - bas_i);
    std::size_t iki_nokta = satir.find(':');
    if (iki_nokta == std::string::npos) continue;
    std::string deger = satir.substr(iki_nokta + 1);
    while (!deger.empty() && deger.front() == ' ') deger.erase(0, 1);
    // A repeated header replaces the earlier value. Only the name is lowered; the value keeps its
    // case.
    istek.basliklar[kucuk(satir.substr(0, iki_nokta))] = deger;
  }
  istek.govde = veri.substr(baslik_sonu + 4, uzunluk);
  return istek;
}

const char* durum_metni(int durum) {
  switch (durum) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Durum";
  }
}

#if defined(TELVARU_OPENSSL)
std::string pem_anahtar(EVP_PKEY* anahtar) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, anahtar, nullptr, nullptr, 0, nullptr, nullptr);
  char* veri = nullptr;
  long n = BIO_get_mem_data(bio, &veri);
  // `veri` points into the BIO's own buffer, so the text is copied out before the BIO is freed.
  std::string metin(veri, static_cast<std::size_t>(n));
  BIO_free(bio);
  return metin;
}

std::string pem_sertifika(X509* sertifika) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, sertifika);
  char* veri = nullptr;
  long n = BIO_get_mem_data(bio, &veri);
  std::string metin(veri, static_cast<std::size_t>(n));
  BIO_free(bio);
  return metin;
}

// Adds one extension given in OpenSSL's text form and throws if the text can't be turned into one.
// `veren` is the issuer, or the certificate itself for the root; key identifiers are worked out
// from this pair. X509_add_ext stores a copy, so `ek` is freed here.
void uzanti(X509* sertifika, X509* veren, int nid, const std::string& deger) {
  X509V3_CTX baglam;
  X509V3_set_ctx_nodb(&baglam);
  X509V3_set_ctx(&baglam, veren, sertifika, nullptr, nullptr, 0);
  X509_EXTENSION* ek = X509V3_EXT_conf_nid(nullptr, &baglam, nid, deger.c_str());
  if (!ek) throw std::runtime_error("sertifika uzantısı yapılamadı");
  X509_add_ext(sertifika, ek, -1);
  X509_EXTENSION_free(ek);
}

// Returns an unsigned certificate that the caller must extend, sign and free, in that order. A
// null `veren` makes it name itself as issuer.
X509* sertifika_yap(EVP_PKEY* anahtar, const char* ad, X509* veren, long seri) {
  X509* x = X509_new();
  // The version field counts from zero: 2 means X.509 v3, the version that has extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), seri);
  // Valid from an hour ago, so a clock that runs slightly behind still accepts it, until a day
  // from now.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
  X509_set_pubkey(x, anahtar);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(ad), -1, -1, 0);
  X509_set_issuer_name(x, X509_get_subject_name(veren ? veren : x));
  return x;
}
#endif

}  // namespace

// `ek_basliklar` goes in as it is, so each header in it must end with its own line break, as in
// "Location: /b\r\n". An empty `tur` leaves out Content-Type.
std::string http_yaniti(int durum, std::string_view govde, std::string_view tur,
                        std::string_view ek_basliklar) {
  std::string metin = "HTTP/1.1 " + std::to_string(durum) + " " + durum_metni(durum) + "\r\n";
  if (!tur.empty()) metin += "Content-Type: " + std::string{tur} + "\r\n";
  metin += "Content-Length: " + std::to_string(govde.size()) + "\r\n";
  metin += "Connection: close\r\n";
  metin += ek_basliklar;
  metin += "\r\n";
  metin += govde;
  return metin;
}

bool tls_var() {
#if defined(TELVARU_OPENSSL)
  return true;
#else
  return false;
#endif
}

TlsKimlik tls_kimligi_uret(const std::string& adlar) {
#if defined(TELVARU_OPENSSL)
  EVP_PKEY* kok_anahtar = EVP_EC_gen("P-256");
  EVP_PKEY* anahtar = EVP_EC_gen("P-256");
  if (!kok_anahtar || !anahtar) throw std::runtime_error("anahtar üretilemedi");

  X509* kok = sertifika_yap(kok_anahtar, "Telvaru Test Kok", nullptr, 1);
  uzanti(kok, kok, NID_basic_constraints, "critical,CA:TRUE");
  uzanti(kok, kok, NID_key_usage, "critical,keyCertSign,cRLSign");
  uzanti(kok, kok, NID_subject_key_identifier, "hash");
  // The signature covers the extensions, so it comes after all of them.
  X509_sign(kok, kok_anahtar, EVP_sha256());

  X509* yaprak = sertifika_yap(anahtar, "Telvaru Test Sunucu", kok, 2);
  uzanti(yaprak, kok, NID_basic_constraints, "critical,CA:FALSE");
  uzanti(yaprak, kok, NID_key_usage, "critical,digitalSignature");
  uzanti(yaprak, kok, NID_ext_key_usage, "serverAuth");
  uzanti(yaprak, kok, NID_subject_alt_name, adlar);
  // Copies the key identifier that the root got above; "always" makes this fail if the root has
  // none.
  uzanti(yaprak, kok, NID_authority_key_identifier, "keyid:always");
  X509_sign(yaprak, kok_anahtar, EVP_sha256());

  TlsKimlik kimlik{pem_sertifika(yaprak), pem_anahtar(anahtar), pem_sertifika(kok)};
  X509_free(yaprak);
  X509_free(kok);
  EVP_PKEY_free(anahtar);
  EVP_PKEY_free(kok_anahtar);
  return kimlik;
#else
  (void)adlar;
  throw std::runtime_error("TLS yok");
#endif
}

YerelSunucu::YerelSunucu(Isleyici isleyici, std::optional<TlsKimlik> tls)
    : _isleyici(std::move(isleyici)) {
  if (tls) {
#if defined(TELVARU_OPENSSL)
    SSL_CTX* baglam = SSL_CTX_new(TLS_server_method());
    BIO* s = BIO_new_mem_buf(tls->sertifika.data(), static_cast<int>(tls->sertifika.size()));
    X509* sertifika = PEM_read_bio_X509(s, nullptr, nullptr, nullptr);
    BIO_free(s);
    BIO* a = BIO_new_mem_buf(tls->anahtar.data(), static_cast<int>(tls->anahtar.size()));
    EVP_PKEY* anahtar = PEM_read_bio_PrivateKey(a, nullptr, nullptr, nullptr);
    BIO_free(a);
    if (!baglam || !sertifika || !anahtar || SSL_CTX_use_certificate(baglam, sertifika) != 1 ||
        SSL_CTX_use_PrivateKey(baglam, anahtar) != 1) {
      throw std::runtime_error("TLS sunucusu kurulamadı");
    }
    // The context holds its own references to the certificate and key, so these can be released.
    X509_free(sertifika);
    EVP_PKEY_free(anahtar);
    _tls = std::shared_ptr<void>(baglam, [](void* b) { SSL_CTX_free(static_cast<SSL_CTX*>(b)); });
#else
    throw std::runtime_error("TLS yok");
#endif
  }

  _dinleyen = ::socket(AF_INET, SOCK_STREAM, 0);
  if (_dinleyen < 0) throw std::runtime_error("soket açılamadı");
  int evet = 1;
  ::setsockopt(_dinleyen, SOL_SOCKET, SO_REUSEADDR, &evet, sizeof evet);
  sockaddr_in yer{};
  yer.sin_family = AF_INET;
  yer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads which one it was.
  yer.sin_port = 0;
  if (::bind(_dinleyen, reinterpret_cast<sockaddr*>(&yer), sizeof yer) != 0 ||
      ::listen(_dinleyen, 16) != 0) {
    ::close(_dinleyen);
    throw std::runtime_error("dinlenemedi");
  }
  socklen_t uzunluk = sizeof yer;
  ::getsockname(_dinleyen, reinterpret_cast<sockaddr*>(&yer), &uzunluk);
  _port = ntohs(yer.sin_port);
  // Started last, because the thread uses the socket, the TLS context and the handler at once. The
  // socket already listens, so a client may connect as soon as the constructor returns.
  _is = std::thread([this] { _calis(); });
}

YerelSunucu::~YerelSunucu() {
  _dur = true;
  // Joined before the listening socket is closed, so the thread can't poll a closed descriptor. A
  // handler that is still running has to return first.
  if (_is.joinable()) _is.join();
  ::close(_dinleyen);
}

std::string YerelSunucu::adres() const {
  return std::string{_tls ? "https" : "http"} + "://127.0.0.1:" + std::to_string(_port);
}

std::vector<HttpIstegi> YerelSunucu::istekler() const {
  std::lock_guard kilit(_kilit);
  return _istekler;
}

// Serves one connection at a time; further clients wait in the listen queue until the current one
// ends.
void YerelSunucu::_calis() {
  // A client that hangs up mid-handshake would otherwise kill the test with SIGPIPE when OpenSSL
  // writes to the socket; blocked on this thread, the write just fails with EPIPE.
  sigset_t maske;
  sigemptyset(&maske);
  sigaddset(&maske, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &maske, nullptr);
  while (!_dur) {
    pollfd p{_dinleyen, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int soket = ::accept(_dinleyen, nullptr, nullptr);
    if (soket < 0) continue;
    // Counted before the handshake, so clients that reject the certificate or send no request are
    // included.
    ++_baglanti;
    try {
      _baglanti_isle(soket);
    } catch (const std::exception&) {
      // A broken exchange only ends that connection; the client sees it closed.
    }
    ::close(soket);
  }
}

void YerelSunucu::_baglanti_isle(int soket) {
  // One deadline covers the handshake, reading the request and holding an unanswered connection.
  auto son = Saat::now() + BAGLANTI_SINIRI;
  void* ssl = nullptr;
#if defined(TELVARU_OPENSSL)
  // Freed when this function returns, before `_calis` closes the socket; SSL_set_fd leaves the
  // closing to the caller.
  std::unique_ptr<SSL, void (*)(SSL*)> tls(nullptr, SSL_free);
  if (_tls) {
    // Non-blocking, so that OpenSSL hands every wait back to us.
    ::fcntl(soket, F_SETFL, ::fcntl(soket, F_GETFL) | O_NONBLOCK);
    tls.reset(SSL_new(static_cast<SSL_CTX*>(_tls.get())));
    SSL_set_fd(tls.get(), soket);
    SSL_set_accept_state(tls.get());
    // The handshake, with short waits so that a client that never finishes it can't hold us.
    while (true) {
      int n = SSL_do_handshake(tls.get());
      if (n == 1) break;
      int hata = SSL_get_error(tls.get(), n);
      if ((hata != SSL_ERROR_WANT_READ && hata != SSL_ERROR_WANT_WRITE) || _dur ||
          Saat::now() >= son) {
        // OpenSSL's error queue belongs to the thread; entries left in it could make SSL_get_error
        // misjudge the next connection.
        ERR_clear_error();
        return;
      }
      pollfd p{soket, POLLIN, 0};
      ::poll(&p, 1, 50);
    }
    ssl = tls.get();
  }
#endif
  Kanal kanal(soket, ssl);
  std::optional<HttpIstegi> istek = istek_oku(kanal, _dur, son);
  if (!istek) return;
  {
    // Recorded before the handler runs, so a client that has its answer finds the request listed.
    // The lock ends with this block, which lets the handler call istekler() without a deadlock.
    std::lock_guard kilit(_kilit);
    _istekler.push_back(*istek);
  }
  std::optional<std::string> yanit = _isleyici(*istek);
  if (yanit) {
    kanal.yaz(*yanit);
#if defined(TELVARU_OPENSSL)
    // Sends the TLS closing alert, so the client can tell a finished response from one cut short;
    // it doesn't wait for the client's own.
    if (ssl) SSL_shutdown(static_cast<SSL*>(ssl));
#endif
    return;
  }
  // Never answers: holds the connection until the client goes away or the server stops.
  char tampon[256];
  while (!_dur && Saat::now() < son) {
    // Whatever the client still sends is read and thrown away; only a close ends the wait early.
    if (kanal.oku(tampon, sizeof tampon) == 0) return;
  }
}

// The socket is bound but never listens, and it is closed before the return, so the port is not
// reserved for the caller.
int kapali_port() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in yer{};
  yer.sin_family = AF_INET;
  yer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&yer), sizeof yer);
  socklen_t uzunluk = sizeof yer;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&yer), &uzunluk);
  ::close(s);
  return ntohs(yer.sin_port);
}

}  // namespace telvaru::test
