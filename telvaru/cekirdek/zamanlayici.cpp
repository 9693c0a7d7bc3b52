// The scheduler thread (ticks, commands, pause windows, the volume program, start verifications,
// the media summary) and the network worker thread (background refresh of the prayer times).
#include "telvaru/cekirdek/zamanlayici.hpp"

#include "telvaru/cekirdek/planlayici.hpp"
#include "telvaru/cekirdek/ses_programi.hpp"
#include "telvaru/medya/ses_kontrol.hpp"
#include "telvaru/ortak/hata.hpp"
#include "telvaru/platform/is_adi.hpp"
#include "telvaru/temel/metin.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include <algorithm>
#include <exception>
#include <set>

namespace telvaru {

using namespace std::chrono;

namespace {

// Starts `govde` on `is` the first time only; a start that failed may be tried again.
template <class Govde>
void bir_kez_baslat(std::atomic<bool>& basladi, std::thread& is, Govde govde) {
  if (basladi.exchange(true)) return;
  try {
    is = std::thread(std::move(govde));
  } catch (...) {
    basladi = false;
    throw;
  }
}

}  // namespace

std::string Aktif::kimlik() const { return zaman_kimligi(bitis); }

DuraklamaBildirimi duraklama_bildirimi(const std::string& ad, bool test, medya::Mod mod,
                                       const std::vector<std::string>& duraklatilan, Zaman bitis) {
  DuraklamaBildirimi b;
  b.baslik = test ? ad : ad + " vakti";
  if (mod == medya::Mod::kis) {
    b.metin = "Ses kısıldı; " + de(bitis) + " ses geri açılacak.";
    return b;
  }
  std::string neler;
  for (const auto& o : duraklatilan) {
    if (!neler.empty()) neler += ", ";
    neler += o;
  }
  b.metin = (neler.empty() ? std::string{"Müzik"} : neler) + " durduruldu; " + de(bitis) +
            " kaldığı yerden devam edecek.";
  return b;
}

// ---------------------------------------------------------------- queue and event

void KomutKuyrugu::koy(Komut komut) {
  {
    std::lock_guard kilit(_kilit);
    _komutlar.push_back(komut);
  }
  _var.notify_one();
}

std::optional<Komut> KomutKuyrugu::al(duration<double> sure) {
  std::unique_lock kilit(_kilit);
  if (!_var.wait_for(kilit, sure, [this] { return !_komutlar.empty(); })) return std::nullopt;
  Komut k = _komutlar.front();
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
  return _var.wait_for(kilit, sure, [this] { return _kurulu; });
}

// ---------------------------------------------------------------- scheduler

Zamanlayici::Zamanlayici(ZamanlayiciBaglami baglam, Zamanlama zamanlama)
    : _b(std::move(baglam)),
      _zamanlama(std::move(zamanlama)),
      _vakit_listesi([&v = _b.vakitler](Gun g) { return v.vakit_listesi(g); }) {}

Zamanlayici::~Zamanlayici() {
  if (!_is.joinable()) return;
  _cikis_istendi = true;
  _b.fade_kesici.kes();
  komut(Komut::cikis);
  _is.join();
}

void Zamanlayici::baslat() {
  bir_kez_baslat(_basladi, _is, [this] { _govde(); });
}

void Zamanlayici::komut(Komut k) { _komutlar.koy(k); }

AktifKopya Zamanlayici::aktif_kopya() const {
  std::lock_guard k(_kilit);
  return AktifKopya{_aktif, _medya_ozet};
}

void Zamanlayici::bildirici_bagla(DuraklamaBildirici bildirici) {
  const bool var = static_cast<bool>(bildirici.bildir);
  {
    std::lock_guard k(_bildirici_kilidi);
    std::swap(_bildirici, bildirici);
  }
  // A window that opened before the icon was there is told at the next tick.
  if (var) komut(Komut::ayar);
}

void Zamanlayici::cikis(double bekle) {
  _cikis_istendi = true;
  _b.fade_kesici.kes();
  if (!_basladi) return;
  komut(Komut::cikis);
  _bitti.bekle(duration<double>{bekle});
}

steady_clock::time_point Zamanlayici::_sabit_simdi() const {
  return _zamanlama.sabit_saat ? _zamanlama.sabit_saat() : steady_clock::now();
}

// Logs the exception being handled as "Hata: {hata}". Only inside a catch block.
void Zamanlayici::_hata_yaz() noexcept {
  try {
    _b.log("Hata: " + hata_metni(std::current_exception()));
  } catch (...) {
    // Not even the line could be built; the loop goes on.
  }
}

void Zamanlayici::_govde() {
  is_adi_ver("zamanlayici");
  try {
    _b.ses.arka().is_parcacigi_basla();
    _b.log("Telvaru başladı.");
    try {
      _b.ses.kurtar();
    } catch (...) {
      _hata_yaz();
    }
    if (_zamanlama.gecis_sonrasi) _zamanlama.gecis_sonrasi();
    for (;;) {
      auto k = _komutlar.al(duration<double>{_zamanlama.tik_sn});
      // Once cikis has been asked for, the commands before it in the queue are dropped too.
      if (_cikis_istendi || k == Komut::cikis) break;
      try {
        if (k) _komut_isle(*k);
        tik();
      } catch (...) {
        _hata_yaz();
      }
      if (_zamanlama.gecis_sonrasi) _zamanlama.gecis_sonrasi();
    }
  } catch (...) {
    _hata_yaz();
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
    _hata_yaz();
  }
  _b.log("Telvaru kapandı.");
  _bitti.kur();
}

void Zamanlayici::_komut_isle(Komut k) {
  switch (k) {
    case Komut::test: {
      Zaman t = _b.simdi();
      _test_baslangic = t;
      _test_bitis = t + seconds{TEST_SN};
      return;
    }
    case Komut::devam:
      if (!_aktif) return;
      if (!_aktif->test) _b.durum.guncelle({{"atlanan_bitis", _aktif->kimlik()}});
      _test_bitis.reset();
      _b.log(_aktif->ad + " ezanı için müzik erken devam ettirildi.");
      _bitir();
      return;
    case Komut::program: {
      const AyarOzeti ayarlar = ayar_ozeti(_b.ayarlar.kopya());
      if (ayarlar.program_acik) _program(ayarlar, _b.simdi(), Yineleme::evet);
      return;
    }
    case Komut::ayar:
    case Komut::cikis:
      return;  // ayar only asks for the tick that follows every command; cikis never gets here
  }
}

void Zamanlayici::tik() {
  const AyarOzeti ayarlar = ayar_ozeti(_b.ayarlar.kopya());
  const Zaman simdi = _b.simdi();
  if (ayarlar.program_acik) _program(ayarlar, simdi, Yineleme::hayir);
  _ezan(ayarlar, simdi);
  _dogrula(ayarlar);
  _ozet_yenile();
}

void Zamanlayici::_program(const AyarOzeti& ayarlar, Zaman simdi, Yineleme yineleme) {
  auto gecerli = gecerli_zaman(ayarlar.program, simdi);
  if (!gecerli) return;
  std::string kimlik = zaman_kimligi(gecerli->zaman);
  if (yineleme == Yineleme::hayir && _b.durum.get("program_son") == kimlik) return;
  int yuzde = gecerli->adim.yuzde;
  medya::ProgramSecenekleri secenekler{
      .onceden_kapali = dogru_mu(_b.durum.get("program_kapali")),
      .baslat = ayarlar.program_baslat,
      .sadece_spotify = ayarlar.sadece_spotify,
  };
  bool basladi = _b.ses.program_uygula(yuzde, secenekler);
  _b.durum.guncelle({{"program_kapali", yuzde <= 0}, {"program_son", kimlik}});
  if (basladi) {
    auto an = _sabit_simdi();
    _dogrulamalar = {an + seconds{DOGRULAMA_SN[0]}, an + seconds{DOGRULAMA_SN[1]}};
  }
}

void Zamanlayici::_ezan(const AyarOzeti& ayarlar, Zaman simdi) {
  // The test window ends after its seconds, and also when the clock has been set back before its
  // start: it would otherwise last as long as the clock was moved.
  if (_test_bitis && (simdi >= *_test_bitis || simdi < *_test_baslangic)) _test_bitis.reset();

  std::optional<Pencere> aday;
  const bool test = _test_bitis.has_value();
  if (test) {
    aday = Pencere{"Test", "Test", *_test_baslangic, *_test_baslangic, *_test_bitis};
  } else {
    Json atlanan = _b.durum.get("atlanan_bitis");
    aday = sonraki(simdi, _vakit_listesi, ayarlar.acik, ayarlar.once_dk, ayarlar.sonra_dk,
                   atlanan.is_string() ? atlanan.get_ref<const std::string&>() : std::string{});
    if (aday && !aday->icinde(simdi)) aday.reset();
  }

  if (!aday) {
    if (_aktif) {
      _b.log(_aktif->ad + " ezanı bitti.");
      _bitir();
    }
    return;
  }

  if (_aktif && _aktif->kod == aday->kod && _aktif->vakit == aday->vakit) {
    if (_aktif->bitis != aday->bitis) {
      Aktif yeni = *_aktif;
      yeni.baslangic = aday->baslangic;
      yeni.bitis = aday->bitis;
      _aktif_yaz(std::move(yeni));
    }
    _b.ses.zorla(ayarlar.sadece_spotify);
    if (_bildirim_bekliyor && ayarlar.bildirim) _bildir(*_aktif);
    return;
  }

  if (_aktif) _bitir();

  if (!test && kapali(ayarlar, _b.durum)) {
    _b.durum.guncelle({{"atlanan_bitis", aday->kimlik()}});
    _b.log(aday->ad + " ezanı kapanış saatinde; müzik zaten kapalı.");
    return;
  }

  // No window is opened once the program has begun to quit.
  if (_cikis_istendi) return;

  _aktif_yaz(Aktif{aday->kod, aday->ad, aday->vakit, test ? simdi : aday->baslangic, aday->bitis,
                   ayarlar.mod, test});
  const char* eylem = ayarlar.mod == medya::Mod::kis ? "ses kısılıyor" : "müzik durduruluyor";
  _b.log(aday->ad + " ezanı: " + eylem + ", bitiş " + saat(aday->bitis) + ".");
  _b.ses.ezan_basla(medya::mod_adi(ayarlar.mod), ayarlar.sadece_spotify, ayarlar.fade_sn);
  _bildirim_bekliyor = false;
  if (ayarlar.bildirim) _bildir(*_aktif);
}

// The notice of the window that has just begun: once per prayer window, once per test window
// (none for a test started while the window is on screen). A failing notice is logged and the
// window goes on.
void Zamanlayici::_bildir(const Aktif& aktif) noexcept {
  try {
    DuraklamaBildirici b;
    {
      std::lock_guard k(_bildirici_kilidi);
      b = _bildirici;
    }
    // Nobody to tell yet (the icon comes after the scheduler's first ticks): told when it comes,
    // if the window still runs.
    _bildirim_bekliyor = !b.bildir;
    if (!b.bildir) return;
    if (aktif.test && b.ekran_gorunur && b.ekran_gorunur()) return;
    // A prayer's window that opens again (after a test window inside it) was told already.
    if (!aktif.test) {
      std::string kimlik = aktif.kod + " " + zaman_kimligi(aktif.vakit);
      if (kimlik == _bildirilen) return;
      _bildirilen = std::move(kimlik);
    }
    std::set<std::string> adlar;
    for (const auto& o : _b.ses.duraklatilan()) adlar.insert(o.ad);
    const auto bildirim = duraklama_bildirimi(aktif.ad, aktif.test, aktif.mod,
                                              {adlar.begin(), adlar.end()}, aktif.bitis);
    b.bildir(bildirim.baslik, bildirim.metin);
  } catch (...) {
    _hata_yaz();
  }
}

void Zamanlayici::_bitir() {
  _bildirim_bekliyor = false;
  if (!_aktif && !_b.ses.aktif()) return;
  try {
    _b.ses.ezan_bitti(ayar_ozeti(_b.ayarlar.kopya()).fade_sn);
  } catch (...) {
    _aktif_yaz(std::nullopt);
    throw;
  }
  _aktif_yaz(std::nullopt);
}

void Zamanlayici::_dogrula(const AyarOzeti& ayarlar) {
  if (_dogrulamalar.empty() || _sabit_simdi() < _dogrulamalar.front()) return;
  _dogrulamalar.erase(_dogrulamalar.begin());
  if (_b.ses.baslamayi_dogrula(ayarlar.sadece_spotify)) _dogrulamalar.clear();
}

void Zamanlayici::_ozet_yenile() {
  std::set<std::string> adlar;
  for (const auto& o : _b.ses.duraklatilan()) adlar.insert(o.ad);
  MedyaOzet yeni{{adlar.begin(), adlar.end()},
                 _b.ses.ana_ses().has_value() || !_b.ses.susturulan().empty()};
  std::lock_guard k(_kilit);
  _medya_ozet = std::move(yeni);
}

void Zamanlayici::_aktif_yaz(std::optional<Aktif> yeni) {
  std::lock_guard k(_kilit);
  _aktif = std::move(yeni);
}

// ---------------------------------------------------------------- network worker

AgIsci::AgIsci(AgBaglami baglam, Zamanlama zamanlama)
    : _b(std::move(baglam)), _zamanlama(std::move(zamanlama)) {}

AgIsci::~AgIsci() {
  if (!_is.joinable()) return;
  durdur();
  _is.join();
}

void AgIsci::baslat() {
  bir_kez_baslat(_basladi, _is, [this] { _govde(); });
}

void AgIsci::uyandir() {
  {
    std::lock_guard k(_kilit);
    _uyan = true;
  }
  _var.notify_all();
}

void AgIsci::durdur() {
  dur = true;
  uyandir();
}

bool AgIsci::bitmesini_bekle(duration<double> sure) const {
  if (!_basladi) return true;
  return _bitti.bekle(sure);
}

void AgIsci::_govde() {
  is_adi_ver("ag");
  while (!dur) {
    try {
      calis();
    } catch (...) {
      // A download that the quitting program cancelled is no failure worth a line.
      if (!dur) {
        try {
          _b.log("Hata: " + hata_metni(std::current_exception()));
        } catch (...) {
          // Not even the line could be built; the worker goes on.
        }
      }
    }
    std::unique_lock k(_kilit);
    _var.wait_for(k, duration<double>{_zamanlama.bekleme_sn}, [this] { return _uyan; });
    _uyan = false;
  }
  _bitti.kur();
}

void AgIsci::calis(Yenileme yenileme) {
  try {
    const bool yeni =
        yenileme == Yenileme::hemen ? _b.vakitler.guncelle() : _b.vakitler.gerekirse_guncelle();
    if (yeni) {
      _b.log("Vakitler güncellendi (" + std::to_string(_b.vakitler.kalan_gun()) + " günlük veri).");
      _b.zamanlayici.komut(Komut::ayar);
    }
  } catch (const SunucuHatasi& e) {
    if (dur) return;
    const std::string& neden = e.mesaj.empty() ? e.kod : e.mesaj;
    _b.log("Vakitler indirilemedi (" + neden + "). Önbellekte " +
           std::to_string(_b.vakitler.kalan_gun()) + " günlük veri var.");
  }
}

}  // namespace telvaru
