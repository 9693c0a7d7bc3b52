// Test support: the scriptable media backend SahteArka.
#include "destek/sahte_arka.hpp"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace telvaru::test {

using medya::Oynatici;
using medya::Tutamac;

// Implements a media backend whose state lives in memory and whose failures are scripted by tests.
// Nearly every backend operation first passes through _gir, which records the call and may throw a
// planned error; only then does the operation read or change the model. A planned failure
// therefore leaves the model as it was. The scripting and reading methods take the same lock but
// bypass _gir, so they are neither recorded nor made to fail. The functions up to SPOTIFY supply
// errors, handles and sources to feed into it.
std::function<void()> firlat_medya_yok() {
  return [] { throw medya::MedyaYok("sahte: medya denetimi yok"); };
}

// The returned function owns the text, so one plan can throw it any number of times.
std::function<void()> firlat_hata(std::string metin) {
  return [metin = std::move(metin)] { throw std::runtime_error(metin); };
}

// YabanciHata does not derive from std::exception, so a handler for that type misses it; catching
// it takes its own type or a catch-all.
std::function<void()> firlat_yabanci() {
  return [] { throw YabanciHata{7}; };
}

// Every call allocates a new integer, which gives each handle an identity of its own. The atomic
// counter lets several threads ask for handles at once.
Tutamac yeni_tutamac() {
  static std::atomic<int> sayac{0};
  return std::make_shared<int>(++sayac);
}

Oynatici oynatici(std::string anahtar, std::string ad) {
  return Oynatici{std::move(anahtar), std::move(ad), yeni_tutamac()};
}

// The name has to be exactly "Spotify", because _uyar compares it. The handle is made during
// static initialization, so static objects of other source files must not depend on this one.
const Oynatici SPOTIFY = oynatici("spotify", "Spotify");

// A calanlar call with true reads calanlar(true), and a call without an argument, such as ses_al,
// reads ses_al().
std::string SahteArka::Cagri::metin() const {
  return islem + "(" + (arg.is_null() ? std::string() : json_tek_satir(arg)) + ")";
}

SahteArka::SahteArka(bool kapsamli, std::string ad, int fade_adim)
    : _ad(std::move(ad)), _kapsamli(kapsamli), _fade_adim(fade_adim) {}

void SahteArka::_gir(std::unique_lock<std::mutex>& kilit, std::string islem, Json arg,
                     Tutamac tutamac, const std::string& anahtar) {
  // Volume steps inside a fade stay out of the record unless adimlari_kaydet asked for them, but
  // they still go through the plans below.
  const bool kaydet = !(islem == "ses_ayarla" && _fade_icinde && !_adimlari_kaydet);
  if (kaydet) {
    _cagrilar.push_back(Cagri{islem, std::move(arg), std::move(tutamac)});
    _degisti.notify_all();
  }
  auto it = _planlar.find(islem);
  if (it == _planlar.end()) return;
  for (HataPlani& plan : it->second) {
    // A plan without a key fits every call. A plan with a key never fits an operation that passes
    // none.
    if (!plan.anahtar.empty() && plan.anahtar != anahtar) continue;
    // With atla 1 and kere 2, the first call passes, the second and third fail, and the fourth
    // moves on to the next plan. A skipped call returns at once, so later plans do not count it.
    if (plan.atla > 0) {
      --plan.atla;
      return;
    }
    if (plan.kere == 0) continue;
    // A negative kere is never counted down, so such a plan does not run out.
    if (plan.kere > 0) --plan.kere;
    // The function is copied while the lock is held, because another thread may clear or extend
    // the plans once it is released. It has to throw: if it returned, the caller would go on to
    // use the model without the lock.
    std::function<void()> firlat = plan.firlat;
    kilit.unlock();
    firlat();
    return;
  }
}

bool SahteArka::_uyar(const Oynatici& o, bool sadece_spotify) const {
  return !sadece_spotify || o.ad == "Spotify";
}

void SahteArka::is_parcacigi_basla() {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "is_parcacigi_basla");
}

std::vector<Oynatici> SahteArka::calanlar(bool sadece_spotify) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "calanlar", sadece_spotify);
  // This switch is looked at after the plans, so a planned error for calanlar comes before
  // MedyaYok.
  if (_medya_yok) throw medya::MedyaYok("sahte: medya denetimi yok");
  std::vector<Oynatici> sonuc;
  for (const Oynatici& o : _calan) {
    if (_uyar(o, sadece_spotify)) sonuc.push_back(o);
  }
  return sonuc;
}

bool SahteArka::duraklat(const Oynatici& o) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "duraklat", o.anahtar, o.tutamac, o.anahtar);
  // Sources are matched by key and not by handle, so a record with an older handle still pauses
  // the source.
  auto it = std::find_if(_calan.begin(), _calan.end(),
                         [&](const Oynatici& c) { return c.anahtar == o.anahtar; });
  if (it == _calan.end()) return false;
  _calan.erase(it);
  return true;
}

bool SahteArka::oynat(const Oynatici& o) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "oynat", o.anahtar, o.tutamac, o.anahtar);
  if (_oynatamaz.count(o.anahtar)) return false;
  auto it = std::find_if(_calan.begin(), _calan.end(),
                         [&](const Oynatici& c) { return c.anahtar == o.anahtar; });
  // _calan holds at most one entry per key. A source that already plays is overwritten in place,
  // which keeps its position and takes the new handle.
  if (it == _calan.end()) {
    _calan.push_back(o);
  } else {
    *it = o;
  }
  return true;
}

std::optional<bool> SahteArka::caliyor_mu(bool sadece_spotify) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "caliyor_mu", sadece_spotify);
  if (_caliyor_bilinmez) return std::nullopt;
  return std::any_of(_calan.begin(), _calan.end(),
                     [&](const Oynatici& o) { return _uyar(o, sadece_spotify); });
}

bool SahteArka::herhangi_oynat(bool sadece_spotify) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "herhangi_oynat", sadece_spotify);
  for (const Oynatici& o : _baslatilabilir) {
    if (!_uyar(o, sadece_spotify)) continue;
    auto it = std::find_if(_calan.begin(), _calan.end(),
                           [&](const Oynatici& c) { return c.anahtar == o.anahtar; });
    // A source that already plays keeps its entry and handle, and the answer is still true.
    if (it == _calan.end()) _calan.push_back(o);
    return true;
  }
  return false;
}

std::optional<std::vector<Tutamac>> SahteArka::uygulama_sustur(bool sadece_spotify) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "uygulama_sustur", sadece_spotify);
  if (!_oturumlar) return std::nullopt;
  // Only newly muted handles are returned: with sessions a and b and a already muted, the answer
  // is b alone. A repeated call gives an empty list, which differs from the absent answer for no
  // session list. The argument is recorded but filters nothing.
  std::vector<Tutamac> yeni;
  for (const Tutamac& t : *_oturumlar) {
    if (std::find(_susturulmus.begin(), _susturulmus.end(), t) != _susturulmus.end()) continue;
    _susturulmus.push_back(t);
    yeni.push_back(t);
  }
  return yeni;
}

void SahteArka::uygulama_ac(const Tutamac& tutamac) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "uygulama_ac", nullptr, tutamac);
  // A handle that is not muted is ignored, though the call is still recorded.
  auto it = std::find(_susturulmus.begin(), _susturulmus.end(), tutamac);
  if (it != _susturulmus.end()) _susturulmus.erase(it);
}

std::optional<double> SahteArka::ses_al() {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "ses_al");
  if (_seviye_okunamaz) return std::nullopt;
  return _seviye;
}

void SahteArka::ses_ayarla(double seviye) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "ses_ayarla", seviye);
  // The level is stored as given, without limiting its range.
  _seviye = seviye;
}

bool SahteArka::sessiz_mi() {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "sessiz_mi");
  return _sessiz;
}

void SahteArka::sessiz_ayarla(bool sessiz) {
  std::unique_lock kilit(_kilit);
  _gir(kilit, "sessiz_ayarla", sessiz);
  _sessiz = sessiz;
}

void SahteArka::kademeli(double bas, double son, double sure, const medya::Uyku& uyu) {
  {
    std::unique_lock kilit(_kilit);
    // If a plan throws here, the flag has not been set yet and needs no reset.
    _gir(kilit, "kademeli", Json::array({bas, son, sure}));
    _fade_icinde = true;
  }
  // The steps run without the lock: the default fade sleeps with `uyu` between them.
  try {
    // Each step calls ses_ayarla, which takes the lock itself; the mutex is not recursive, so
    // holding it here would deadlock.
    Arka::kademeli(bas, son, sure, uyu);
  } catch (...) {
    // The flag is cleared on failure too, or later ses_ayarla calls would go missing from the
    // record.
    std::lock_guard kilit(_kilit);
    _fade_icinde = false;
    throw;
  }
  std::lock_guard kilit(_kilit);
  _fade_icinde = false;
}

std::optional<std::string> SahteArka::izin_sorunu() {
  std::lock_guard kilit(_kilit);
  return _izin;
}

// Acts like oynat on the model but ignores the oynatamaz marks.
void SahteArka::cal(const Oynatici& o) {
  std::lock_guard kilit(_kilit);
  auto it = std::find_if(_calan.begin(), _calan.end(),
                         [&](const Oynatici& c) { return c.anahtar == o.anahtar; });
  if (it == _calan.end()) {
    _calan.push_back(o);
  } else {
    *it = o;
  }
}

void SahteArka::durdur(std::string_view anahtar) {
  std::lock_guard kilit(_kilit);
  std::erase_if(_calan, [&](const Oynatici& c) { return c.anahtar == anahtar; });
}

void SahteArka::medya_yok_yap(bool evet) {
  std::lock_guard kilit(_kilit);
  _medya_yok = evet;
}

void SahteArka::seviye_ver(double seviye) {
  std::lock_guard kilit(_kilit);
  _seviye = seviye;
}

void SahteArka::seviye_okunamaz_yap(bool evet) {
  std::lock_guard kilit(_kilit);
  _seviye_okunamaz = evet;
}

void SahteArka::sessiz_yap(bool sessiz) {
  std::lock_guard kilit(_kilit);
  _sessiz = sessiz;
}

void SahteArka::caliyor_bilinmez_yap(bool evet) {
  std::lock_guard kilit(_kilit);
  _caliyor_bilinmez = evet;
}

// The order of these calls matters, since herhangi_oynat takes the first source that fits.
void SahteArka::baslatilabilir(const Oynatici& o) {
  std::lock_guard kilit(_kilit);
  _baslatilabilir.push_back(o);
}

void SahteArka::oynatamaz(std::string anahtar) {
  std::lock_guard kilit(_kilit);
  _oynatamaz.insert(std::move(anahtar));
}

// Replaces the session list but leaves _susturulmus alone, so a handle muted earlier still counts
// as muted.
void SahteArka::oturumlar_ver(std::optional<std::vector<Tutamac>> oturumlar) {
  std::lock_guard kilit(_kilit);
  _oturumlar = std::move(oturumlar);
}

void SahteArka::izin_ver(std::optional<std::string> metin) {
  std::lock_guard kilit(_kilit);
  _izin = std::move(metin);
}

void SahteArka::hata_ekle(std::string islem, std::function<void()> firlat, int atla, int kere,
                          std::string anahtar) {
  std::lock_guard kilit(_kilit);
  _planlar[std::move(islem)].push_back(
      HataPlani{std::move(firlat), atla, kere, std::move(anahtar)});
}

// Drops the plans only; switches such as _medya_yok keep their state.
void SahteArka::hatalari_temizle() {
  std::lock_guard kilit(_kilit);
  _planlar.clear();
}

void SahteArka::adimlari_kaydet(bool evet) {
  std::lock_guard kilit(_kilit);
  _adimlari_kaydet = evet;
}

std::vector<Oynatici> SahteArka::calan_kaynaklar() const {
  std::lock_guard kilit(_kilit);
  return _calan;
}

bool SahteArka::caliyor(const std::string& anahtar) const {
  std::lock_guard kilit(_kilit);
  return std::any_of(_calan.begin(), _calan.end(),
                     [&](const Oynatici& o) { return o.anahtar == anahtar; });
}

double SahteArka::seviye() const {
  std::lock_guard kilit(_kilit);
  return _seviye;
}

bool SahteArka::sessiz() const {
  std::lock_guard kilit(_kilit);
  return _sessiz;
}

std::vector<Tutamac> SahteArka::susturulmus_oturumlar() const {
  std::lock_guard kilit(_kilit);
  return _susturulmus;
}

std::vector<SahteArka::Cagri> SahteArka::cagrilar() const {
  std::lock_guard kilit(_kilit);
  return _cagrilar;
}

std::vector<SahteArka::Cagri> SahteArka::cagrilar(std::string_view islem) const {
  std::lock_guard kilit(_kilit);
  std::vector<Cagri> sonuc;
  for (const Cagri& c : _cagrilar) {
    if (c.islem == islem) sonuc.push_back(c);
  }
  return sonuc;
}

std::vector<std::string> SahteArka::metinler() const {
  std::lock_guard kilit(_kilit);
  std::vector<std::string> sonuc;
  for (const Cagri& c : _cagrilar) sonuc.push_back(c.metin());
  return sonuc;
}

std::size_t SahteArka::say(std::string_view islem) const {
  std::lock_guard kilit(_kilit);
  return static_cast<std::size_t>(std::count_if(_cagrilar.begin(), _cagrilar.end(),
                                                [&](const Cagri& c) { return c.islem == islem; }));
}

// Counting in say and bekle starts again from zero after this.
void SahteArka::kayitlari_temizle() {
  std::lock_guard kilit(_kilit);
  _cagrilar.clear();
}

bool SahteArka::bekle(std::string_view islem, std::size_t kac,
                      std::chrono::milliseconds sure) const {
  std::unique_lock kilit(_kilit);
  // The condition is tested before the first wait, so calls already recorded count. _gir wakes the
  // waiter only when it records a call, so unrecorded fade steps neither wake it nor count.
  return _degisti.wait_for(kilit, sure, [&] {
    return static_cast<std::size_t>(
               std::count_if(_cagrilar.begin(), _cagrilar.end(),
                             [&](const Cagri& c) { return c.islem == islem; })) >= kac;
  });
}

}  // namespace telvaru::test
