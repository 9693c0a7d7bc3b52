// The HTTPS transport over libcurl. Each exchange has its own easy and multi handle (its own
// connection and TLS configuration); the multi loop lets iptal wake a transfer at once.
#include "telvaru/vakit/sunucu_curl.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#if defined(TELVARU_OPENSSL)
#include <openssl/err.h>
#include <openssl/opensslv.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#endif

namespace telvaru {

namespace fs = std::filesystem;

namespace {

// A body larger than this is not a plausible answer of the service.
constexpr std::size_t EN_BUYUK_GOVDE = 32u << 20;

// curl_global_init once for the process, whichever thread comes first.
CURLcode curl_hazir() {
  static const CURLcode SONUC = curl_global_init(CURL_GLOBAL_DEFAULT);
  return SONUC;
}

// The bundle's PEM text, or empty when it can't be read.
std::string kokleri_oku(const fs::path& dosya) {
  if (dosya.empty()) return {};
  std::ifstream giris(dosya, std::ios::binary);
  if (!giris) return {};
  std::ostringstream icerik;
  icerik << giris.rdbuf();
  if (giris.bad()) return {};
  return icerik.str();
}

#if defined(TELVARU_OPENSSL)
// Whether curl's TLS library is the OpenSSL this program is linked with, so that the TLS context
// that curl hands to the callback below can be used with our OpenSSL calls.
bool openssl_ortak() {
  static const bool ORTAK = [] {
    const curl_version_info_data* bilgi = curl_version_info(CURLVERSION_NOW);
    if (!bilgi || !bilgi->ssl_version) return false;
#if OPENSSL_VERSION_MAJOR >= 3
    std::string beklenen = "OpenSSL/" + std::to_string(OPENSSL_version_major()) + "." +
                           std::to_string(OPENSSL_version_minor()) + "." +
                           std::to_string(OPENSSL_version_patch());
    std::string_view surum = bilgi->ssl_version;
    if (surum.substr(0, beklenen.size()) != beklenen) return false;
    return surum.size() == beklenen.size() ||
           !std::isdigit(static_cast<unsigned char>(surum[beklenen.size()]));
#else
    return false;
#endif
  }();
  return ORTAK;
}

// Runs when curl has set up the TLS context of a connection, its trust store already holding the
// platform's default roots: adds those roots once more (in case curl was pointed at another file)
// and the certificates of the bundle. A bundle that doesn't parse adds nothing.
CURLcode tls_hazirla(CURL*, void* baglam, void* veri) {
  const auto* kokler = static_cast<const std::string*>(veri);
  X509_STORE* depo = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(baglam));
  if (!depo) return CURLE_OK;
  X509_STORE_set_default_paths(depo);
  if (!kokler->empty() && kokler->size() < static_cast<std::size_t>(INT32_MAX)) {
    BIO* bio = BIO_new_mem_buf(kokler->data(), static_cast<int>(kokler->size()));
    if (bio) {
      while (X509* sertifika = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(depo, sertifika);  // a root already present is no error to us
        X509_free(sertifika);
      }
      BIO_free(bio);
    }
  }
  ERR_clear_error();
  return CURLE_OK;
}
#endif

struct Aktarim {
  std::string govde;
  bool cok_buyuk = false;
  const std::atomic<bool>* iptal = nullptr;
};

std::size_t govde_al(char* veri, std::size_t boyut, std::size_t adet, void* kullanici) {
  auto* aktarim = static_cast<Aktarim*>(kullanici);
  std::size_t uzunluk = boyut * adet;
  if (aktarim->govde.size() + uzunluk > EN_BUYUK_GOVDE) {
    aktarim->cok_buyuk = true;
    return 0;  // makes curl stop with a write error
  }
  aktarim->govde.append(veri, uzunluk);
  return uzunluk;
}

int ilerleme(void* kullanici, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* aktarim = static_cast<const Aktarim*>(kullanici);
  return aktarim->iptal->load() ? 1 : 0;
}

struct EasySil {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct MultiSil {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListeSil {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlSil {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// The address's scheme in lower case; throws AgHatasi for an address that curl can't parse or
// that names no scheme (curl would otherwise guess one).
std::string sema(const std::string& adres) {
  std::unique_ptr<CURLU, UrlSil> url(curl_url());
  if (!url) throw AgHatasi("Adres çözümlenemedi");
  CURLUcode sonuc = curl_url_set(url.get(), CURLUPART_URL, adres.c_str(), 0);
  if (sonuc != CURLUE_OK) throw AgHatasi(curl_url_strerror(sonuc));
  char* parca = nullptr;
  sonuc = curl_url_get(url.get(), CURLUPART_SCHEME, &parca, 0);
  if (sonuc != CURLUE_OK) throw AgHatasi(curl_url_strerror(sonuc));
  std::string metin = parca;
  curl_free(parca);
  std::transform(metin.begin(), metin.end(), metin.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return metin;
}

}  // namespace

CurlTasima::CurlTasima(fs::path kok_dosyasi) : _kok_dosyasi(std::move(kok_dosyasi)) {}

void CurlTasima::iptal() {
  std::lock_guard kilit(_kilit);
  _iptal = true;
  for (void* m : _etkin) curl_multi_wakeup(static_cast<CURLM*>(m));
}

Yanit CurlTasima::gonder(std::string_view yontem, const std::string& adres,
                         const Basliklar& basliklar, const std::optional<std::string>& govde,
                         double zaman_asimi) {
  if (_iptal) throw AgHatasi("İstek iptal edildi");
  if (CURLcode hazir = curl_hazir(); hazir != CURLE_OK) throw AgHatasi(curl_easy_strerror(hazir));

  std::string adres_semasi = sema(adres);
  if (adres_semasi != "http" && adres_semasi != "https") {
    throw AgHatasi("Desteklenmeyen adres şeması: " + adres_semasi);
  }

  // Everything that curl points at is declared before the handles, so it outlives them.
  char hata_metni[CURL_ERROR_SIZE] = {};
  Aktarim aktarim;
  aktarim.iptal = &_iptal;
  std::string kokler;
  std::unique_ptr<curl_slist, ListeSil> liste;
  auto ekle = [&](const std::string& satir) {
    curl_slist* yeni = curl_slist_append(liste.get(), satir.c_str());
    if (!yeni) throw AgHatasi("Başlık eklenemedi");
    liste.release();
    liste.reset(yeni);
  };
  for (const auto& [ad, deger] : basliklar) ekle(ad + ": " + deger);
  ekle("Expect:");  // no 100-continue round trip for small bodies

  std::unique_ptr<CURL, EasySil> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiSil> multi(curl_multi_init());
  if (!easy || !multi) throw AgHatasi("curl başlatılamadı");
  CURL* e = easy.get();

  double sure = std::isfinite(zaman_asimi) && zaman_asimi > 0 ? zaman_asimi : 15.0;
  sure = std::min(sure, 86400.0);

  curl_easy_setopt(e, CURLOPT_URL, adres.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, hata_metni);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect may not leave HTTPS for plain HTTP.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                   adres_semasi == "https" ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, liste.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, govde_al);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &aktarim);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, ilerleme);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &aktarim);
  // The time-out bounds connecting (TLS handshake included) and every wait for data: a transfer
  // stops once less than one byte a second has moved for that long.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(sure * 1000)));
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(sure))));

  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // The bundle joins the platform's roots where curl's TLS library lets us add to its store; the
  // native backends (Schannel, Secure Transport) keep the system's store alone, since handing
  // them a file would replace that store instead of adding to it.
#if defined(TELVARU_OPENSSL)
  if (adres_semasi == "https" && openssl_ortak()) {
    kokler = kokleri_oku(_kok_dosyasi);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, tls_hazirla);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &kokler);
  }
#endif

  if (yontem == "GET" && !govde) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    std::string yontem_metni{yontem};
    if (yontem == "POST" || govde) {
      const std::string& metin = govde ? *govde : std::string{};
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(metin.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, metin.c_str());
    }
    if (yontem != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, yontem_metni.c_str());
  }

  if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) throw AgHatasi("curl başlatılamadı");
  {
    std::lock_guard kilit(_kilit);
    if (_iptal) {
      curl_multi_remove_handle(multi.get(), e);
      throw AgHatasi("İstek iptal edildi");
    }
    _etkin.insert(multi.get());
  }

  CURLMcode durum = CURLM_OK;
  int suruyor = 1;
  while (!_iptal) {
    durum = curl_multi_perform(multi.get(), &suruyor);
    if (durum != CURLM_OK || suruyor == 0 || _iptal) break;
    durum = curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    if (durum != CURLM_OK) break;
  }
  {
    std::lock_guard kilit(_kilit);
    _etkin.erase(multi.get());
  }

  CURLcode sonuc = CURLE_OK;
  bool bitti = false;
  int kalan = 0;
  while (CURLMsg* mesaj = curl_multi_info_read(multi.get(), &kalan)) {
    if (mesaj->msg == CURLMSG_DONE && mesaj->easy_handle == e) {
      sonuc = mesaj->data.result;
      bitti = true;
    }
  }
  curl_multi_remove_handle(multi.get(), e);

  if (_iptal && !(bitti && sonuc == CURLE_OK)) throw AgHatasi("İstek iptal edildi");
  if (durum != CURLM_OK) throw AgHatasi(curl_multi_strerror(durum));
  if (!bitti) throw AgHatasi("Aktarım tamamlanamadı");

  long http = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &http);
  if (sonuc != CURLE_OK) {
    // An error status whose body broke off is still an answer, with the body left empty.
    if (http >= 400) return Yanit{static_cast<int>(http), {}};
    if (aktarim.cok_buyuk) throw AgHatasi("Yanıt çok büyük");
    throw AgHatasi(hata_metni[0] ? std::string{hata_metni} : curl_easy_strerror(sonuc));
  }
  return Yanit{static_cast<int>(http), std::move(aktarim.govde)};
}

}  // namespace telvaru
