// The out-of-process window toolkit: the loop that serves the command queue, starting and ending
// the window process, the reader of its lines and the threads of the page's calls.
#include "telvaru/masaustu/ekran/surec_takimi.hpp"

#include "telvaru/kopru/arayuz_api.hpp"
#include "telvaru/kopru/konsol.hpp"
#include "telvaru/kopru/kopru_iletisi.hpp"
#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"
#include "telvaru/masaustu/ekran/sayfa_cokmesi.hpp"
#include "telvaru/platform/is_adi.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

namespace telvaru {

namespace {

// Handed to the channel's `bitir` when a process is ended. That happens on the loop's thread, so
// queued commands wait meanwhile.
constexpr std::chrono::milliseconds SUREC_BITIS_SURESI{3000};

// The status record the page draws before its first call is answered: the bridge's "durum"
// answer, read from the core's stores without waiting. Null when there is no bridge, the answer is
// no status record or the call fails; the page then waits for its own first answer.
Json ilk_durum(const KopruCagrisi& kopru) {
  if (!kopru) return nullptr;
  try {
    auto cevap = kopru("durum", Json::array());
    // Only an object with a "saat" key counts as a status record; any other answer falls through
    // to null.
    if (cevap && cevap->is_object() && cevap->contains("saat")) return std::move(*cevap);
  } catch (const std::exception&) {
    // The page asks for the status itself at once; a failure here only costs the early drawing.
  }
  return nullptr;
}

// The window handle given to the program. Its window commands only queue work for the loop, so
// true means accepted, not done, and false means the window has ended. It keeps a plain reference,
// so the toolkit must outlive it.
class SurecEkrani final : public Ekran {
 public:
  explicit SurecEkrani(SurecTakimi& t) : _t(t) {}
  bool goster() override { return _t._gonder({SurecTakimi::Tur::GOSTER}); }
  bool onar() override { return _t._gonder({SurecTakimi::Tur::ONAR}); }
  bool gizle() override { return _t._gonder({SurecTakimi::Tur::GIZLE}); }
  bool kucult() override { return _t._gonder({SurecTakimi::Tur::KUCULT}); }
  bool yok_et() override { return _t._gonder({SurecTakimi::Tur::YOK_ET}); }
  void kapanis_olayi(std::function<bool()> isleyici) override { _isleyici(std::move(isleyici)); }
  // Set by `olustur` before the handle is given out; calling `kapanis_olayi` while it is empty
  // would throw.
  std::function<void(std::function<bool()>)> _isleyici;

 private:
  SurecTakimi& _t;
};

}  // namespace

// One run of the window process. The reader thread holds a raw pointer to it, so that thread must
// be joined before this is destroyed.
struct SurecTakimi::Surec {
  std::unique_ptr<EkranKanali> kanal;
  std::thread okuyucu;
  long long oturum = 0;
};

SurecTakimi::SurecTakimi(SurecTakimiAyarlari ayarlar)
    : _a(std::move(ayarlar)), _cagrilar(_a.cagri_siniri) {}

SurecTakimi::~SurecTakimi() {
  // The loop ends everything it started; this covers a toolkit whose loop never ran.
  _surec_bitir();
  _cagrilar.hepsini_bekle();
}

void SurecTakimi::_log(std::string_view satir) {
  if (!_a.log) return;
  // `_log` is also called on the reader thread, where an escaping exception would end the program.
  try {
    _a.log(satir);
  } catch (...) {
    // A line that cannot be logged is lost.
  }
}

int SurecTakimi::baslatilan() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _baslatilan;
}

// `_surec` itself belongs to the loop's thread; this reads the flag kept beside it under the lock,
// so other threads can ask.
bool SurecTakimi::surec_var() const {
  std::lock_guard<std::mutex> k(_kilit);
  return _surec_var;
}

std::vector<Monitor> SurecTakimi::monitorler() {
  {
    // The lock is released before `monitor_sor` runs, so a slow query does not hold up `_gonder`.
    // Two early callers may both query; the later result stays.
    std::lock_guard<std::mutex> k(_kilit);
    if (!_son_monitorler.empty()) return _son_monitorler;
  }
  auto satir = _a.monitor_sor ? _a.monitor_sor() : std::nullopt;
  if (!satir) throw std::runtime_error("ekranlar okunamadı");
  auto cozum = ekran_iletisi_coz(Satir{*satir, false});
  auto* ileti = std::get_if<EkranIletisi>(&cozum);
  if (!ileti || ileti->tur != EkranIletisi::Tur::MONITORLER || ileti->monitorler.empty()) {
    throw std::runtime_error("ekran listesi geçersiz");
  }
  std::lock_guard<std::mutex> k(_kilit);
  _son_monitorler = ileti->monitorler;
  return _son_monitorler;
}

// Only stores the settings; no process starts until the loop serves a show or minimise. A second
// call throws, since a toolkit has one window.
std::shared_ptr<Ekran> SurecTakimi::olustur(EkranAyarlari ayarlar) {
  std::lock_guard<std::mutex> k(_kilit);
  if (_ekran) throw std::logic_error("pencere zaten oluşturuldu");
  _ekran = std::move(ayarlar);
  auto p = std::make_shared<SurecEkrani>(*this);
  p->_isleyici = [this](std::function<bool()> isleyici) {
    std::lock_guard<std::mutex> k(_kilit);
    _kapanis = std::move(isleyici);
  };
  return p;
}

bool SurecTakimi::_gonder(Komut k) {
  {
    std::lock_guard<std::mutex> kilit(_kilit);
    // Once the window has ended, late messages from the reader and late answers from call threads
    // are dropped here.
    if (_bitti) return false;
    _kuyruk.push_back(std::move(k));
  }
  _uyan.notify_one();
  return true;
}

void SurecTakimi::calistir(DonguAyarlari ayarlar) {
  bool gizli = true;
  {
    std::lock_guard<std::mutex> k(_kilit);
    // Checked before the ready thread starts: an exception thrown past a joinable `std::thread`
    // would terminate the program.
    if (!_ekran) throw std::logic_error("pencere oluşturulmadı");
    gizli = _ekran->gizli;
    // Goes ahead of anything queued before the loop: a waiting GIZLE gives GOSTER, GIZLE, and the
    // window ends up hidden.
    if (!gizli) _kuyruk.push_front(Komut{Tur::GOSTER});
  }
  _dongu = std::move(ayarlar);
  std::thread hazir([f = _dongu->hazir] {
    is_adi_ver("gui_hazir");
    if (!f) return;
    try {
      f();
    } catch (...) {
      // The shell's ready step handles its own failures; nothing may end this thread badly.
    }
  });

  for (;;) {
    std::optional<Komut> k;
    bool bekleme_bitti = false;
    {
      std::unique_lock<std::mutex> kilit(_kilit);
      auto hazir_mi = [&] { return !_kuyruk.empty() || _bitti; };
      // `_bitis` is set while a hidden window's process is kept for a quick return; without it the
      // loop sleeps until a command comes.
      if (_bitis) {
        _uyan.wait_until(kilit, *_bitis, hazir_mi);
      } else {
        _uyan.wait(kilit, hazir_mi);
      }
      if (_bitti) break;
      // A waiting command goes before an expired deadline, so a GOSTER arriving just in time
      // clears `_bitis` and keeps the process.
      if (!_kuyruk.empty()) {
        k = std::move(_kuyruk.front());
        _kuyruk.pop_front();
      } else {
        bekleme_bitti = _bitis && std::chrono::steady_clock::now() >= *_bitis;
      }
    }
    try {
      if (k) {
        _isle(*k);
      } else if (bekleme_bitti) {
        _bitis.reset();
        if (!_gorunur) _surec_bitir();
      }
    } catch (const std::exception& e) {
      _log(std::string("Pencere hatası: ") + e.what());
    }
  }

  // The process and its reader go first, so no new page call can start by the time the running
  // ones are waited for.
  _surec_bitir();
  hazir.join();
  _cagrilar.hepsini_bekle();
}

void SurecTakimi::_isle(Komut& k) {
  auto yaz = [&](const std::string& satir) {
    if (_surec && _surec->kanal->yaz(satir)) return true;
    return false;
  };
  switch (k.tur) {
    case Tur::GOSTER:
    case Tur::KUCULT: {
      const auto satir = komut_satiri(k.tur == Tur::GOSTER ? "goster" : "kucult");
      // A failed `_surec_ac` leaves `_surec` null, so the retry below is only for a process that
      // exists but did not take the line.
      bool tamam = (_surec || _surec_ac()) && yaz(satir);
      if (!tamam && _surec) {
        // The process went away without our noticing yet: one new start.
        _surec_bitir();
        tamam = _surec_ac() && yaz(satir);
      }
      if (tamam) {
        _gorunur = true;
        _bitis.reset();
      }
      break;
    }
    case Tur::ONAR:
      yaz(komut_satiri("onar"));
      break;
    // The process stays for `bekleme` after the hide, so a show within that time needs no new
    // start. Another hide starts the wait afresh.
    case Tur::GIZLE:
      _gorunur = false;
      if (_surec) {
        yaz(komut_satiri("gizle"));
        _bitis = std::chrono::steady_clock::now() + _a.bekleme;
      }
      break;
    case Tur::YOK_ET: {
      // Must come before the lock: `_surec_bitir` takes `_kilit` itself and joins the reader,
      // which may need it in `_gonder`.
      _surec_bitir();
      std::lock_guard<std::mutex> kilit(_kilit);
      _bitti = true;
      break;
    }
    case Tur::HAZIR:
      if (_surec && k.oturum == _surec->oturum && !k.monitorler.empty()) {
        std::lock_guard<std::mutex> kilit(_kilit);
        _son_monitorler = k.monitorler;
      }
      break;
    case Tur::KAPAT_ISTENDI: {
      if (!_surec || k.oturum != _surec->oturum) break;
      std::function<bool()> isleyici;
      {
        // The handler is copied and then called without the lock, because it may use the window
        // handle, whose commands take `_kilit`. Returning false keeps the window open.
        std::lock_guard<std::mutex> kilit(_kilit);
        isleyici = _kapanis;
      }
      if (!isleyici || isleyici()) {
        _surec_bitir();
        std::lock_guard<std::mutex> kilit(_kilit);
        _bitti = true;
      }
      break;
    }
    case Tur::BITTI:
      // A process ended on purpose also makes its reader post BITTI. If session 4 was replaced by
      // 5, the late BITTI of 4 does not match and leaves 5 alone.
      if (_surec && k.oturum == _surec->oturum) {
        _log(
            "Pencere süreci beklenmedik biçimde kapandı; pencere bir dahaki gösterişte yeniden "
            "açılacak.");
        _surec_bitir();
        _gorunur = false;
        _bitis.reset();
      }
      break;
    case Tur::CEVAP:
      // An answer for an earlier process is dropped; its call id could otherwise match a different
      // call of the new page.
      if (_surec && k.oturum == _surec->oturum) yaz(k.satir);
      break;
  }
}

// Starts a process, its reader and a new session, then sends the opening line, which must precede
// any command. Needs `_ekran` and `_dongu` set. On false, `_surec` is null.
bool SurecTakimi::_surec_ac() {
  EkranAyarlari ekran;
  {
    std::lock_guard<std::mutex> k(_kilit);
    ekran = *_ekran;
  }
  std::unique_ptr<EkranKanali> kanal;
  try {
    kanal = _a.baslat();
  } catch (const std::exception& e) {
    _log(std::string("Pencere süreci başlatılamadı: ") + e.what());
    return false;
  }
  if (!kanal) return false;
  auto s = std::make_unique<Surec>();
  s->kanal = std::move(kanal);
  s->oturum = ++_oturum;
  // The channel and session number are filled in before the thread starts. Moving the `unique_ptr`
  // afterwards does not move the object, so `p` stays valid.
  s->okuyucu = std::thread([this, p = s.get()] { _oku(p); });
  _surec = std::move(s);
  {
    std::lock_guard<std::mutex> k(_kilit);
    ++_baslatilan;
    _surec_var = true;
  }
  // The process sets up its toolkit meanwhile: the status record costs the show no time.
  const Json durum = ilk_durum(ekran.kopru);
  if (!_surec->kanal->yaz(ac_satiri(_surec->oturum, ekran, *_dongu, _a.kopru_betigi, durum))) {
    _surec_bitir();
    return false;
  }
  return true;
}

// Ends the process and frees its record; does nothing when there is none, so repeated calls are
// harmless. Must be called without `_kilit` held. The join returns once the reader has seen the
// end of the channel, and only then may the record go.
void SurecTakimi::_surec_bitir() {
  if (!_surec) return;
  _surec->kanal->yaz(komut_satiri("kapat"));
  _surec->kanal->bitir(SUREC_BITIS_SURESI);
  if (_surec->okuyucu.joinable()) _surec->okuyucu.join();
  _surec.reset();
  std::lock_guard<std::mutex> k(_kilit);
  _surec_var = false;
}

// Runs on the process's reader thread until `oku` gives an empty chunk, the end of the channel. It
// leaves the loop's state alone and passes on what it learns through the queue, stamped with its
// own session.
void SurecTakimi::_oku(Surec* s) {
  is_adi_ver("pencere_okur");
  SatirBolucu bolucu;
  int red = 0;
  for (;;) {
    const std::string parca = s->kanal->oku();
    if (parca.empty()) {
      _gonder({Tur::BITTI, s->oturum});
      return;
    }
    bolucu.ekle(parca);
    while (auto satir = bolucu.al()) {
      auto cozum = ekran_iletisi_coz(*satir);
      std::string neden;
      if (auto* hata = std::get_if<std::string>(&cozum)) {
        neden = *hata;
      } else {
        auto& ileti = std::get<EkranIletisi>(cozum);
        switch (ileti.tur) {
          case EkranIletisi::Tur::HAZIR:
            if (ileti.oturum != s->oturum) {
              neden = "eski bir oturumun iletisi";
            } else {
              _gonder({Tur::HAZIR, s->oturum, {}, std::move(ileti.monitorler)});
            }
            break;
          case EkranIletisi::Tur::CAGRI:
            _cagri_baslat(s->oturum, ileti.id, std::move(ileti.cagri));
            break;
          case EkranIletisi::Tur::KAPAT_ISTENDI:
            _gonder({Tur::KAPAT_ISTENDI, s->oturum});
            break;
          case EkranIletisi::Tur::SAYFA_COKTU:
            // The window process reloads the page (or gives up) itself; the log says which.
            _log(cokme_kaydi(ileti.vazgecildi ? CokmeKarari::VAZGEC : CokmeKarari::YENIDEN_YUKLE,
                             CokmeSiniri{}));
            break;
          case EkranIletisi::Tur::MONITORLER:
            neden = "beklenmeyen tür";
            break;
        }
      }
      // `red` grows only for refused messages and starts at 0 for each process: with a limit of 5,
      // the first five are logged and the rest dropped silently.
      if (!neden.empty() && red++ < _a.red_siniri) {
        _log("Pencere sürecinden gelen ileti reddedildi (" + neden + ").");
      }
    }
  }
}

void SurecTakimi::_cagri_baslat(long long oturum, long long id, Json cagri) {
  KopruCagrisi kopru;
  {
    // The bridge is copied under the lock, so the call's thread never touches `_ekran`.
    std::lock_guard<std::mutex> k(_kilit);
    if (_ekran) kopru = _ekran->kopru;
  }
  // Past the cap the page gets the busy answer at once.
  _cagrilar.yurut(
      [cagri = std::move(cagri), kopru = std::move(kopru)] {
        try {
          if (kopru) return cagri_cevabi(cagri, kopru);
        } catch (...) {
          // Answered below like a window without a bridge.
        }
        return Json{{"ok", false}, {"mesaj", BEKLENMEYEN_HATA}};
      },
      [this, oturum, id](Json cevap) {
        // Queued rather than written here, so that lines to the process are written by the loop's
        // thread and the session is checked first.
        _gonder({Tur::CEVAP, oturum, cevap_satiri(id, cevap)});
      });
}

}  // namespace telvaru
