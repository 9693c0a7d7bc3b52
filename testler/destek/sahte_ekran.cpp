// The fake window toolkit and tray icon of the shell's tests.
#include "destek/sahte_ekran.hpp"

#include <stdexcept>
#include <utility>

namespace telvaru::test {

// Plays a window, its toolkit and a tray icon in memory, so that a test can watch them from
// another thread. A window operation logs its name and moves the state under the window's lock,
// then wakes whoever waits for a state. Destroying or closing the window also reports to the
// toolkit, whose `calistir` holds its caller until that report arrives. The window has to be
// created before the loop is run. The icon writes into a record shared with the test, under that
// record's own lock.
void SahteEkran::_kaydet(const char* ad, std::optional<Hal> yeni) {
  {
    std::lock_guard<std::mutex> k(_kilit);
    _islemler.emplace_back(ad);
    // YOK is final: a `goster` after `yok_et` is still logged, but the window stays gone. Failing
    // operations pass no state and leave it as it was.
    if (yeni && _hal != Hal::YOK) _hal = *yeni;
  }
  _degisti.notify_all();
}

bool SahteEkran::goster() {
  if (goster_firlatir) {
    _kaydet("goster", std::nullopt);
    throw std::runtime_error("gösterilemedi");
  }
  _kaydet("goster", Hal::GORUNUR);
  return true;
}

// Locks by itself because the new state depends on the old one: KUCUK becomes GORUNUR, while a
// GIZLI window stays hidden. `_kaydet` takes the same non-recursive mutex, so it can't be called
// from here.
bool SahteEkran::onar() {
  std::lock_guard<std::mutex> k(_kilit);
  _islemler.emplace_back("onar");
  if (_hal == Hal::KUCUK) _hal = Hal::GORUNUR;
  _degisti.notify_all();
  return true;
}

bool SahteEkran::gizle() {
  if (gizle_basarisiz) {
    _kaydet("gizle", std::nullopt);
    return false;
  }
  _kaydet("gizle", Hal::GIZLI);
  return true;
}

bool SahteEkran::kucult() {
  _kaydet("kucult", Hal::KUCUK);
  return true;
}

bool SahteEkran::yok_et() {
  if (yok_et_basarisiz) {
    _kaydet("yok_et", std::nullopt);
    return false;
  }
  _kaydet("yok_et", Hal::YOK);
  // Reached only when the destruction succeeds, so a refused one leaves the loop running. The
  // window's lock is already released when the toolkit's is taken.
  _t._bitti();
  return true;
}

void SahteEkran::kapanis_olayi(std::function<bool()> isleyici) {
  std::lock_guard<std::mutex> k(_kilit);
  _kapanis = std::move(isleyici);
}

bool SahteEkran::sistem_kapanisi_olayi(std::function<void()> isleyici) {
  std::lock_guard<std::mutex> k(_kilit);
  _sistem = std::move(isleyici);
  return true;
}

bool SahteEkran::bitis_istegi_olayi(std::function<void()> isleyici) {
  std::lock_guard<std::mutex> k(_kilit);
  _bitis = std::move(isleyici);
  return true;
}

bool SahteEkran::bitis_iste() {
  std::function<void()> isleyici;
  {
    std::lock_guard<std::mutex> k(_kilit);
    // The handler is copied under the lock and run outside it, because it may call window
    // operations that take the same mutex.
    isleyici = _bitis;
  }
  if (!isleyici) return false;
  isleyici();
  return true;
}

bool SahteEkran::sistem_kapatir() {
  std::function<void()> isleyici;
  {
    std::lock_guard<std::mutex> k(_kilit);
    isleyici = _sistem;
  }
  if (!isleyici) return false;
  // The handler still sees the window in its former state; YOK and the end of the loop follow once
  // it has returned.
  isleyici();
  {
    std::lock_guard<std::mutex> k(_kilit);
    _hal = Hal::YOK;
  }
  _degisti.notify_all();
  _t._bitti();
  return true;
}

bool SahteEkran::kapat_dugmesi() {
  std::function<bool()> isleyici;
  {
    std::lock_guard<std::mutex> k(_kilit);
    isleyici = _kapanis;
  }
  // Without a handler the close is allowed. A handler that answers false keeps both the state and
  // the loop.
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

SahteEkran::Hal SahteEkran::hal() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _hal;
}

std::vector<std::string> SahteEkran::islemler() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _islemler;
}

bool SahteEkran::hal_bekle(Hal h, std::chrono::milliseconds sure) const {
  std::unique_lock<std::mutex> k(_kilit);
  // Tests the current state, so one already reached returns at once, and one entered and left
  // again before the waiter wakes goes unnoticed.
  return _degisti.wait_for(k, sure, [&] { return _hal == h; });
}

SahteTakim::~SahteTakim() = default;

std::vector<Monitor> SahteTakim::monitorler() {
  if (!monitor_listesi) throw std::runtime_error("ekran okunamadı");
  return *monitor_listesi;
}

std::shared_ptr<Ekran> SahteTakim::olustur(EkranAyarlari ayarlar) {
  std::lock_guard<std::mutex> k(_kilit);
  // `gizli` is read here, before the next statement moves the settings away.
  _ekran = std::make_shared<SahteEkran>(*this, ayarlar.gizli);
  _ekran_ayarlari = std::move(ayarlar);
  return _ekran;
}

void SahteTakim::calistir(DonguAyarlari ayarlar) {
  std::function<void()> hazir;
  {
    std::lock_guard<std::mutex> k(_kilit);
    if (!_ekran) throw std::logic_error("pencere yok");
    _dongu_ayarlari = ayarlar;
    hazir = ayarlar.hazir;
  }
  // The ready callback gets its own thread, since the caller's thread is held below as a toolkit's
  // loop would hold it.
  std::thread is([this, hazir] {
    if (hazir) hazir();
    {
      std::lock_guard<std::mutex> k(_kilit);
      // Set even when no callback was given, so `hazir_bekle` succeeds in that case too.
      _hazir_bitti = true;
    }
    _degisti.notify_all();
  });
  {
    std::unique_lock<std::mutex> k(_kilit);
    // `_son` is never reset, so a window closed before this wait begins still ends it.
    _degisti.wait(k, [this] { return _son; });
  }
  // The toolkit's lock must be free by now: the thread needs it to set `_hazir_bitti`, and joining
  // while holding it would deadlock.
  is.join();
  if (dongu_basarisiz) throw std::runtime_error("döngü çöktü");
}

EkranAyarlari SahteTakim::ekran_ayarlari() const {
  std::lock_guard<std::mutex> k(_kilit);
  // Throws `std::bad_optional_access` until `olustur` has stored the settings.
  return _ekran_ayarlari.value();
}

DonguAyarlari SahteTakim::dongu_ayarlari() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _dongu_ayarlari.value();
}

std::shared_ptr<SahteEkran> SahteTakim::ekran() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _ekran;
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
  // The parameter `simge` was moved into the base, so the path is read back from the inherited
  // member.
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

void SahteTepsi::ekran_gorunur(bool gorunur) {
  std::lock_guard<std::mutex> k(_kayit->kilit);
  _kayit->kayit.gorunurluk.push_back(gorunur);
}

}  // namespace telvaru::test
