// Turkish text helpers: clock, date, duration and percentage texts, the locative suffix and
// Turkish case mapping over the system's locale-independent Unicode mapping.
#include "telvaru/temel/metin.hpp"

#include "telvaru/ortak/kodlama.hpp"
#include "telvaru/platform/harf_donusumu.hpp"

#include <cmath>
#include <cstdio>

namespace telvaru {

namespace {

// Locative suffix after the last digit of a number that is not a multiple of ten.
constexpr std::array<std::string_view, 10> BIRLER_EKI{"",   "de", "de", "te", "te",
                                                      "te", "da", "de", "de", "da"};
// Locative suffix after a multiple of ten, by its tens digit.
constexpr std::array<std::string_view, 6> ONLAR_EKI{"", "da", "de", "da", "ta", "de"};

std::string iki_hane(long long a, long long b) {
  char tampon[48];
  std::snprintf(tampon, sizeof tampon, "%02lld:%02lld", a, b);
  return tampon;
}

bool rakam(char c) { return c >= '0' && c <= '9'; }

// Each character of `eski` replaced by the one at its place in `yeni`: the Turkish dotted and
// dotless i take their own pair before the default mapping sees them.
std::u16string degistir(std::u16string u, std::u16string_view eski, std::u16string_view yeni) {
  for (char16_t& c : u) {
    if (auto yer = eski.find(c); yer != std::u16string_view::npos) c = yeni[yer];
  }
  return u;
}

}  // namespace

std::string saat(Zaman z) {
  auto s = gun_saati(z);
  return iki_hane(s.hours().count(), s.minutes().count());
}

std::string saat(int saat, int dakika) { return iki_hane(saat, dakika); }

std::string de_eki(std::string_view saat_metni) {
  const auto& m = saat_metni;
  if (m.size() != 5 || !rakam(m[0]) || !rakam(m[1]) || m[2] != ':' || !rakam(m[3]) ||
      !rakam(m[4])) {
    return std::string{saat_metni};
  }
  int saat_sayi = (m[0] - '0') * 10 + (m[1] - '0');
  int dakika = (m[3] - '0') * 10 + (m[4] - '0');
  if (saat_sayi > 23 || dakika > 59) return std::string{saat_metni};
  int karar = dakika != 0 ? dakika : saat_sayi;
  std::string_view ek;
  if (karar == 0) {
    ek = "da";
  } else if (karar % 10 != 0) {
    ek = BIRLER_EKI[karar % 10];
  } else {
    ek = ONLAR_EKI[karar / 10];  // karar is at most 59 here
  }
  std::string sonuc{saat_metni};
  sonuc += '\'';
  sonuc += ek;
  return sonuc;
}

std::string de(Zaman z) { return de_eki(saat(z)); }

std::string kucuk(std::string_view metin) {
  return utf8(platform::kucuk_harfler(degistir(utf16(metin), u"Iİ", u"ıi")));
}

std::string buyuk(std::string_view metin) {
  return utf8(platform::buyuk_harfler(degistir(utf16(metin), u"iı", u"İI")));
}

std::string baslik(std::string_view metin) {
  if (metin.empty()) return {};
  // kucuk gives well-formed UTF-8, so the pieces can be cut at byte level.
  const std::string alt = kucuk(metin);
  std::string sonuc;
  std::size_t i = 0;
  while (i < alt.size()) {
    if (alt[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t son = alt.find(' ', i);
    if (son == std::string::npos) son = alt.size();
    std::string_view parca{alt.data() + i, son - i};
    const std::size_t ilk_boy = ilk_karakter_boyu(parca);
    if (!sonuc.empty()) sonuc += ' ';
    sonuc += buyuk(parca.substr(0, ilk_boy));
    sonuc += parca.substr(ilk_boy);
    i = son;
  }
  return sonuc;
}

std::string kalan(double saniye) {
  double tam = std::floor((saniye + 59.0) / 60.0);
  // NaN and negative values count as no time left; absurdly large ones are capped.
  if (!(tam >= 0.0)) tam = 0.0;
  if (tam > 1e15) tam = 1e15;
  auto dakika = static_cast<long long>(tam);
  if (dakika >= 60) {
    return std::to_string(dakika / 60) + " sa " + std::to_string(dakika % 60) + " dk sonra";
  }
  if (dakika >= 2) return std::to_string(dakika) + " dk sonra";
  return "birazdan";
}

std::string tarih(Gun g) {
  if (!g.ok()) return {};
  std::chrono::weekday hafta_gunu{std::chrono::sys_days{g}};
  std::string sonuc = std::to_string(static_cast<unsigned>(g.day()));
  sonuc += ' ';
  sonuc += AYLAR[static_cast<unsigned>(g.month())];
  sonuc += ' ';
  sonuc += GUNLER[hafta_gunu.iso_encoding() - 1];
  return sonuc;
}

std::string yuzde_yazi(long long yuzde) {
  if (yuzde <= 0) return "kapanış";
  // Appended rather than `"%" + ...`: GCC 12 warns falsely (-Wrestrict) on that form at -O2.
  std::string sonuc = "%";
  sonuc += std::to_string(yuzde);
  return sonuc;
}

std::string dakika_saat(long long dakika) {
  long long d = ((dakika % 1440) + 1440) % 1440;
  return iki_hane(d / 60, d % 60);
}

}  // namespace telvaru
