// The transports behind the times client: telvaru://yerel/api/v1/... answered in-process from the
// built-in source, everything else over the platform's HTTPS transport, and the default that joins
// the two.
#include "telvaru/vakit/yerel_kaynak.hpp"

#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/ag_tasima.hpp"

namespace telvaru {

namespace {

constexpr std::string_view SEMA = "telvaru://";
constexpr std::string_view YEREL_KOK = "telvaru://yerel";
constexpr std::string_view API_YOLU = "/api/v1";

}  // namespace

// An empty function is replaced by the real calendar, so gonder can call _bugun unchecked.
YerelTasima::YerelTasima(std::function<Gun()> bugun)
    : _bugun(bugun ? std::move(bugun) : std::function<Gun()>{bugun_tarihi}) {}

bool YerelTasima::yerinde(const std::string& adres) const {
  std::string_view a = adres;
  return a.starts_with(YEREL_KOK) && (a.size() == YEREL_KOK.size() || a[YEREL_KOK.size()] == '/');
}

Yanit YerelTasima::gonder(std::string_view yontem, const std::string& adres, const Basliklar&,
                          const std::optional<std::string>&, double) {
  // The flag is never cleared: after iptal every later request on this object fails too.
  if (_iptal) throw AgHatasi("İstek iptal edildi");
  if (!yerinde(adres)) throw AgHatasi("Bilinmeyen yerleşik kaynak: " + adres.substr(0, 200));
  std::string_view kalan = adres;
  kalan.remove_prefix(YEREL_KOK.size());
  KaynakYaniti yanit;
  if (yontem != "GET") {
    yanit = hata_yaniti(405, "yontem", "Yalnızca GET istekleri yanıtlanır.");
  } else if (kalan.size() > API_YOLU.size() + EN_UZUN_YOL) {
    // Tested before the prefix, so an over-long address gets 414 whatever it names. The limit
    // leaves room for "/api/v1" plus a path of EN_UZUN_YOL.
    yanit = hata_yaniti(414, "uzun_adres", "İstek adresi çok uzun.");
  } else if (!kalan.starts_with(API_YOLU)) {
    yanit = hata_yaniti(404, "kaynak_yok", "Böyle bir kaynak yok.");
  } else {
    // "/api/v1/iller" becomes "/iller". For "/api/v1x" the rest is "x", which kaynak_yaniti
    // answers with 404.
    kalan.remove_prefix(API_YOLU.size());
    yanit = kaynak_yaniti(yer_verisi(), kalan, _bugun());
  }
  // Refused requests come back as ordinary answers with their status; AgHatasi is kept for
  // cancelled requests and foreign addresses.
  return {yanit.durum, std::move(yanit.govde)};
}

YonlendirenTasima::YonlendirenTasima(std::shared_ptr<Tasima> yerel, std::shared_ptr<Tasima> uzak)
    : _yerel(std::move(yerel)), _uzak(std::move(uzak)) {}

Yanit YonlendirenTasima::gonder(std::string_view yontem, const std::string& adres,
                                const Basliklar& basliklar, const std::optional<std::string>& govde,
                                double zaman_asimi) {
  Tasima& hedef = adres.starts_with(SEMA) ? *_yerel : *_uzak;
  return hedef.gonder(yontem, adres, basliklar, govde, zaman_asimi);
}

bool YonlendirenTasima::yerinde(const std::string& adres) const {
  return adres.starts_with(SEMA) ? _yerel->yerinde(adres) : _uzak->yerinde(adres);
}

void YonlendirenTasima::iptal() {
  // Which transport is busy isn't recorded, so both are cancelled.
  _yerel->iptal();
  _uzak->iptal();
}

std::shared_ptr<Tasima> varsayilan_tasima() {
  return std::make_shared<YonlendirenTasima>(std::make_shared<YerelTasima>(bugun_tarihi),
                                             platform::ag_tasimasi());
}

}  // namespace telvaru
