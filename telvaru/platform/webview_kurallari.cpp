// The Windows window's pure decisions: page addresses, bridge messages and the runtime's place.
#include "telvaru/platform/webview_kurallari.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace telvaru::webview {

namespace {

// Characters dosya_adresi copies as they are. '/' and ':' are among them, so separators and a
// drive letter survive; '%' is not, so a percent sign in a file name becomes %25 and cannot be
// read back as an escape.
bool serbest(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

int onaltilik(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes undone, backslashes made slashes, ASCII letters made small: the form in which two
// addresses of the same file compare equal whichever characters the web view chose to escape.
std::string sade(std::string_view adres) {
  std::string s;
  s.reserve(adres.size());
  for (std::size_t i = 0; i < adres.size(); ++i) {
    char c = adres[i];
    // Needs two more characters: a cut-off escape such as "%4" at the end stays literal.
    if (c == '%' && i + 2 < adres.size()) {
      const int ust = onaltilik(adres[i + 1]);
      const int alt = onaltilik(adres[i + 2]);
      if (ust >= 0 && alt >= 0) {
        c = static_cast<char>(ust * 16 + alt);
        i += 2;
      }
    }
    // Both foldings follow the decoding, so %5C ends as '/' and %41 as 'a'. Decoded output is not
    // decoded again: %252E gives "%2e".
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    s += c;
  }
  return s;
}

bool yukari_cikar(std::string_view yol) {
  std::size_t bas = 0;
  // The <= also visits the empty piece after a closing slash; bas then becomes size() + 1 and ends
  // the loop. Only a whole segment counts: "a/../b" matches, "a..b" does not.
  while (bas <= yol.size()) {
    std::size_t son = yol.find('/', bas);
    if (son == std::string_view::npos) son = yol.size();
    if (yol.substr(bas, son - bas) == "..") return true;
    bas = son + 1;
  }
  return false;
}

std::optional<unsigned long> parca(std::wstring_view s) {
  // Nine digits at most, so 999999999 still fits an unsigned long of 32 bits, its size on Windows.
  if (s.empty() || s.size() > 9) return std::nullopt;
  unsigned long n = 0;
  for (wchar_t c : s) {
    if (c < L'0' || c > L'9') return std::nullopt;
    n = n * 10 + static_cast<unsigned long>(c - L'0');
  }
  return n;
}

}  // namespace

std::string dosya_adresi(const std::filesystem::path& yol) {
  const std::u8string u8 = yol.generic_u8string();
  std::string adres = "file://";
  if (u8.empty() || u8.front() != u8'/') adres += '/';
  static const char* const RAKAM = "0123456789ABCDEF";
  for (char8_t k : u8) {
    const auto c = static_cast<unsigned char>(k);
    if (c == '\\') {
      adres += '/';
    } else if (serbest(c)) {
      adres += static_cast<char>(c);
    } else {
      adres += '%';
      // The UTF-8 byte's high half, then its low half: ş is C5 9F and becomes %C5%9F.
      adres += RAKAM[c >> 4];
      adres += RAKAM[c & 15];
    }
  }
  return adres;
}

bool gezinti_izinli(std::string_view adres, std::string_view klasor_adresi) {
  const std::string a = sade(adres);
  std::string k = sade(klasor_adresi);
  if (k.empty()) return false;
  if (k.back() != '/') k += '/';
  if (a.size() <= k.size() || a.compare(0, k.size(), k) != 0) return false;
  // Checked on the decoded text, so %2E%2E counts as ".." too.
  return !yukari_cikar(std::string_view(a).substr(k.size()));
}

std::variant<KopruMesaji, std::string> kopru_mesaji_coz(std::string_view metin) {
  Json j = Json::parse(metin, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::string("köprü iletisi JSON nesnesi değil");
  const auto id = j.find("id");
  if (id == j.end() || !id->is_number_integer()) return std::string("köprü iletisinde id yok");
  const auto cagri = j.find("cagri");
  if (cagri == j.end()) return std::string("köprü iletisinde çağrı yok");
  return KopruMesaji{id->get<long long>(), *cagri};
}

std::string kopru_cevabi(long long id, const Json& cevap) {
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would throw.
  return Json{{"id", id}, {"cevap", cevap}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool surum_gecerli(std::wstring_view pv) {
  int parcalar = 0;
  bool sifir_disi = false;
  std::size_t bas = 0;
  for (;;) {
    std::size_t son = pv.find(L'.', bas);
    const auto n = parca(pv.substr(bas, son == std::wstring_view::npos ? son : son - bas));
    if (!n) return false;
    sifir_disi = sifir_disi || *n != 0;
    ++parcalar;
    if (son == std::wstring_view::npos) break;
    bas = son + 1;
  }
  return parcalar == 4 && sifir_disi;
}

std::vector<std::filesystem::path> calisma_ortami_adaylari(
    const std::vector<CalismaOrtamiKaydi>& kayitlar, std::wstring_view mimari) {
  std::vector<std::wstring> klasorler;
  auto ekle = [&](std::wstring klasor) {
    while (!klasor.empty() && (klasor.back() == L'\\' || klasor.back() == L'/')) klasor.pop_back();
    if (klasor.empty()) return;
    // Keeps the first of equal folders, so the candidates stay in record order.
    if (std::find(klasorler.begin(), klasorler.end(), klasor) == klasorler.end()) {
      klasorler.push_back(std::move(klasor));
    }
  };
  for (const auto& k : kayitlar) {
    // pv is later joined to a path; passing surum_gecerli limits it to digits and dots.
    if (!k.pv || !surum_gecerli(*k.pv)) continue;
    if (k.ebwebview) ekle(*k.ebwebview);
    if (k.konum && !k.konum->empty()) {
      std::wstring konum = *k.konum;
      while (!konum.empty() && (konum.back() == L'\\' || konum.back() == L'/')) konum.pop_back();
      ekle(konum + L"\\" + *k.pv);
    }
  }
  std::vector<std::filesystem::path> sonuc;
  for (const auto& k : klasorler) {
    sonuc.emplace_back(k + L"\\EBWebView\\" + std::wstring(mimari) +
                       L"\\EmbeddedBrowserWebView.dll");
  }
  return sonuc;
}

}  // namespace telvaru::webview
