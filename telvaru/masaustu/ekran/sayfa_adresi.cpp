// The page-address rule: decoding, normalising and comparing a web view's address with the page's
// folder.
#include "telvaru/masaustu/ekran/sayfa_adresi.hpp"

#include <vector>

namespace telvaru {

namespace {

constexpr std::string_view DOSYA = "file://";
constexpr std::string_view BOS_SAYFA = "about:blank";

int onaltilik(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char kucuk(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool esit(std::string_view a, std::string_view b, HarfDuyarliligi harf) {
  if (a.size() != b.size()) return false;
  if (harf == HarfDuyarliligi::DUYARLI) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (kucuk(a[i]) != kucuk(b[i])) return false;
  }
  return true;
}

// The path's parts between "/": empty parts and "." dropped; nothing when a part is "..", which
// could climb out of the folder (the page never needs it).
std::optional<std::vector<std::string_view>> parcalar(std::string_view yol) {
  std::vector<std::string_view> sonuc;
  std::size_t bas = 0;
  while (bas <= yol.size()) {
    std::size_t son = yol.find('/', bas);
    if (son == std::string_view::npos) son = yol.size();
    const auto parca = yol.substr(bas, son - bas);
    if (parca == "..") return std::nullopt;
    if (!parca.empty() && parca != ".") sonuc.push_back(parca);
    bas = son + 1;
  }
  return sonuc;
}

bool klasorde(std::string_view adres, std::string_view klasor, HarfDuyarliligi harf) {
  const auto yol = adresin_yolu(adres);
  if (!yol || klasor.empty()) return false;
  // The folder is ours, not the page's: its backslashes (Windows) are separators.
  std::string k(klasor);
  for (char& c : k) {
    if (c == '\\') c = '/';
  }
  const auto kp = parcalar(k);
  const auto yp = parcalar(*yol);
  if (!kp || !yp || kp->empty() || yp->size() <= kp->size()) return false;
  for (std::size_t i = 0; i < kp->size(); ++i) {
    if (!esit((*kp)[i], (*yp)[i], harf)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> adresin_yolu(std::string_view adres) {
  if (!esit(adres.substr(0, DOSYA.size()), DOSYA, HarfDuyarliligi::DUYARSIZ)) return std::nullopt;
  adres.remove_prefix(DOSYA.size());
  // The host: none, or this machine by name.
  const auto bolu = adres.find('/');
  if (bolu == std::string_view::npos) return std::nullopt;
  const auto makine = adres.substr(0, bolu);
  if (!makine.empty() && !esit(makine, "localhost", HarfDuyarliligi::DUYARSIZ)) {
    return std::nullopt;
  }
  adres.remove_prefix(bolu);
  adres = adres.substr(0, adres.find_first_of("?#"));
  std::string yol;
  yol.reserve(adres.size());
  for (std::size_t i = 0; i < adres.size(); ++i) {
    char c = adres[i];
    if (c == '%') {
      if (i + 2 >= adres.size()) return std::nullopt;
      const int ust = onaltilik(adres[i + 1]);
      const int alt = onaltilik(adres[i + 2]);
      if (ust < 0 || alt < 0) return std::nullopt;
      c = static_cast<char>(ust * 16 + alt);
      i += 2;
    }
    // A NUL would cut the path short where the system reads it; a backslash is a separator to
    // Windows but not to this rule.
    if (c == '\0' || c == '\\') return std::nullopt;
    yol += c;
  }
  return yol;
}

bool sayfa_adresi_izinli(std::string_view adres, std::string_view klasor, HarfDuyarliligi harf) {
  return adres == BOS_SAYFA || klasorde(adres, klasor, harf);
}

bool kaynak_istegi_izinli(std::string_view adres, std::string_view klasor, HarfDuyarliligi harf) {
  constexpr std::string_view VERI = "data:";
  if (esit(adres.substr(0, VERI.size()), VERI, HarfDuyarliligi::DUYARSIZ)) return true;
  return sayfa_adresi_izinli(adres, klasor, harf);
}

bool kopru_gondereni_izinli(std::string_view adres, std::string_view klasor, HarfDuyarliligi harf) {
  return klasorde(adres, klasor, harf);
}

}  // namespace telvaru
