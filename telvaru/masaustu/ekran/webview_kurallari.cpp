// The Windows window's pure decisions: the page's address and the runtime's place.
#include "telvaru/masaustu/ekran/webview_kurallari.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace telvaru::webview {

namespace {

// Builds a page's file address and the list of runtime library paths from its arguments alone,
// reading neither disk nor registry. The address is made byte by byte, copying or escaping each
// one. For the list, a record's version must pass the check before its folders are trimmed,
// deduplicated and extended to the library's path; whether those files exist is left to the
// caller.
bool serbest(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
}

std::optional<unsigned long> parca(std::wstring_view s) {
  // Nine digits reach at most 999999999, which fits a 32-bit unsigned long, so the sum below
  // cannot overflow.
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
      // High half first: "ü" is the bytes C3 BC and becomes "%C3%BC".
      adres += RAKAM[c >> 4];
      adres += RAKAM[c & 15];
    }
  }
  return adres;
}

bool surum_gecerli(std::wstring_view pv) {
  int parcalar = 0;
  bool sifir_disi = false;
  std::size_t bas = 0;
  for (;;) {
    std::size_t son = pv.find(L'.', bas);
    // Without a further dot the rest is taken; "1.2.3." leaves an empty last part, which parca
    // refuses.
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
    // A linear search keeps first-seen order, which is the order of preference.
    if (std::find(klasorler.begin(), klasorler.end(), klasor) == klasorler.end()) {
      klasorler.push_back(std::move(klasor));
    }
  };
  for (const auto& k : kayitlar) {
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
