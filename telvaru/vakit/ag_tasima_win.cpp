// Windows: the times client's HTTPS transport over WinHTTP, synchronous, one session per exchange.
// TLS and the certificate check are the system's, against its own trust store. WinHTTP follows
// redirects itself (at most ten, never from HTTPS to HTTP). iptal closes the request handles in
// progress, which makes their waiting calls return at once.
#include "telvaru/vakit/ag_tasima.hpp"

#include "telvaru/ortak/kodlama.hpp"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace telvaru::platform {

namespace {

// A body larger than this is not a plausible answer of the service.
constexpr std::size_t EN_BUYUK_GOVDE = 32u << 20;

struct Tutamak {
  HINTERNET h = nullptr;
  explicit Tutamak(HINTERNET t) : h(t) {}
  ~Tutamak() {
    if (h) ::WinHttpCloseHandle(h);
  }
  Tutamak(const Tutamak&) = delete;
  Tutamak& operator=(const Tutamak&) = delete;
};

// The user's text for a WinHTTP error.
std::string hata_metni(DWORD kod) {
  switch (kod) {
    case ERROR_WINHTTP_TIMEOUT:
      return "Zaman aşımı";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "Sunucunun adı çözümlenemedi";
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "Sunucuya bağlanılamadı";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return "Güvenli bağlantı kurulamadı (sertifika doğrulanamadı)";
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return "İstek iptal edildi";
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return "Adres çözümlenemedi";
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return "Yönlendirme izlenemedi";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "Sunucunun yanıtı bozuk";
    default:
      return "WinHTTP hatası " + std::to_string(kod);
  }
}

[[noreturn]] void hata_at(DWORD kod = ::GetLastError()) { throw AgHatasi(hata_metni(kod)); }

class WinHttpTasima : public Tasima {
 public:
  Yanit gonder(std::string_view yontem, const std::string& adres, const Basliklar& basliklar,
               const std::optional<std::string>& govde, double zaman_asimi) override;
  void iptal() override;

 private:
  std::atomic<bool> _iptal{false};
  // The request handles in progress, so that iptal can close them; guarded by _kilit. A handle
  // that iptal closed is removed here, and its exchange no longer closes it itself.
  std::mutex _kilit;
  std::set<HINTERNET> _etkin;

  // Takes back a request handle from the set: true when it is still ours to close.
  bool geri_al(HINTERNET istek);
};

void WinHttpTasima::iptal() {
  std::lock_guard kilit(_kilit);
  _iptal = true;
  for (HINTERNET istek : _etkin) ::WinHttpCloseHandle(istek);
  _etkin.clear();
}

bool WinHttpTasima::geri_al(HINTERNET istek) {
  std::lock_guard kilit(_kilit);
  return _etkin.erase(istek) > 0;
}

Yanit WinHttpTasima::gonder(std::string_view yontem, const std::string& adres,
                            const Basliklar& basliklar, const std::optional<std::string>& govde,
                            double zaman_asimi) {
  if (_iptal) throw AgHatasi("İstek iptal edildi");

  // The address's parts; WinHttpCrackUrl knows only http and https.
  const std::wstring genis_adres = genis(adres);
  URL_COMPONENTS parcalar{};
  parcalar.dwStructSize = sizeof parcalar;
  parcalar.dwSchemeLength = static_cast<DWORD>(-1);
  parcalar.dwHostNameLength = static_cast<DWORD>(-1);
  parcalar.dwUrlPathLength = static_cast<DWORD>(-1);
  parcalar.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(genis_adres.c_str(), static_cast<DWORD>(genis_adres.size()), 0,
                         &parcalar)) {
    const DWORD kod = ::GetLastError();
    if (kod == ERROR_WINHTTP_UNRECOGNIZED_SCHEME) {
      const auto iki_nokta = adres.find(':');
      throw AgHatasi("Desteklenmeyen adres şeması: " +
                     (iki_nokta == std::string::npos ? adres : adres.substr(0, iki_nokta)));
    }
    hata_at(kod);
  }
  const bool guvenli = parcalar.nScheme == INTERNET_SCHEME_HTTPS;
  const std::wstring sunucu(parcalar.lpszHostName, parcalar.dwHostNameLength);
  std::wstring yol(parcalar.lpszUrlPath, parcalar.dwUrlPathLength);
  yol.append(parcalar.lpszExtraInfo, parcalar.dwExtraInfoLength);
  if (sunucu.empty()) throw AgHatasi("Adres çözümlenemedi");
  if (yol.empty()) yol = L"/";

  Tutamak oturum(::WinHttpOpen(L"Telvaru", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                               WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  // Older systems know only the default proxy setting.
  if (!oturum.h) {
    oturum.h = ::WinHttpOpen(L"Telvaru", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0);
  }
  if (!oturum.h) hata_at();

  // The time-out bounds name look-up, connecting and every wait for data.
  double sure = std::isfinite(zaman_asimi) && zaman_asimi > 0 ? zaman_asimi : 15.0;
  const int ms = static_cast<int>(std::ceil(std::min(sure, 86400.0) * 1000));
  ::WinHttpSetTimeouts(oturum.h, ms, ms, ms, ms);

  Tutamak baglanti(::WinHttpConnect(oturum.h, sunucu.c_str(), parcalar.nPort, 0));
  if (!baglanti.h) hata_at();

  const std::wstring yontem_adi = genis(yontem);
  HINTERNET istek =
      ::WinHttpOpenRequest(baglanti.h, yontem_adi.c_str(), yol.c_str(), nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES, guvenli ? WINHTTP_FLAG_SECURE : 0);
  if (!istek) hata_at();
  // The wait for the answer's head has an option of its own besides the four time-outs.
  ::WinHttpSetTimeouts(istek, ms, ms, ms, ms);
  DWORD yanit_suresi = static_cast<DWORD>(ms);
  ::WinHttpSetOption(istek, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &yanit_suresi,
                     sizeof yanit_suresi);
  {
    std::lock_guard kilit(_kilit);
    if (_iptal) {
      ::WinHttpCloseHandle(istek);
      throw AgHatasi("İstek iptal edildi");
    }
    _etkin.insert(istek);
  }
  // Whatever happens below, the handle is closed once: here, or already by iptal.
  struct Birak {
    WinHttpTasima* tasima;
    HINTERNET istek;
    ~Birak() {
      if (tasima->geri_al(istek)) ::WinHttpCloseHandle(istek);
    }
  } birak{this, istek};
  auto basarisiz = [&](DWORD kod) -> AgHatasi {
    if (_iptal) return AgHatasi("İstek iptal edildi");
    return AgHatasi(hata_metni(kod));
  };

  std::wstring baslik_metni;
  for (const auto& [ad, deger] : basliklar) baslik_metni += genis(ad + ": " + deger + "\r\n");
  const std::string bos;
  const std::string& veri = govde ? *govde : bos;
  if (veri.size() > EN_BUYUK_GOVDE) throw AgHatasi("İstek çok büyük");
  if (!::WinHttpSendRequest(
          istek, baslik_metni.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : baslik_metni.c_str(),
          static_cast<DWORD>(baslik_metni.size()),
          veri.empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<char*>(veri.data()),
          static_cast<DWORD>(veri.size()), static_cast<DWORD>(veri.size()), 0)) {
    throw basarisiz(::GetLastError());
  }
  if (!::WinHttpReceiveResponse(istek, nullptr)) throw basarisiz(::GetLastError());

  DWORD durum = 0;
  DWORD boy = sizeof durum;
  if (!::WinHttpQueryHeaders(istek, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &durum, &boy, WINHTTP_NO_HEADER_INDEX)) {
    throw basarisiz(::GetLastError());
  }

  std::string yanit;
  char tampon[16384];
  for (;;) {
    DWORD okunan = 0;
    if (!::WinHttpReadData(istek, tampon, sizeof tampon, &okunan)) {
      const DWORD kod = ::GetLastError();
      // An error status whose body broke off is still an answer, with the body left empty.
      if (durum >= 400 && !_iptal) return Yanit{static_cast<int>(durum), {}};
      throw basarisiz(kod);
    }
    if (okunan == 0) break;
    if (yanit.size() + okunan > EN_BUYUK_GOVDE) throw AgHatasi("Yanıt çok büyük");
    yanit.append(tampon, okunan);
  }
  return Yanit{static_cast<int>(durum), std::move(yanit)};
}

}  // namespace

std::shared_ptr<Tasima> ag_tasimasi() { return std::make_shared<WinHttpTasima>(); }

}  // namespace telvaru::platform
