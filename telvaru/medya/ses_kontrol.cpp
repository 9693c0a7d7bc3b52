// The sound controller: pause windows, the master-volume save and restore, start-up recovery and
// the steps of the volume program. No backend failure leaves this file except where noted
// (_muzik_baslat lets an error of herhangi_oynat reach its two callers, which log it).
#include "telvaru/medya/ses_kontrol.hpp"

#include "telvaru/ortak/json.hpp"

#include <algorithm>
#include <cmath>
#include "telvaru/ortak/hata.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

namespace telvaru::medya {

namespace {

// The text of the error being handled; call only inside a catch block.
std::string hata_metni() { return telvaru::hata_metni(std::current_exception()); }

// A level as the backend reported it, made safe to keep: NaN counts as unreadable, anything
// else is held to 0..1.
std::optional<double> gecerli_seviye(std::optional<double> seviye) {
  if (!seviye || std::isnan(*seviye)) return std::nullopt;
  return std::clamp(*seviye, 0.0, 1.0);
}

}  // namespace

SesKontrol::SesKontrol(std::unique_ptr<Arka> arka, Depo& durum, KayitFonksiyonu log, Uyku uyu)
    : _arka(arka ? std::move(arka) : std::make_unique<Arka>()),
      _durum(durum),
      _log(log ? std::move(log) : [](const std::string&) {}),
      _uyu(uyu ? std::move(uyu) : Uyku(gercek_uyku)) {}

// Writes `mesaj` unless it is the last message written through here (a failure that repeats on
// every tick of a window is logged once).
void SesKontrol::_hata(const std::string& mesaj) {
  if (_son_hata == mesaj) return;
  _son_hata = mesaj;
  _log(mesaj);
}

void SesKontrol::_ana_ses_kaydet() {
  Json deger = nullptr;
  if (_ana_ses) {
    deger =
        Json::array({_ana_ses->seviye ? Json(*_ana_ses->seviye) : Json(nullptr), _ana_ses->sessiz});
  }
  _durum.guncelle(Json{{"kayitli_ses", deger}});
}

// Pauses what plays. Absent when per-application control is missing (or listing failed), else
// the number of sources paused now.
std::optional<int> SesKontrol::_medya_duraklat(bool sadece_spotify) {
  std::vector<Oynatici> calan;
  try {
    calan = _arka->calanlar(sadece_spotify);
  } catch (const MedyaYok&) {
    return std::nullopt;
  } catch (...) {
    _hata("Medya kontrolü hatası: " + hata_metni());
    return std::nullopt;
  }
  int sayi = 0;
  for (const Oynatici& o : calan) {
    bool durdu = false;
    try {
      durdu = _arka->duraklat(o);
    } catch (...) {
      _hata(o.ad + " duraklatılamadı: " + hata_metni());
      continue;
    }
    if (!durdu) continue;
    auto it = std::find_if(_duraklatilan.begin(), _duraklatilan.end(),
                           [&](const Oynatici& d) { return d.anahtar == o.anahtar; });
    if (it == _duraklatilan.end()) {
      _log("Duraklatıldı: " + o.ad);
      _duraklatilan.push_back(o);
    } else {
      *it = o;  // the newest handle is the one to resume; the place in the order stays
    }
    ++sayi;
  }
  return sayi;
}

void SesKontrol::_ana_ses_kis(double fade) {
  try {
    if (!_ana_ses) {
      std::optional<double> seviye = gecerli_seviye(_arka->ses_al());
      bool sessiz = _arka->sessiz_mi();
      _ana_ses = AnaSes{seviye, sessiz};
      _ana_ses_kaydet();  // saved before anything is touched
      if (seviye && *seviye != 0.0) _arka->kademeli(*seviye, 0.0, fade, _uyu);
      _arka->sessiz_ayarla(true);
      _log("Bilgisayar sesi kısıldı.");
    } else if (!_arka->sessiz_mi()) {
      _arka->sessiz_ayarla(true);
    }
  } catch (...) {
    _hata("Bilgisayar sesi kısılamadı: " + hata_metni());
  }
}

void SesKontrol::_yedek(bool sadece_spotify, double fade) {
  if (sadece_spotify) {
    std::optional<std::vector<Tutamac>> susturulan;
    try {
      susturulan = _arka->uygulama_sustur(true);
    } catch (...) {
      _hata("Spotify sesi kısılamadı: " + hata_metni());
    }
    if (susturulan) {
      for (const Tutamac& t : *susturulan) {
        _susturulan.push_back(t);
        _log("Spotify sesi kısıldı.");
      }
      return;
    }
  }
  _ana_ses_kis(fade);
}

void SesKontrol::ezan_basla(std::string_view mod, bool sadece_spotify, double fade) {
  _mod = std::string(mod);
  _son_hata.reset();
  if (mod == KIS) {
    _ana_ses_kis(fade);
    return;
  }
  std::optional<int> r = _medya_duraklat(sadece_spotify);
  if (!r) {
    _yedek(sadece_spotify, fade);
  } else if (_duraklatilan.empty() && !_arka->kapsamli()) {
    _log("Duraklatılacak müzik bulunamadı; bilgisayar sesi kısılıyor.");
    _ana_ses_kis(fade);
  }
  // Otherwise something was paused, or a comprehensive backend saw nothing playing: the window
  // stays open and zorla pauses whatever starts later.
}

void SesKontrol::zorla(bool sadece_spotify) {
  if (!_mod) return;
  if (*_mod == KIS) {
    _ana_ses_kis(0);
    return;
  }
  std::optional<int> r = _medya_duraklat(sadece_spotify);
  if (!r) {
    _yedek(sadece_spotify, 0);
  } else if (_ana_ses) {
    _ana_ses_kis(0);
  }
}

void SesKontrol::ezan_bitti(double fade) {
  std::vector<std::string> adlar;
  for (const Oynatici& o : _duraklatilan) {
    try {
      if (_arka->oynat(o)) adlar.push_back(o.ad);
    } catch (...) {
      _log(o.ad + " devam ettirilemedi: " + hata_metni());
    }
  }
  if (!adlar.empty()) {
    std::sort(adlar.begin(), adlar.end());  // byte order of UTF-8 is the order of character codes
    adlar.erase(std::unique(adlar.begin(), adlar.end()), adlar.end());
    std::string liste;
    for (const std::string& ad : adlar) liste += (liste.empty() ? "" : ", ") + ad;
    _log("Kaldığı yerden devam ediyor: " + liste);
  }

  for (const Tutamac& t : _susturulan) {
    try {
      _arka->uygulama_ac(t);
    } catch (...) {
      // A session that cannot be unmuted has usually ended with its application; nothing to say.
    }
  }
  if (!_susturulan.empty()) _log("Spotify sesi geri açıldı.");

  if (_ana_ses) _ana_ses_geri(fade);

  _mod.reset();
  _duraklatilan.clear();
  _susturulan.clear();
  _son_hata.reset();
}

void SesKontrol::_ana_ses_geri(double fade) {
  const AnaSes a = *_ana_ses;
  try {
    if (a.seviye) {
      _arka->ses_ayarla(0.0);
      _arka->sessiz_ayarla(a.sessiz);
      _arka->kademeli(0.0, *a.seviye, fade, _uyu);
      if (a.sessiz) _arka->sessiz_ayarla(true);
      _log("Bilgisayar sesi geri açıldı (%" + std::to_string(yuvarla_cift(*a.seviye * 100)) + ").");
    } else {
      _arka->sessiz_ayarla(a.sessiz);
      _log("Bilgisayar sesi geri açıldı.");
    }
  } catch (...) {
    _log("Ses geri açılamadı: " + hata_metni());
  }
  // A failed restore is not retried: the saved volume is dropped in every case.
  _ana_ses.reset();
  _ana_ses_kaydet();
}

void SesKontrol::kurtar() {
  const Json kayitli = _durum.get("kayitli_ses");
  if (!dogru_mu(kayitli) || _mod) return;
  try {
    if (!kayitli.is_array() || kayitli.size() < 2) {
      throw std::invalid_argument("kayıtlı ses değeri geçersiz");
    }
    const Json& seviye = kayitli[0];
    const bool sessiz = dogru_mu(kayitli[1]);
    if (!seviye.is_null()) {
      if (!seviye.is_number()) throw std::invalid_argument("kayıtlı ses düzeyi geçersiz");
      _arka->ses_ayarla(std::clamp(seviye.get<double>(), 0.0, 1.0));
    }
    _arka->sessiz_ayarla(sessiz);
    _log("Önceki oturumda kısılan ses geri açıldı.");
  } catch (...) {
    _log("Ses geri açılamadı: " + hata_metni());
  }
  _durum.guncelle(Json{{"kayitli_ses", nullptr}});
}

bool SesKontrol::program_uygula(int yuzde, const ProgramSecenekleri& secenekler) {
  const bool sadece_spotify = secenekler.sadece_spotify;
  const double seviye = std::clamp(yuzde, 0, 100) / 100.0;
  if (yuzde <= 0) _kapanis_duraklat(sadece_spotify);

  if (_ana_ses) {
    // A pause window holds the master volume down: its end restores to the new level.
    _ana_ses->seviye = seviye;
    _ana_ses_kaydet();
  } else {
    try {
      _arka->ses_ayarla(seviye);
    } catch (...) {
      _log("Ses ayarlanamadı: " + hata_metni());
    }
  }

  if (yuzde <= 0) {
    _log("Ses programı: kapanış, müzik durduruldu.");
  } else {
    _log("Ses programı: ses %" + std::to_string(yuzde) + ".");
  }

  if (yuzde > 0 && secenekler.onceden_kapali && secenekler.baslat) {
    try {
      if (!_arka->caliyor_mu(sadece_spotify).value_or(false)) return _muzik_baslat(sadece_spotify);
    } catch (...) {
      _log("Müzik başlatılamadı: " + hata_metni());
      return false;
    }
  }
  return false;
}

void SesKontrol::_kapanis_duraklat(bool sadece_spotify) {
  // The closing takes over what the window in force paused; the window's end will not resume it.
  std::vector<Oynatici> onceki = std::move(_duraklatilan);
  _duraklatilan.clear();

  std::vector<Oynatici> calan;
  try {
    calan = _arka->calanlar(sadece_spotify);
  } catch (const MedyaYok&) {
    // No per-application control: the volume of 0 silences the computer instead.
  } catch (...) {
    _log("Medya kontrolü hatası: " + hata_metni());
  }

  std::vector<Oynatici> duran;
  for (const Oynatici& o : calan) {
    try {
      if (_arka->duraklat(o)) duran.push_back(o);
    } catch (...) {
      // A closing pauses what it can; the volume of 0 covers the rest.
    }
  }
  _kapanista_duraklatilan = duran.empty() ? std::move(onceki) : std::move(duran);
}

bool SesKontrol::_muzik_baslat(bool sadece_spotify) {
  for (const Oynatici& o : _kapanista_duraklatilan) {
    bool caldi = false;
    try {
      caldi = _arka->oynat(o);
    } catch (...) {
      // This source may be gone; the next candidate is tried.
    }
    if (caldi) {
      _log("Müzik başlatıldı: " + o.ad);
      return true;
    }
  }
  if (_arka->herhangi_oynat(sadece_spotify)) {  // an error here reaches the caller's guard
    _log("Müzik başlatıldı.");
    return true;
  }
  _log("Müzik başlatılamadı (çalan bir müzik uygulaması bulunamadı).");
  return false;
}

bool SesKontrol::baslamayi_dogrula(bool sadece_spotify) {
  try {
    if (_arka->caliyor_mu(sadece_spotify).value_or(false)) return true;
    _muzik_baslat(sadece_spotify);
  } catch (...) {
    _log("Müzik başlatılamadı: " + hata_metni());
  }
  return false;
}

}  // namespace telvaru::medya
