// The Linux media backend's decisions: which players play, whom to pause, play and start, which
// streams are Spotify's, over the player and sound-server layers.
#include "telvaru/medya/linux.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace telvaru::medya {

namespace {

// Turns the player list from `_mpris` and the stream list from `_ses` into answers and commands.
// Player queries go through `_oyuncular`, which also updates `_son_calan`, the memory that later
// decides whom `herhangi_oynat` tries first. Play and pause commands go through `_komut`, which
// separates a refusal (false) from a failure (exception). Either layer may be null: without
// `_mpris` player calls throw `MedyaYok`, except `caliyor_mu`, while volume calls need only
// `_ses`.
char kucuk(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The stream handle that uygulama_sustur hands out and uygulama_ac takes back.
struct AkisTutamaci {
  std::uint32_t sira;
};

bool spotify_akisi(const SesAkisi& a) { return spotify_mi(a.ikili) || spotify_mi(a.uygulama); }

}  // namespace

// Only the searched text is folded to lower case, and only A-Z, so `ARANAN` must stay lower case.
// "My-SPOTIFY" matches; an empty text does not.
bool spotify_mi(std::string_view metin) {
  constexpr std::string_view ARANAN = "spotify";
  auto yer = std::search(metin.begin(), metin.end(), ARANAN.begin(), ARANAN.end(),
                         [](char a, char b) { return kucuk(a) == b; });
  return yer != metin.end();
}

std::string oynatici_adi(const MprisOyuncu& o) {
  if (!o.kimlik.empty()) return o.kimlik;
  std::string_view ad = o.ad;
  if (ad.substr(0, MPRIS_ONEKI.size()) == MPRIS_ONEKI) ad.remove_prefix(MPRIS_ONEKI.size());
  // Cuts an instance suffix: "vlc.instance42" becomes "vlc". Without a dot, `find` gives npos and
  // the whole name stays.
  ad = ad.substr(0, ad.find('.'));
  return ad.empty() ? std::string("Medya") : std::string(ad);
}

LinuxArka::LinuxArka(std::unique_ptr<MprisKatmani> mpris, std::unique_ptr<SesSunucusu> ses)
    : _mpris(std::move(mpris)), _ses(std::move(ses)) {}

SesSunucusu& LinuxArka::_sunucu() {
  if (!_ses) throw std::runtime_error("ses sunucusu yok");
  return *_ses;
}

std::vector<MprisOyuncu> LinuxArka::_oyuncular(bool sadece_spotify) {
  if (!_mpris) throw MedyaYok("oturum veri yolu yok");
  std::vector<MprisOyuncu> hepsi = _mpris->oyuncular();
  if (sadece_spotify) {
    std::erase_if(hepsi, [](const MprisOyuncu& o) { return !spotify_mi(o.ad); });
  }
  // Runs after the filter, so a Spotify-only query never remembers another player. When several
  // play, the last in the list wins.
  for (const MprisOyuncu& o : hepsi) {
    if (o.durum == CALIYOR) _son_calan = o.ad;
  }
  return hepsi;
}

// Expects the Spotify-only list: empty then means that no Spotify player is on the bus, though an
// unpaused stream may still show it playing. A listed but paused player already settles the answer
// as false.
bool LinuxArka::_gizli_spotify(const std::vector<MprisOyuncu>& oyuncular) {
  if (!oyuncular.empty() || !_ses) return false;
  try {
    for (const SesAkisi& a : _ses->akislar()) {
      if (spotify_akisi(a) && !a.durdurulmus) return true;
    }
  } catch (const std::exception&) {
    // Without the sound server there is no stream to see; the players' answer stands.
  }
  return false;
}

std::vector<Oynatici> LinuxArka::calanlar(bool sadece_spotify) {
  std::vector<MprisOyuncu> oyuncular = _oyuncular(sadece_spotify);
  // An empty result would read as silence, yet there is no player here to pause, so this is
  // reported as a failure. `caliyor_mu` answers true in the same state.
  if (sadece_spotify && _gizli_spotify(oyuncular)) {
    throw MedyaYok("Spotify çalıyor ama oynatıcı olarak görünmüyor");
  }
  std::vector<Oynatici> sonuc;
  for (const MprisOyuncu& o : oyuncular) {
    if (o.durum == CALIYOR) sonuc.push_back(Oynatici{o.ad, oynatici_adi(o), nullptr});
  }
  return sonuc;
}

bool LinuxArka::_komut(const std::string& ad, MprisKomutu k) {
  if (!_mpris) throw MedyaYok("oturum veri yolu yok");
  switch (_mpris->komut(ad, k)) {
    case KomutSonucu::kabul:
      return true;
    case KomutSonucu::ret:
      return false;
    case KomutSonucu::yok:
      throw std::runtime_error("oynatıcı kapanmış");
    case KomutSonucu::zaman_asimi:
      throw std::runtime_error("oynatıcı zamanında yanıt vermedi");
  }
  return false;
}

bool LinuxArka::duraklat(const Oynatici& o) { return _komut(o.anahtar, MprisKomutu::duraklat); }

bool LinuxArka::oynat(const Oynatici& o) {
  bool kabul = _komut(o.anahtar, MprisKomutu::oynat);
  // A refusal or an exception leaves the earlier remembered player in place.
  if (kabul) _son_calan = o.anahtar;
  return kabul;
}

std::optional<bool> LinuxArka::caliyor_mu(bool sadece_spotify) {
  try {
    std::vector<MprisOyuncu> oyuncular = _oyuncular(sadece_spotify);
    for (const MprisOyuncu& o : oyuncular) {
      if (o.durum == CALIYOR) return true;
    }
    return sadece_spotify && _gizli_spotify(oyuncular);
  } catch (const std::exception&) {
    return std::nullopt;  // the bus did not answer: cannot tell
  }
}

bool LinuxArka::herhangi_oynat(bool sadece_spotify) {
  std::vector<MprisOyuncu> oyuncular = _oyuncular(sadece_spotify);
  // The player last seen playing first, then the others that say they can play, in bus order.
  std::vector<std::string> adaylar;
  // The remembered player is tried even when it does not report `oynatabilir`. With A (can play),
  // B (remembered) and C (cannot), the order is B, A.
  for (const MprisOyuncu& o : oyuncular) {
    if (o.ad == _son_calan) adaylar.insert(adaylar.begin(), o.ad);
  }
  for (const MprisOyuncu& o : oyuncular) {
    if (o.oynatabilir && o.ad != _son_calan) adaylar.push_back(o.ad);
  }
  for (const std::string& ad : adaylar) {
    try {
      if (_komut(ad, MprisKomutu::oynat)) {
        _son_calan = ad;
        return true;
      }
    } catch (const MedyaYok&) {
      throw;  // the bus itself has gone: no other player can answer either
    } catch (const std::exception&) {
      // This player went away or hangs; the next one may start.
    }
  }
  return false;
}

std::optional<std::vector<Tutamac>> LinuxArka::uygulama_sustur(bool sadece_spotify) {
  // nullopt means that muting by stream does not apply here; an empty list means that it does, but
  // no stream needed it.
  if (!sadece_spotify || !_ses) return std::nullopt;
  std::vector<Tutamac> susturulan;
  for (const SesAkisi& a : _ses->akislar()) {
    // A stream that was already silent gets no handle, so `uygulama_ac` will not unmute what was
    // muted before.
    if (!spotify_akisi(a) || a.sessiz) continue;
    _ses->akis_sessiz_ayarla(a.sira, true);
    susturulan.push_back(std::make_shared<AkisTutamaci>(AkisTutamaci{a.sira}));
  }
  return susturulan;
}

void LinuxArka::uygulama_ac(const Tutamac& tutamac) {
  if (!tutamac) return;
  // The cast is unchecked: the handle must come from `uygulama_sustur`.
  _sunucu().akis_sessiz_ayarla(static_cast<const AkisTutamaci*>(tutamac.get())->sira, false);
}

std::optional<double> LinuxArka::ses_al() { return _sunucu().seviye(); }

void LinuxArka::ses_ayarla(double seviye) {
  // NaN passes through `clamp` unchanged, so it is turned into 0 first; 1.7 becomes 1.0 and -0.2
  // becomes 0.0.
  _sunucu().seviye_ayarla(std::isnan(seviye) ? 0.0 : std::clamp(seviye, 0.0, 1.0));
}

bool LinuxArka::sessiz_mi() { return _sunucu().sessiz(); }

void LinuxArka::sessiz_ayarla(bool sessiz) { _sunucu().sessiz_ayarla(sessiz); }

}  // namespace telvaru::medya
