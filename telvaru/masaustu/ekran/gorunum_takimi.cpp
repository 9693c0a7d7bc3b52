// The in-process web-view toolkit: the address rule and the bridge's messages applied, and the
// window's requests turned into main-thread jobs for the system's window layer.
#include "telvaru/masaustu/ekran/gorunum_takimi.hpp"

#include "telvaru/kopru/konsol.hpp"
#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"
#include "telvaru/masaustu/ekran/sayfa_adresi.hpp"

#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace telvaru {

namespace {

constexpr int RED_SINIRI = 20;

int onaltilik(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Istek { GOSTER, ONAR, GIZLE, KUCULT, YOK_ET };

// The window's operations, from any thread: each becomes a job on the main thread.
class GorunumEkrani final : public Ekran {
 public:
  GorunumEkrani(GorunumTakimi& t, std::function<void(std::function<bool()>)> isleyici,
                std::function<void(std::function<void()>)> bitis_isleyici,
                std::function<void(Istek)> istek)
      : _t(t),
        _isleyici(std::move(isleyici)),
        _bitis_isleyici(std::move(bitis_isleyici)),
        _istek(std::move(istek)) {}
  bool goster() override { return _is(Istek::GOSTER); }
  bool onar() override { return _is(Istek::ONAR); }
  bool gizle() override { return _is(Istek::GIZLE); }
  bool kucult() override { return _is(Istek::KUCULT); }
  bool yok_et() override { return _is(Istek::YOK_ET); }
  void kapanis_olayi(std::function<bool()> isleyici) override { _isleyici(std::move(isleyici)); }
  bool bitis_istegi_olayi(std::function<void()> isleyici) override {
    _bitis_isleyici(std::move(isleyici));
    return true;
  }

 private:
  bool _is(Istek tur) {
    return _t._iste([istek = _istek, tur] { istek(tur); });
  }
  GorunumTakimi& _t;
  const std::function<void(std::function<bool()>)> _isleyici;
  const std::function<void(std::function<void()>)> _bitis_isleyici;
  const std::function<void(Istek)> _istek;
};

}  // namespace

std::optional<Renk> renk_coz(std::string_view metin) {
  if (metin.size() != 7 || metin[0] != '#') return std::nullopt;
  double parca[3];
  for (int i = 0; i < 3; ++i) {
    const int ust = onaltilik(metin[1 + 2 * i]);
    const int alt = onaltilik(metin[2 + 2 * i]);
    if (ust < 0 || alt < 0) return std::nullopt;
    parca[i] = (ust * 16 + alt) / 255.0;
  }
  return Renk{parca[0], parca[1], parca[2]};
}

GorunumTakimi::GorunumTakimi(std::unique_ptr<GorunumKatmani> katman,
                             std::filesystem::path kopru_betigi,
                             std::function<void(std::string_view)> log, int cagri_siniri,
                             KopruKaydi kopru_kaydi)
    : _katman(std::move(katman)),
      _kopru_yolu(std::move(kopru_betigi)),
      _log_f(std::move(log)),
      _kopru_kaydi(kopru_kaydi),
      _canli(std::make_shared<std::atomic<bool>>(true)),
      _cagrilar(cagri_siniri),
      _bitis_isi("bitis") {}

GorunumTakimi::~GorunumTakimi() {
  _canli->store(false);
  _son.store(true);
  _bitis_isi.bitir();
  if (_hazir.joinable()) _hazir.join();
  _cagrilar.hepsini_bekle();
}

void GorunumTakimi::_log(std::string_view satir) {
  if (!_log_f) return;
  try {
    _log_f(satir);
  } catch (...) {
    // A line that cannot be logged is lost.
  }
}

bool GorunumTakimi::_iste(std::function<void()> is) {
  if (_son.load()) return false;
  _katman->ana_iste([canli = _canli, is = std::move(is)] {
    // The toolkit and its jobs live on the main thread: what it left behind when it went is
    // dropped here.
    if (!canli->load()) return;
    try {
      is();
    } catch (...) {
      // A failing window operation changes nothing; the caller has already been answered.
    }
  });
  return true;
}

std::vector<Monitor> GorunumTakimi::monitorler() { return _katman->monitorler(); }

std::shared_ptr<Ekran> GorunumTakimi::olustur(EkranAyarlari ayarlar) {
  std::string betik;
  if (std::ifstream f(_kopru_yolu, std::ios::binary); f) {
    betik.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  if (betik.empty()) _log("Köprü betiği okunamadı: " + _kopru_yolu.string());
  _gorunum.sayfa = ayarlar.sayfa;
  _gorunum.klasor = ayarlar.sayfa.parent_path();
  _gorunum.kopru_betigi = std::move(betik);
  _gorunum.arka_renk = ayarlar.arka_renk;
  _gorunum.metin_secimi = ayarlar.metin_secimi;

  GorunumOlaylari olaylar;
  olaylar.kapanis = [this] { return _kapanis(); };
  olaylar.bitis = [this] { return _bitis_istegi(); };
  olaylar.ileti = [this](std::string adres, std::string metin) { _ileti(adres, metin); };
  olaylar.gezinme = [this](std::string adres, bool yeni) { return _gezinme(adres, yeni); };
  _katman->ekran_olustur(ayarlar, std::move(olaylar));
  _ekran = std::move(ayarlar);

  auto isleyici = [this](std::function<bool()> f) {
    std::lock_guard<std::mutex> k(_isleyici_kilidi);
    _isleyici = std::move(f);
  };
  auto istek = [this](Istek tur) {
    if (_son.load()) return;
    switch (tur) {
      case Istek::GOSTER:
        _gorunum_ac();
        _katman->goster();
        break;
      case Istek::ONAR:
        _gorunum_ac();
        _katman->onar();
        break;
      case Istek::GIZLE:  // the view and its page go until the next show
        _katman->gizle();
        _gorunum_kapat();
        break;
      case Istek::KUCULT:  // the Dock shows the minimised page, so it stays
        _gorunum_ac();
        _katman->kucult();
        break;
      case Istek::YOK_ET:
        _bitir();
        break;
    }
  };
  auto bitis_isleyici = [this](std::function<void()> f) {
    std::lock_guard<std::mutex> k(_isleyici_kilidi);
    _bitis_isleyici = std::move(f);
  };
  return std::make_shared<GorunumEkrani>(*this, std::move(isleyici), std::move(bitis_isleyici),
                                         std::move(istek));
}

void GorunumTakimi::calistir(DonguAyarlari ayarlar) {
  if (!_ekran) throw std::logic_error("pencere yok");
  _gorunum.gizli_mod = ayarlar.gizli_mod;
  _gorunum.depo = ayarlar.depo;
  _gorunum.hata_ayiklama = ayarlar.hata_ayiklama;
  const bool gorunur = !_ekran->gizli;
  if (gorunur) {
    _gorunum_ac();
    _katman->goster();
  }
  auto hazir = ayarlar.hazir;
  try {
    _katman->dongu(ayarlar, gorunur, [this, hazir] {
      if (!hazir || _hazir.joinable()) return;
      _hazir = std::thread([this, hazir] {
        try {
          hazir();
        } catch (const std::exception& e) {
          _log(std::string("Pencere hazırlığı başarısız: ") + e.what());
        } catch (...) {
          _log("Pencere hazırlığı başarısız.");
        }
      });
    });
  } catch (...) {
    _son.store(true);
    _bitis_isi.bitir();
    if (_hazir.joinable()) _hazir.join();
    _cagrilar.hepsini_bekle();
    throw;
  }
  _son.store(true);
  // A request to end still at work finishes here: its handler waits only for the clean-up.
  _bitis_isi.bitir();
  if (_hazir.joinable()) _hazir.join();
  _cagrilar.hepsini_bekle();
}

void GorunumTakimi::_gorunum_ac() {
  if (_gorunum_var) return;
  ++_oturum;
  _katman->gorunum_olustur(_gorunum);
  _gorunum_var = true;
}

void GorunumTakimi::_gorunum_kapat() {
  if (!_gorunum_var) return;
  _gorunum_var = false;
  _katman->gorunum_birak();
}

bool GorunumTakimi::_kapanis() {
  if (_son.load()) return true;
  std::function<bool()> f;
  {
    std::lock_guard<std::mutex> k(_isleyici_kilidi);
    f = _isleyici;
  }
  bool kapansin = true;
  if (f) {
    try {
      kapansin = f();
    } catch (...) {
      // A handler that fails must not end the program: the window stays.
      kapansin = false;
    }
  }
  // The window closes right after this answer; the loop ends behind it.
  if (kapansin) _iste([this] { _bitir(); });
  return kapansin;
}

BitisCevabi GorunumTakimi::_bitis_istegi() {
  switch (_bitis_hali) {
    case BitisHali::BITTI:
      return BitisCevabi::SIMDI;
    case BitisHali::SURUYOR:
      return BitisCevabi::SONRA;
    case BitisHali::BASLAMADI:
      break;
  }
  std::function<void()> f;
  {
    std::lock_guard<std::mutex> k(_isleyici_kilidi);
    f = _bitis_isleyici;
  }
  auto isle = [this, f] {
    try {
      f();
    } catch (const std::exception& e) {
      _log(std::string("Kapanış isteği işlenemedi: ") + e.what());
    } catch (...) {
      _log("Kapanış isteği işlenemedi.");
    }
  };
  if (!f) {
    _bitis_hali = BitisHali::BITTI;  // nothing to hand back: the program may end
    return BitisCevabi::SIMDI;
  }
  _bitis_hali = BitisHali::SURUYOR;
  const bool alindi = _bitis_isi.koy([this, isle] {
    isle();
    _katman->ana_iste([this, canli = _canli] {
      if (!canli->load()) return;
      _bitis_hali = BitisHali::BITTI;
      _katman->bitis_onayla();
    });
  });
  if (alindi) return BitisCevabi::SONRA;
  // No thread to be had (or the loop is over): the clean-up still runs, here, before the end.
  isle();
  _bitis_hali = BitisHali::BITTI;
  return BitisCevabi::SIMDI;
}

void GorunumTakimi::_bitir() {
  if (_son.exchange(true)) return;
  _gorunum_kapat();
  _katman->kapat();
  _katman->dur();
}

bool GorunumTakimi::_gezinme(const std::string& adres, bool yeni_pencere) {
  if (!yeni_pencere && sayfa_adresi_izinli(adres, _gorunum.klasor.string())) return true;
  if (_red < RED_SINIRI) {
    ++_red;
    _log((yeni_pencere ? "Yeni pencere reddedildi: " : "Gezinme reddedildi: ") + adres);
  }
  return false;
}

void GorunumTakimi::_reddet(const std::string& neden) {
  if (_red < RED_SINIRI) {
    ++_red;
    _log("Sayfadan gelen köprü iletisi reddedildi: " + neden);
  }
}

void GorunumTakimi::_ileti(const std::string& adres, const std::string& metin) {
  // Only our own page reaches the program (navigation refuses every other anyway); the blank page
  // may be shown but has nothing to ask.
  if (!kopru_gondereni_izinli(adres, _gorunum.klasor.string())) {
    _reddet("yabancı sayfa");
    return;
  }
  if (!_ekran || !_gorunum_var) {
    _reddet("görünüm yok");
    return;
  }
  auto okunan = kopru_iletisi_oku(metin);
  if (auto* ret = std::get_if<KopruReddi>(&okunan)) {
    _reddet(ret->neden);
    if (ret->id) _katman->betik_calistir(cevap_betigi(*ret->id, ret->cevap));
    return;
  }
  auto istek = std::get<KopruIstegi>(std::move(okunan));
  const long long oturum = _oturum;
  const long long id = istek.id;
  const std::string islem = istek.islem;
  auto cevapla = [this, oturum, id, islem](const Json& cevap) {
    _iste([this, oturum, id, islem, betik = cevap_betigi(id, cevap)] {
      if (!_gorunum_var || _oturum != oturum) return;
      _katman->betik_calistir(betik);
      if (_kopru_kaydi == KopruKaydi::ilk_cevaplar && _kaydedilen.insert(islem).second) {
        _log("Sayfanın köprü çağrısı cevaplandı: " + islem);
      }
    });
  };
  // Past the cap the page gets the busy answer at once, here on the main thread.
  _cagrilar.yurut([kopru = _ekran->kopru,
                   cagri = std::move(istek.cagri)] { return cagri_cevabi(cagri, kopru); },
                  cevapla);
}

}  // namespace telvaru
