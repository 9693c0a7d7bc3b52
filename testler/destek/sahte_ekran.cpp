// The fake window toolkit and tray icon of the shell's tests.
#include "destek/sahte_ekran.hpp"

#include <stdexcept>
#include <utility>

namespace telvaru::test {

void SahtePencere::_kaydet(const char* ad, std::optional<Hal> yeni) {
  {
    std::lock_guard<std::mutex> k(_kilit);
    _islemler.emplace_back(ad);
    if (yeni && _hal != Hal::YOK) _hal = *yeni;
  }
  _degisti.notify_all();
}

bool SahtePencere::goster() {
  if (goster_firlatir) {
    _kaydet("goster", std::nullopt);
    throw std::runtime_error("gösterilemedi");
  }
  _kaydet("goster", Hal::GORUNUR);
  return true;
}

bool SahtePencere::onar() {
  std::lock_guard<std::mutex> k(_kilit);
  _islemler.emplace_back("onar");
  if (_hal == Hal::KUCUK) _hal = Hal::GORUNUR;
  _degisti.notify_all();
  return true;
}

bool SahtePencere::gizle() {
  if (gizle_basarisiz) {
    _kaydet("gizle", std::nullopt);
    return false;
  }
  _kaydet("gizle", Hal::GIZLI);
  return true;
}

bool SahtePencere::kucult() {
  _kaydet("kucult", Hal::KUCUK);
  return true;
}

bool SahtePencere::yok_et() {
  if (yok_et_basarisiz) {
    _kaydet("yok_et", std::nullopt);
    return false;
  }
  _kaydet("yok_et", Hal::YOK);
  _t._bitti();
  return true;
}

void SahtePencere::kapanis_olayi(std::function<bool()> isleyici) {
  std::lock_guard<std::mutex> k(_kilit);
  _kapanis = std::move(isleyici);
}

bool SahtePencere::sistem_kapanisi_olayi(std::function<void()> isleyici) {
  std::lock_guard<std::mutex> k(_kilit);
  _sistem = std::move(isleyici);
  return true;
}

bool SahtePencere::bitis_istegi_olayi(std::function<void()> isleyici) {
  std::lock_guard<std::mutex> k(_kilit);
  _bitis = std::move(isleyici);
  return true;
}

bool SahtePencere::bitis_iste() {
  std::function<void()> isleyici;
  {
    std::lock_guard<std::mutex> k(_kilit);
    isleyici = _bitis;
  }
  if (!isleyici) return false;
  isleyici();
  return true;
}

bool SahtePencere::sistem_kapatir() {
  std::function<void()> isleyici;
  {
    std::lock_guard<std::mutex> k(_kilit);
    isleyici = _sistem;
  }
  if (!isleyici) return false;
  isleyici();
  {
    std::lock_guard<std::mutex> k(_kilit);
    _hal = Hal::YOK;
  }
  _degisti.notify_all();
  _t._bitti();
  return true;
}

bool SahtePencere::kapat_dugmesi() {
  std::function<bool()> isleyici;
  {
    std::lock_guard<std::mutex> k(_kilit);
    isleyici = _kapanis;
  }
  const bool kapansin = !isleyici || isleyici();
  if (kapansin) {
    {
      std::lock_guard<std::mutex> k(_kilit);
      _hal = Hal::YOK;
    }
    _degisti.notify_all();
    _t._bitti();
  }
  return kapansin;
}

SahtePencere::Hal SahtePencere::hal() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _hal;
}

std::vector<std::string> SahtePencere::islemler() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _islemler;
}

bool SahtePencere::hal_bekle(Hal h, std::chrono::milliseconds sure) const {
  std::unique_lock<std::mutex> k(_kilit);
  return _degisti.wait_for(k, sure, [&] { return _hal == h; });
}

SahteTakim::~SahteTakim() = default;

std::vector<Ekran> SahteTakim::ekranlar() {
  if (!ekran_listesi) throw std::runtime_error("ekran okunamadı");
  return *ekran_listesi;
}

std::shared_ptr<ArayuzPenceresi> SahteTakim::olustur(PencereAyarlari ayarlar) {
  std::lock_guard<std::mutex> k(_kilit);
  _pencere = std::make_shared<SahtePencere>(*this, ayarlar.gizli);
  _pencere_ayarlari = std::move(ayarlar);
  return _pencere;
}

void SahteTakim::calistir(DonguAyarlari ayarlar) {
  std::function<void()> hazir;
  {
    std::lock_guard<std::mutex> k(_kilit);
    if (!_pencere) throw std::logic_error("pencere yok");
    _dongu_ayarlari = ayarlar;
    hazir = ayarlar.hazir;
  }
  std::thread is([this, hazir] {
    if (hazir) hazir();
    {
      std::lock_guard<std::mutex> k(_kilit);
      _hazir_bitti = true;
    }
    _degisti.notify_all();
  });
  {
    std::unique_lock<std::mutex> k(_kilit);
    _degisti.wait(k, [this] { return _son; });
  }
  is.join();
  if (dongu_basarisiz) throw std::runtime_error("döngü çöktü");
}

PencereAyarlari SahteTakim::pencere_ayarlari() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _pencere_ayarlari.value();
}

DonguAyarlari SahteTakim::dongu_ayarlari() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _dongu_ayarlari.value();
}

std::shared_ptr<SahtePencere> SahteTakim::pencere() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _pencere;
}

bool SahteTakim::hazir_bekle(std::chrono::milliseconds sure) const {
  std::unique_lock<std::mutex> k(_kilit);
  return _degisti.wait_for(k, sure, [this] { return _hazir_bitti; });
}

void SahteTakim::dongu_bitir() { _bitti(); }

void SahteTakim::_bitti() {
  {
    std::lock_guard<std::mutex> k(_kilit);
    _son = true;
  }
  _degisti.notify_all();
}

SahteTepsi::SahteTepsi(Islem goster, Islem cikis, std::filesystem::path simge,
                       std::shared_ptr<TepsiKaydi> kayit)
    : Tepsi(std::move(goster), std::move(cikis), std::move(simge)), _kayit(std::move(kayit)) {
  std::lock_guard<std::mutex> k(_kayit->kilit);
  _kayit->kayit.simge = simge_yolu;
}

bool SahteTepsi::kur() {
  std::lock_guard<std::mutex> k(_kayit->kilit);
  ++_kayit->kayit.kurulan;
  return _kayit->kayit.kur_sonucu;
}

void SahteTepsi::bildir(const std::string& baslik, const std::string& metin) {
  std::lock_guard<std::mutex> k(_kayit->kilit);
  _kayit->kayit.bildirimler.emplace_back(baslik, metin);
}

void SahteTepsi::kaldir() {
  std::lock_guard<std::mutex> k(_kayit->kilit);
  ++_kayit->kayit.kaldirilan;
}

void SahteTepsi::pencere_gorunur(bool gorunur) {
  std::lock_guard<std::mutex> k(_kayit->kilit);
  _kayit->kayit.gorunurluk.push_back(gorunur);
}

}  // namespace telvaru::test
