// The scheduler thread (ticks, commands, pause windows, the volume program, start verifications,
// the media summary) and the network worker thread (background refresh of the prayer times).
#include "telvaru/zamanlayici.hpp"

#include "telvaru/ayarlar.hpp"
#include "telvaru/cekirdek.hpp"
#include "telvaru/metin.hpp"
#include "telvaru/planlayici.hpp"
#include "telvaru/ses_programi.hpp"

#include <algorithm>
#include <exception>
#include <set>

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
#endif

namespace telvaru {

using namespace std::chrono;

namespace {

// Gives the calling thread a name that debuggers and `top -H` show. Best effort.
void is_parcacigi_adi([[maybe_unused]] const char* ad) {
#if defined(__linux__)
  // Linux takes at most 15 characters and refuses longer names; "zamanlayici" has 11.
  pthread_setname_np(pthread_self(), ad);
#elif defined(__APPLE__)
  pthread_setname_np(ad);
#endif
}

// Logs the exception being handled as "Hata: {hata}". Only inside a catch block.
void hata_yaz(Cekirdek& c) noexcept {
  // Rethrowing recovers the type of the current exception; with none being handled, this would end
  // the program.
  try {
    throw;
  } catch (const std::exception& e) {
    c.log(std::string{"Hata: "} + e.what());
  } catch (...) {
    c.log("Hata: bilinmeyen hata");
  }
}

const Json& alan(const Json& cfg, std::string_view ad) {
  // Stands for a missing member, so that a reference can be returned. Otherwise the result points
  // into `cfg`, which must outlive it.
  static const Json YOK;
  if (!cfg.is_object()) return YOK;
  auto it = cfg.find(ad);
  return it == cfg.end() ? YOK : *it;
}

bool dogru(const Json& cfg, std::string_view ad) { return dogru_mu(alan(cfg, ad)); }

// A minute setting read as a whole number; the default when it is missing or unreadable (only a
// hand edit of the file can make it so). Bounded so that minute arithmetic cannot overflow.
int dakika_ayari(const Json& cfg, std::string_view ad, int varsayilan) {
  auto n = tam_sayi(alan(cfg, ad));
  if (!n) return varsayilan;
  // Clamped while still long long, before the narrowing: 5000000000 gives 100000.
  return static_cast<int>(std::clamp<long long>(*n, -100000, 100000));
}

// Seconds of a fade: fade_sn as a number, 3 when missing or not a number.
double fade_sn(const Json& deger) { return deger.is_number() ? deger.get<double>() : 3.0; }

std::string mod_metni(const Json& deger) {
  return deger.is_string() ? deger.get<std::string>() : std::string{medya::DURAKLAT};
}

}  // namespace

std::string Aktif::kimlik() const { return zaman_kimligi(bitis); }

// ---------------------------------------------------------------- queue and event

void KomutKuyrugu::koy(std::string komut) {
  {
    std::lock_guard kilit(_kilit);
    _komutlar.push_back(std::move(komut));
  }
  // Notified after the lock is released, so the woken thread needn't wait for it.
  _var.notify_one();
}

std::optional<std::string> KomutKuyrugu::al(duration<double> sure) {
  std::unique_lock kilit(_kilit);
  // The predicate is tested first, so a command queued earlier is returned at once; nothing within
  // `sure` gives nullopt, which _govde takes as a plain tick.
  if (!_var.wait_for(kilit, sure, [this] { return !_komutlar.empty(); })) return std::nullopt;
  std::string k = std::move(_komutlar.front());
  _komutlar.pop_front();
  return k;
}

void Olay::kur() {
  {
    std::lock_guard kilit(_kilit);
    _kurulu = true;
  }
  _var.notify_all();
}

bool Olay::kurulu() const {
  std::lock_guard kilit(_kilit);
  return _kurulu;
}

bool Olay::bekle(duration<double> sure) const {
  std::unique_lock kilit(_kilit);
  // True at once when kur came earlier, false when the time runs out.
  return _var.wait_for(kilit, sure, [this] { return _kurulu; });
}

// ---------------------------------------------------------------- scheduler

Zamanlayici::Zamanlayici(Cekirdek& c, Zamanlama zamanlama)
    : c(c),
      _zamanlama(std::move(zamanlama)),
      _vakit_listesi([&v = c.vakitler](Gun g) { return v.vakit_listesi(g); }) {}

Zamanlayici::~Zamanlayici() {
  if (!_is.joinable()) return;
  // Set before the command: the command only wakes the thread, while the flag makes it skip
  // whatever is queued ahead.
  _cikis_istendi = true;
  komut("cikis");
  _is.join();
}

void Zamanlayici::baslat() {
  // Only the first caller starts the thread; if that fails, the flag is taken back so that baslat
  // can be called again.
  if (_basladi.exchange(true)) return;
  try {
    _is = std::thread([this] { _govde(); });
  } catch (...) {
    _basladi = false;
    throw;
  }
}

void Zamanlayici::komut(std::string k) { komutlar.koy(std::move(k)); }

AktifKopya Zamanlayici::aktif_kopya() const {
  std::lock_guard k(kilit);
  return AktifKopya{aktif, medya_ozet};
}

void Zamanlayici::cikis(double bekle) {
  _cikis_istendi = true;
  // Without a thread nobody would set _bitti, and the wait would last its full time.
  if (!_basladi) return;
  komut("cikis");
  _bitti.bekle(duration<double>{bekle});
}

steady_clock::time_point Zamanlayici::_sabit_simdi() const {
  return _zamanlama.sabit_saat ? _zamanlama.sabit_saat() : steady_clock::now();
}

void Zamanlayici::_govde() {
  is_parcacigi_adi("zamanlayici");
  try {
    // If this throws, the loop is skipped, but _kapan below still runs and sets _bitti.
    c.ses.arka().is_parcacigi_basla();
    c.log("Telvaru başladı.");
    try {
      // Has its own try, so a failed recovery is logged and the loop still starts.
      c.ses.kurtar();
    } catch (...) {
      hata_yaz(c);
    }
    if (_zamanlama.gecis_sonrasi) _zamanlama.gecis_sonrasi();
    for (;;) {
      auto k = komutlar.al(duration<double>{_zamanlama.tik_sn});
      // Once cikis has been asked for, the commands before it in the queue are dropped too.
      if (_cikis_istendi || (k && *k == "cikis")) break;
      try {
        // A tick follows each handled command, so its effect doesn't wait for the next tik_sn. An
        // exception costs only this round.
        if (k) _komut_isle(*k);
        tik();
      } catch (...) {
        hata_yaz(c);
      }
      if (_zamanlama.gecis_sonrasi) _zamanlama.gecis_sonrasi();
    }
  } catch (...) {
    hata_yaz(c);
  }
  _kapan();
}

// Ends the active window and the thread. Also when ending the window failed the loop stops and
// `bitti` is set: the quitting program must not open a window again, nor wait for nothing.
void Zamanlayici::_kapan() {
  _cikis_istendi = true;
  try {
    _bitir();
  } catch (...) {
    hata_yaz(c);
  }
  c.log("Telvaru kapandı.");
  _bitti.kur();
}

void Zamanlayici::_komut_isle(const std::string& k) {
  if (k == "test") {
    Zaman t = c.simdi();
    test_baslangic = t;
    test_bitis = t + seconds{TEST_SN};
  } else if (k == "devam") {
    if (!aktif) return;
    // Remembers the window as skipped; otherwise the tick that follows at once would find it again
    // and stop the music anew. A test has no such entry: clearing test_bitis ends it.
    if (!aktif->test) c.durum.guncelle({{"atlanan_bitis", aktif->kimlik()}});
    test_bitis.reset();
    // Logged before _bitir, which clears `aktif` and with it the name.
    c.log(aktif->ad + " ezanı için müzik erken devam ettirildi.");
    _bitir();
  } else if (k == "program") {
    Json cfg = c.ayarlar.kopya();
    if (dogru(cfg, "program_acik")) _program(cfg, c.simdi(), true);
  }
}

void Zamanlayici::tik() {
  // One copy serves the whole tick, so a setting changed meanwhile can't split it.
  const Json cfg = c.ayarlar.kopya();
  const Zaman simdi = c.simdi();
  if (dogru(cfg, "program_acik")) _program(cfg, simdi);
  _ezan(cfg, simdi);
  _dogrula(cfg);
  _ozet_yenile();
}

void Zamanlayici::_program(const Json& cfg, Zaman simdi, bool zorla) {
  auto liste = adimlar(alan(cfg, "program"));
  auto gecerli = gecerli_zaman(liste, simdi);
  if (!gecerli) return;
  std::string kimlik = zaman_kimligi(gecerli->zaman);
  // Each step is applied once, so later ticks leave the volume alone until the next step;
  // "program" forces it again.
  if (!zorla && c.durum.get("program_son") == kimlik) return;
  bool onceden_kapali = dogru_mu(c.durum.get("program_kapali"));
  int yuzde = gecerli->adim.yuzde;
  bool basladi = c.ses.program_uygula(yuzde, onceden_kapali, dogru(cfg, "program_baslat"),
                                      dogru(cfg, "sadece_spotify"));
  // Written only after program_uygula succeeded: if that throws, program_son keeps its old value
  // and the next tick tries again.
  c.durum.guncelle({{"program_kapali", yuzde <= 0}, {"program_son", kimlik}});
  if (basladi) {
    auto an = _sabit_simdi();
    // Replaces checks still pending from an earlier start.
    dogrulamalar = {an + seconds{DOGRULAMA_SN[0]}, an + seconds{DOGRULAMA_SN[1]}};
  }
}

void Zamanlayici::_ezan(const Json& cfg, Zaman simdi) {
  if (test_bitis && simdi >= *test_bitis) test_bitis.reset();

  std::optional<Pencere> aday;
  const bool test = test_bitis.has_value();
  if (test) {
    // The test's start serves as its `vakit`, so a second test begun during the first counts as a
    // new window below.
    aday = Pencere{"Test", "Test", *test_baslangic, *test_baslangic, *test_bitis};
  } else {
    Json atlanan = c.durum.get("atlanan_bitis");
    aday = sonraki(simdi, _vakit_listesi, acik_kodlar(cfg), dakika_ayari(cfg, "once_dk", 1),
                   dakika_ayari(cfg, "sonra_dk", 6),
                   atlanan.is_string() ? atlanan.get_ref<const std::string&>() : std::string{});
    // sonraki may also give a window that is still to come; only one containing this moment
    // counts.
    if (aday && !aday->icinde(simdi)) aday.reset();
  }

  if (!aday) {
    if (aktif) {
      c.log(aktif->ad + " ezanı bitti.");
      _bitir();
    }
    return;
  }

  const bool sadece_spotify = dogru(cfg, "sadece_spotify");
  if (aktif && aktif->kod == aday->kod && aktif->vakit == aday->vakit) {
    if (aktif->bitis != aday->bitis) {
      // Same prayer with another end, as after a changed setting: the window is moved without
      // restarting it. The change is made on a copy because aktif_kopya may be reading.
      Aktif yeni = *aktif;
      yeni.baslangic = aday->baslangic;
      yeni.bitis = aday->bitis;
      _aktif_yaz(std::move(yeni));
    }
    c.ses.zorla(sadece_spotify);
    return;
  }

  if (aktif) _bitir();

  if (!test && kapali(cfg, c.durum)) {
    // Marked as skipped, or each tick of the window would come here and log again.
    c.durum.guncelle({{"atlanan_bitis", aday->kimlik()}});
    c.log(aday->ad + " ezanı kapanış saatinde; müzik zaten kapalı.");
    return;
  }

  // No window is opened once the program has begun to quit.
  if (_cikis_istendi) return;

  std::string mod = mod_metni(alan(cfg, "mod"));
  // Recorded before the sound is touched: if ezan_basla throws, the window counts as open, so
  // later ticks call zorla and _bitir still ends it.
  _aktif_yaz(Aktif{aday->kod, aday->ad, aday->vakit, test ? simdi : aday->baslangic, aday->bitis,
                   mod, test});
  const char* eylem = mod == medya::KIS ? "ses kısılıyor" : "müzik durduruluyor";
  c.log(aday->ad + " ezanı: " + eylem + ", bitiş " + saat(aday->bitis) + ".");
  c.ses.ezan_basla(mod, sadece_spotify, fade_sn(alan(cfg, "fade_sn")));
}

void Zamanlayici::_bitir() {
  // Goes on without a window when the sound side is still active, as after an ezan_bitti that
  // failed.
  if (!aktif && !c.ses.aktif()) return;
  try {
    c.ses.ezan_bitti(fade_sn(c.ayarlar.get("fade_sn", 3)));
  } catch (...) {
    // Cleared on failure as well, or each later tick would log the end and try again.
    _aktif_yaz(std::nullopt);
    throw;
  }
  _aktif_yaz(std::nullopt);
}

void Zamanlayici::_dogrula(const Json& cfg) {
  if (dogrulamalar.empty() || _sabit_simdi() < dogrulamalar.front()) return;
  // Removed before the check, so one that throws is used up too. The list is in ascending order,
  // which makes the front the next due.
  dogrulamalar.erase(dogrulamalar.begin());
  if (c.ses.baslamayi_dogrula(dogru(cfg, "sadece_spotify"))) dogrulamalar.clear();
}

void Zamanlayici::_ozet_yenile() {
  // The set merges several paused sessions of one name and sorts the names.
  std::set<std::string> adlar;
  for (const auto& o : c.ses.duraklatilan()) adlar.insert(o.ad);
  MedyaOzet yeni{{adlar.begin(), adlar.end()},
                 c.ses.ana_ses().has_value() || !c.ses.susturulan().empty()};
  // Taken only after the sound calls, so aktif_kopya never waits for them.
  std::lock_guard k(kilit);
  medya_ozet = std::move(yeni);
}

void Zamanlayici::_aktif_yaz(std::optional<Aktif> yeni) {
  // The scheduler's own methods read `aktif` without the lock, which holds only while all writes
  // come from their thread.
  std::lock_guard k(kilit);
  aktif = std::move(yeni);
}

// ---------------------------------------------------------------- network worker

AgIsci::AgIsci(Cekirdek& c, Zamanlama zamanlama) : c(c), _zamanlama(std::move(zamanlama)) {}

AgIsci::~AgIsci() {
  if (!_is.joinable()) return;
  // Must precede the join, since the loop ends only once `dur` is set.
  durdur();
  _is.join();
}

void AgIsci::baslat() {
  if (_basladi.exchange(true)) return;
  try {
    _is = std::thread([this] { _govde(); });
  } catch (...) {
    _basladi = false;
    throw;
  }
}

void AgIsci::uyandir() {
  {
    std::lock_guard k(_kilit);
    // Stays set while calis runs, so a wake-up during a download starts another round at once;
    // several of them merge into one.
    uyan = true;
  }
  _var.notify_all();
}

void AgIsci::durdur() {
  // Set before the wake-up, so the woken thread finds it at the loop's head.
  dur = true;
  uyandir();
}

bool AgIsci::bitmesini_bekle(duration<double> sure) const {
  if (!_basladi) return true;
  return _bitti.bekle(sure);
}

void AgIsci::_govde() {
  is_parcacigi_adi("ag");
  while (!dur) {
    try {
      // Runs before the first wait, so a due refresh is tried right at the start.
      calis();
    } catch (...) {
      // A download that the quitting program cancelled is no failure worth a line.
      if (!dur) hata_yaz(c);
    }
    std::unique_lock k(_kilit);
    _var.wait_for(k, duration<double>{_zamanlama.bekleme_sn}, [this] { return uyan; });
    uyan = false;
  }
  _bitti.kur();
}

void AgIsci::calis() {
  try {
    // False covers both "not due" and a district changed during the download; neither is logged.
    if (c.vakitler.gerekirse_guncelle()) {
      c.log("Vakitler güncellendi (" + std::to_string(c.vakitler.kalan_gun()) + " günlük veri).");
      // _komut_isle has no case for "ayar": it only wakes the scheduler, whose tick then uses the
      // new times.
      c.zamanlayici.komut("ayar");
    }
  } catch (const SunucuHatasi& e) {
    // A request cancelled by quitting can end here as well and gets no line. Exceptions of other
    // types go on to _govde.
    if (dur) return;
    const std::string& neden = e.mesaj.empty() ? e.kod : e.mesaj;
    c.log("Vakitler indirilemedi (" + neden + "). Önbellekte " +
          std::to_string(c.vakitler.kalan_gun()) + " günlük veri var.");
  }
}

}  // namespace telvaru
