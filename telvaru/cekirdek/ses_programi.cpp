// The daily volume program: normalisation of the stored form and the rules of the step in force,
// the next step and the steps that start the music.
#include "telvaru/cekirdek/ses_programi.hpp"

#include "telvaru/temel/metin.hpp"

#include <algorithm>

namespace telvaru {

using namespace std::chrono;

namespace {

constexpr long long GUN_DAKIKASI = 24 * 60;

// The percentage brought to the nearest multiple of 5 within 0..100. The value is whole, so the
// quotient never ends in a half: remainders 1 and 2 go down, 3 and 4 go up.
int yuzde_duzelt(long long yuzde) {
  long long p = std::clamp(yuzde, 0LL, 100LL);  // 0 and 100 are multiples of 5 themselves
  return static_cast<int>((p + 2) / 5 * 5);
}

Zaman dakikada(local_days gun, int dakika) { return Zaman{gun} + minutes{dakika}; }

// Index of the first step whose minute is after `d`.
std::size_t sonrakinin_yeri(const std::vector<Adim>& liste, int d) {
  auto it = std::upper_bound(liste.begin(), liste.end(), d,
                             [](int dakika, const Adim& a) { return dakika < a.dakika; });
  return static_cast<std::size_t>(it - liste.begin());
}

}  // namespace

std::string Adim::saat() const { return dakika_saat(dakika); }

std::vector<Adim> adimlar(const Json& ham) {
  std::vector<Adim> liste;
  if (!ham.is_array()) return liste;
  liste.reserve(ham.size());
  for (const auto& girdi : ham) {
    if (!girdi.is_array() || girdi.size() < 2) continue;
    auto dakika = tam_sayi(girdi[0]);
    auto yuzde = tam_sayi(girdi[1]);
    if (!dakika || !yuzde || *dakika < 0 || *dakika >= GUN_DAKIKASI) continue;
    liste.push_back(Adim{static_cast<int>(*dakika), yuzde_duzelt(*yuzde)});
  }
  // Sorted stably, so that within one minute the entries keep their input order and the last of
  // them is the one that stays.
  std::stable_sort(liste.begin(), liste.end(),
                   [](const Adim& a, const Adim& b) { return a.dakika < b.dakika; });
  std::size_t yaz = 0;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    if (i + 1 < liste.size() && liste[i + 1].dakika == liste[i].dakika) continue;
    liste[yaz++] = liste[i];
  }
  liste.resize(yaz);
  return liste;
}

Json ham(const std::vector<Adim>& liste) {
  Json dizi = Json::array();
  for (const auto& a : liste) dizi.push_back(Json::array({a.dakika, a.yuzde}));
  return dizi;
}

std::optional<Adim> gecerli(const std::vector<Adim>& liste, Zaman simdi) {
  auto z = gecerli_zaman(liste, simdi);
  if (!z) return std::nullopt;
  return z->adim;
}

std::optional<ZamanliAdim> gecerli_zaman(const std::vector<Adim>& liste, Zaman simdi) {
  if (liste.empty()) return std::nullopt;
  const int d = gun_dakikasi(simdi);
  const local_days bugun = floor<days>(simdi);
  std::size_t yer = sonrakinin_yeri(liste, d);
  if (yer == 0) {
    // Before the day's first step the last step, begun the day before, is still in force.
    const Adim& son = liste.back();
    return ZamanliAdim{son, dakikada(bugun - days{1}, son.dakika)};
  }
  const Adim& adim = liste[yer - 1];
  return ZamanliAdim{adim, dakikada(bugun, adim.dakika)};
}

std::optional<ZamanliAdim> sonraki(const std::vector<Adim>& liste, Zaman simdi) {
  if (liste.empty()) return std::nullopt;
  const int d = gun_dakikasi(simdi);
  const local_days bugun = floor<days>(simdi);
  std::size_t yer = sonrakinin_yeri(liste, d);
  if (yer == liste.size()) {
    const Adim& ilk = liste.front();
    return ZamanliAdim{ilk, dakikada(bugun + days{1}, ilk.dakika)};
  }
  return ZamanliAdim{liste[yer], dakikada(bugun, liste[yer].dakika)};
}

bool baslatan_mi(const std::vector<Adim>& liste, std::size_t i) {
  if (liste.size() < 2 || i >= liste.size()) return false;
  const Adim& onceki = i == 0 ? liste.back() : liste[i - 1];
  return !liste[i].kapanis() && onceki.kapanis();
}

std::optional<Adim> ilk_baslatan(const std::vector<Adim>& liste) {
  // The list is in minute order, so the first starter found has the smallest minute.
  for (std::size_t i = 0; i < liste.size(); ++i) {
    if (baslatan_mi(liste, i)) return liste[i];
  }
  return std::nullopt;
}

}  // namespace telvaru
