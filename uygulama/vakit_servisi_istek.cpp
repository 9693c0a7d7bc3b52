// The request handling of telvaru-vakit-servisi: the day's table of answers, the per-address
// request limit, the connection count, and the service's error bodies for every bad request.
#include "vakit_servisi.hpp"

#include <algorithm>
#include <chrono>

namespace telvaru {

namespace {

using namespace std::chrono;

// Cut off the front of a target before the lookup, so the table's keys start at the slash after
// it, as in "/iller".
constexpr std::string_view API = "/api/v1";

}  // namespace

VakitServisi::VakitServisi(std::function<Gun()> bugun, double saniyede_istek)
    : _bugun(std::move(bugun)), _siniri(saniyede_istek) {}

// The order of the checks matters: an overlong target or a wrong method is refused before
// _izin_ver and costs no token, while an unknown path costs one.
KaynakYaniti VakitServisi::yanitla(std::string_view yontem, std::string_view hedef,
                                   const std::string& adres) {
  if (hedef.size() > API.size() + EN_UZUN_YOL) {
    return hata_yaniti(414, "uzun_adres", "İstek adresi çok uzun.");
  }
  if (yontem != "GET" && yontem != "HEAD") {
    return hata_yaniti(405, "yontem", "Yalnızca GET istekleri yanıtlanır.");
  }
  if (!_izin_ver(adres)) {
    return hata_yaniti(429, "cok_fazla_istek", "Çok fazla istek; biraz sonra tekrar deneyin.");
  }
  if (!hedef.starts_with(API)) return hata_yaniti(404, "kaynak_yok", "Böyle bir kaynak yok.");
  const std::string_view yol = hedef.substr(API.size());
  // Holding the shared pointer keeps this table alive while another thread puts a new day's table
  // in its place.
  auto tablo = _tablo();
  // The lookup ignores the query, so "/iller?x=1" finds "/iller"; on a miss kaynak_yaniti gets the
  // path with its query.
  const std::string_view kaynak = yol.substr(0, yol.find('?'));
  if (auto it = tablo->govdeler.find(std::string{kaynak}); it != tablo->govdeler.end()) {
    return {200, it->second};
  }
  return kaynak_yaniti(yer_verisi(), yol, tablo->gun);
}

std::shared_ptr<const VakitServisi::_Tablo> VakitServisi::_tablo() {
  // Read once, so the table's bodies and its gun agree even if the day changes during the build.
  const Gun bugun = _bugun();
  {
    std::lock_guard kilit(_tablo_kilidi);
    if (_simdiki && _simdiki->gun == bugun) return _simdiki;
  }
  // Made outside the lock; two threads making the same day's table at once is harmless.
  auto yeni = std::make_shared<_Tablo>();
  yeni->gun = bugun;
  const YerVerisi& veri = yer_verisi();
  yeni->govdeler.emplace("/iller", iller_govdesi(veri));
  for (const YerIl& il : veri.iller) {
    yeni->govdeler.emplace("/ilceler/" + std::to_string(il.id), ilceler_govdesi(il));
    for (const YerIlce& ilce : il.ilceler) {
      yeni->govdeler.emplace("/vakitler/" + std::to_string(ilce.id), vakitler_govdesi(ilce, bugun));
    }
  }
  std::lock_guard kilit(_tablo_kilidi);
  _simdiki = yeni;
  return yeni;
}

// A token bucket per address: a new one starts full with _siniri tokens, and each allowed request
// takes one.
bool VakitServisi::_izin_ver(const std::string& adres) {
  if (_siniri <= 0) return true;
  const double simdi = duration<double>(steady_clock::now().time_since_epoch()).count();
  std::lock_guard kilit(_kova_kilidi);
  if (_kovalar.size() > 100000) _kovalar.clear();  // bounded memory under address churn
  auto [it, yeni] = _kovalar.try_emplace(adres, _Kova{_siniri, simdi});
  _Kova& k = it->second;
  if (!yeni) {
    // At a limit of 5, an empty bucket holds 1 token after 0.2 seconds and never more than 5,
    // however long the address was idle.
    k.jeton = std::min(_siniri, k.jeton + (simdi - k.son) * _siniri);
    k.son = simdi;
  }
  if (k.jeton < 1) return false;
  k.jeton -= 1;
  return true;
}

BaglantiSayaci::BaglantiSayaci(int en_cok, int adres_basina)
    : _en_cok(en_cok), _adres_basina(adres_basina) {}

bool BaglantiSayaci::ekle(const std::string& adres) {
  std::lock_guard kilit(_kilit);
  // Tested before the map is touched, so a refusal here leaves no zero entry behind.
  if (_toplam >= _en_cok) return false;
  if (_adres_basina > 0) {
    int& sayi = _adresler[adres];
    if (sayi >= _adres_basina) return false;  // sayi is above 0: the entry was there
    ++sayi;
  }
  ++_toplam;
  return true;
}

// Call it once per successful ekle, with the same address: the total drops unconditionally.
void BaglantiSayaci::cikar(const std::string& adres) {
  std::lock_guard kilit(_kilit);
  --_toplam;
  if (_adres_basina > 0) {
    if (auto it = _adresler.find(adres); it != _adresler.end() && --it->second <= 0) {
      _adresler.erase(it);
    }
  }
}

}  // namespace telvaru
