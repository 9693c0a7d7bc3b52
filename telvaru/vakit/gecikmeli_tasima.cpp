// The transport made on its first exchange: made outside the lock (two first exchanges at once may
// both make one; the first kept wins), and a cancel that came while it was being made is passed on.
#include "telvaru/vakit/gecikmeli_tasima.hpp"

#include <utility>

namespace telvaru {

GecikmeliTasima::GecikmeliTasima(std::function<std::shared_ptr<Tasima>()> yap)
    : _yap(std::move(yap)) {}

std::shared_ptr<Tasima> GecikmeliTasima::_gercegi() {
  {
    std::lock_guard kilit(_kilit);
    if (_iptal) throw AgHatasi("İstek iptal edildi");
    if (_gercek) return _gercek;
  }
  std::shared_ptr<Tasima> yeni = _yap();
  if (!yeni) throw AgHatasi("Ağ bağlantısı kurulamadı");
  bool iptal_edildi = false;
  {
    std::lock_guard kilit(_kilit);
    if (!_gercek) _gercek = std::move(yeni);
    yeni = _gercek;
    iptal_edildi = _iptal;
  }
  if (iptal_edildi) {
    // iptal ran while the transport was being made, so it could not reach it.
    yeni->iptal();
    throw AgHatasi("İstek iptal edildi");
  }
  return yeni;
}

Yanit GecikmeliTasima::gonder(std::string_view yontem, const std::string& adres,
                              const Basliklar& basliklar, const std::optional<std::string>& govde,
                              double zaman_asimi) {
  return _gercegi()->gonder(yontem, adres, basliklar, govde, zaman_asimi);
}

void GecikmeliTasima::iptal() {
  std::shared_ptr<Tasima> gercek;
  {
    std::lock_guard kilit(_kilit);
    _iptal = true;
    gercek = _gercek;
  }
  if (gercek) gercek->iptal();
}

}  // namespace telvaru
