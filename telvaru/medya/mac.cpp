// The macOS media backend: script texts for Spotify, Music and the master volume, the guarded
// commands with their consent bookkeeping, and the real runners over child processes.
#include "telvaru/medya/mac.hpp"

#include "telvaru/ortak/json.hpp"
#include "telvaru/platform/surec.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace telvaru::medya {

using platform::surec_calistir;
using platform::SurecHatasi;
using platform::SurecSonucu;

namespace {

// An empty or all-whitespace text comes back as an empty string; substr is reached only when both
// ends exist.
std::string kirp(std::string_view s) {
  constexpr std::string_view BOSLUK = " \t\r\n\v\f";
  auto bas = s.find_first_not_of(BOSLUK);
  if (bas == std::string_view::npos) return {};
  auto son = s.find_last_not_of(BOSLUK);
  return std::string(s.substr(bas, son - bas + 1));
}

bool icerir(std::string_view metin, std::string_view parca) {
  return metin.find(parca) != std::string_view::npos;
}

// Whole percent of a fraction, halves to the even neighbour.
long long yuzde(double seviye) { return yuvarla_cift(seviye * 100); }

// Seconds with exactly three decimals, independent of the locale ("0.167").
std::string uc_ondalik(double d) {
  // A value with too many digits for the 64 characters makes to_chars fail, and the text falls
  // back to "0.000".
  std::array<char, 64> tampon{};
  auto [son, hata] =
      std::to_chars(tampon.data(), tampon.data() + tampon.size(), d, std::chars_format::fixed, 3);
  if (hata != std::errc{}) return "0.000";
  return std::string(tampon.data(), son);
}

// u.ad becomes the key that _komut later reads as o.anahtar for the process check and the script,
// so it must be the process name, not the display name.
Oynatici oynatici(const Uygulama& u) {
  return Oynatici{std::string(u.ad), std::string(u.gorunen_ad), nullptr};
}

}  // namespace

std::string osa_calistir(const std::string& betik, double zaman, const std::string& arac,
                         const platform::DurmaDenetimi& durdu) {
  SurecSonucu sonuc;
  try {
    sonuc = surec_calistir(arac, {"-e", betik}, zaman, durdu);
  } catch (const SurecHatasi& h) {
    // Callers catch only OsaHatasi, so a process that could not be started or finished is turned
    // into that type.
    throw OsaHatasi(h.what());
  }
  // The trimmed error output becomes the exception's text because _calistir searches it for codes
  // such as -1743 and -600.
  if (sonuc.cikis_kodu != 0) throw OsaHatasi(kirp(sonuc.hata_cikti));
  return kirp(sonuc.cikti);
}

bool calisiyor(const std::string& uyg, const std::string& arac, double zaman) {
  try {
    // With -x the whole process name must match, and -q suppresses the output, so the exit code
    // alone carries the answer.
    return surec_calistir(arac, {"-xq", uyg}, zaman).cikis_kodu == 0;
  } catch (const SurecHatasi&) {
    return false;  // could not ask, or no answer in time: treated as not running
  }
}

// Works byte by byte, so UTF-8 text passes through unchanged. For example, the three characters
// a"b become "a\"b" with the outer quotes included.
std::string applescript_metni(std::string_view metin) {
  std::string sonuc = "\"";
  for (char c : metin) {
    switch (c) {
      case '\\':
        sonuc += "\\\\";
        break;
      case '"':
        sonuc += "\\\"";
        break;
      case '\n':
        sonuc += "\\n";
        break;
      case '\r':
        sonuc += "\\r";
        break;
      case '\t':
        sonuc += "\\t";
        break;
      default:
        sonuc += c;
    }
  }
  sonuc += '"';
  return sonuc;
}

// For Spotify and pause the lines are: if application "Spotify" is running then, tell application
// "Spotify" to pause, end if, return "". A komut that itself starts with return, as in _durum,
// ends the script inside the tell, so the last line answers only when the application is closed.
std::string korumali_betik(std::string_view uyg, std::string_view komut,
                           std::string_view varsayilan) {
  const std::string ad = applescript_metni(uyg);
  std::string betik = "if application " + ad + " is running then\n";
  betik += "  tell application " + ad + " to ";
  betik += komut;
  betik += "\nend if\nreturn " + applescript_metni(varsayilan);
  return betik;
}

// The parentheses make "as text" apply to the whole expression, so a boolean arrives as the word
// true or false.
std::string osa_ifade(const BetikCalistirici& osa, std::string_view ifade) {
  return osa("return (" + std::string(ifade) + ") as text", ZAMAN_ASIMI);
}

// _osa copies the runner before _fade_osa moves it away; members are initialised in declaration
// order, so _osa must be declared first. With the default runners only a fade polls kesici and can
// be stopped midway. kesici may be null, is not owned, and must outlive this object.
MacArka::MacArka(BetikCalistirici osa, CalismaDenetimi calisiyor_mu, const FadeKesici* kesici)
    : _osa(osa ? osa : BetikCalistirici([](const std::string& betik, double zaman) {
        return telvaru::medya::osa_calistir(betik, zaman);
      })),
      _fade_osa(
          osa ? std::move(osa) : BetikCalistirici([kesici](const std::string& betik, double zaman) {
            return telvaru::medya::osa_calistir(betik, zaman, std::string(OSASCRIPT), [kesici] {
              return kesici != nullptr && kesici->kesildi();
            });
          })),
      _calisiyor(calisiyor_mu
                     ? std::move(calisiyor_mu)
                     : CalismaDenetimi([](const std::string& uyg) { return calisiyor(uyg); })),
      _kesici(kesici) {}

std::span<const Uygulama> MacArka::_uygulamalar(bool sadece_spotify) const {
  // Relies on Spotify being the first entry of UYGULAMALAR.
  return std::span<const Uygulama>(UYGULAMALAR).first(sadece_spotify ? 1 : UYGULAMALAR.size());
}

std::string MacArka::_calistir(const std::string& uyg, std::string_view komut,
                               std::string_view varsayilan) {
  try {
    std::string cikti = _osa(korumali_betik(uyg, komut, varsayilan), ZAMAN_ASIMI);
    // The lock is taken only after the script has returned, since a run may last up to ZAMAN_ASIMI
    // seconds and izin_yok would block meanwhile.
    std::lock_guard kilit(_kilit);
    _izin_yok.erase(uyg);
    return cikti;
  } catch (const OsaHatasi& h) {
    std::string_view metin = h.what();
    if (icerir(metin, IZIN_HATASI)) {
      std::lock_guard kilit(_kilit);
      _izin_yok.insert(uyg);
    }
    // A closed application is an ordinary answer here, not an error. Any other failure, a refused
    // consent included, is rethrown to the caller.
    for (auto kod : CALISMIYOR) {
      if (icerir(metin, kod)) return std::string(varsayilan);
    }
    throw;
  }
}

std::string MacArka::_durum(const std::string& uyg) {
  // "kapali" differs from "playing", so calanlar and caliyor_mu count a closed application as not
  // playing.
  return _calistir(uyg, "return (player state as text)", "kapali");
}

std::vector<Oynatici> MacArka::calanlar(bool sadece_spotify) {
  std::vector<Oynatici> bulunan;
  bool hata = false;
  for (const auto& u : _uygulamalar(sadece_spotify)) {
    const std::string ad(u.ad);
    // Skips the script for a closed application; the guard inside the script still covers one that
    // quits after this check.
    if (!_calisiyor(ad)) continue;
    try {
      if (_durum(ad) == "playing") bulunan.push_back(oynatici(u));
    } catch (const OsaHatasi&) {
      hata = true;
    }
  }
  // A failure matters only when nothing was found playing. If Spotify refuses and Music plays, the
  // answer is Music alone; if Music is paused, MedyaYok is raised.
  if (hata && bulunan.empty()) throw MedyaYok("Uygulama kontrol edilemedi");
  return bulunan;
}

bool MacArka::_komut(const Oynatici& o, std::string_view komut) {
  if (!_calisiyor(o.anahtar)) return false;
  _calistir(o.anahtar, komut);
  // True means that the script raised no error, not that the player's state was checked
  // afterwards.
  return true;
}

bool MacArka::duraklat(const Oynatici& o) { return _komut(o, "pause"); }

bool MacArka::oynat(const Oynatici& o) { return _komut(o, "play"); }

// One playing application settles the answer as true, even after an earlier failure. False
// requires that no check failed; otherwise the answer is absent.
std::optional<bool> MacArka::caliyor_mu(bool sadece_spotify) {
  bool belirsiz = false;
  for (const auto& u : _uygulamalar(sadece_spotify)) {
    const std::string ad(u.ad);
    if (!_calisiyor(ad)) continue;
    try {
      if (_durum(ad) == "playing") return true;
    } catch (const OsaHatasi&) {
      belirsiz = true;
    }
  }
  if (belirsiz) return std::nullopt;
  return false;
}

bool MacArka::herhangi_oynat(bool sadece_spotify) {
  for (const auto& u : _uygulamalar(sadece_spotify)) {
    if (!_calisiyor(std::string(u.ad))) continue;
    try {
      return oynat(oynatici(u));
    } catch (const OsaHatasi&) {
      // this one could not be started; the next application may be
    }
  }
  return false;
}

std::optional<double> MacArka::ses_al() {
  std::string cikti;
  try {
    cikti = osa_ifade(_osa, "output volume of (get volume settings)");
  } catch (const OsaHatasi&) {
    return std::nullopt;
  }
  // The output is text, so "42" is parsed to 42 and answered as 0.42.
  auto n = tam_sayi(Json(cikti));
  if (!n) return std::nullopt;  // "missing value" when the output device has no volume
  return std::clamp(static_cast<double>(*n) / 100.0, 0.0, 1.0);
}

bool MacArka::sessiz_mi() {
  try {
    return osa_ifade(_osa, "output muted of (get volume settings)") == "true";
  } catch (const OsaHatasi&) {
    return false;
  }
}

void MacArka::ses_ayarla(double seviye) {
  // Checked first because clamp lets NaN through, and NaN has no whole percent.
  if (std::isnan(seviye)) throw std::invalid_argument("Geçersiz ses seviyesi");
  _osa("set volume output volume " + std::to_string(yuzde(std::clamp(seviye, 0.0, 1.0))),
       ZAMAN_ASIMI);
}

void MacArka::sessiz_ayarla(bool sessiz) {
  _osa(std::string("set volume output muted ") + (sessiz ? "true" : "false"), ZAMAN_ASIMI);
}

void MacArka::kademeli(double bas, double son, double sure, const Uyku&) {
  // An unknown start is replaced by the end, which makes both percentages equal and leads to the
  // single setting below.
  if (std::isnan(bas)) bas = son;
  const long long bas_y = yuzde(std::clamp(bas, 0.0, 1.0));
  const long long son_y = yuzde(std::clamp(son, 0.0, 1.0));
  // A fade without a finite positive duration, or without a change, is a single setting.
  if (!(sure > 0) || !std::isfinite(sure) || bas_y == son_y) {
    ses_ayarla(son);
    return;
  }
  // Six steps a second, at least two; capped so that an absurd duration cannot overflow.
  const long long adim = std::max(2LL, static_cast<long long>(std::min(sure * 6, 1e6)));
  const std::string a = std::to_string(adim);
  const std::string b = std::to_string(bas_y);
  const std::string s = std::to_string(son_y);
  // From 0.5 to 0.2 in 3 seconds gives 18 steps with a delay of 0.167. Step 1 sets round(50 - 30 /
  // 18) = 48, and step 18 lands exactly on 20.
  std::string betik = "repeat with i from 1 to " + a + "\n";
  betik +=
      "  set volume output volume (round (" + b + " + (" + s + " - " + b + ") * i / " + a + "))\n";
  betik += "  delay " + uc_ondalik(sure / static_cast<double>(adim)) + "\n";
  betik += "end repeat";
  const auto kesildi = [this] { return _kesici != nullptr && _kesici->kesildi(); };
  if (kesildi()) {  // quitting: no time for a fade
    ses_ayarla(son);
    return;
  }
  try {
    // The script's delays alone add up to about sure, so the time-out must be longer than the fade
    // itself.
    _fade_osa(betik, sure + 20);
  } catch (...) {
    // Without a quit request the failure is real and goes to the caller. Otherwise ses_ayarla uses
    // _osa, whose default runner does not poll _kesici, so this last setting is not stopped as
    // well.
    if (!kesildi()) throw;
    ses_ayarla(son);  // the fade's process was stopped for the quit: its end is set at once
  }
}

std::set<std::string> MacArka::izin_yok() const {
  std::lock_guard kilit(_kilit);
  return _izin_yok;
}

std::optional<std::string> MacArka::izin_sorunu() {
  try {
    // Works on a copy, so the lock is not held while the text is built.
    const auto reddedilen = izin_yok();
    std::string adlar;
    // Walking the table rather than the set fixes the order of the names: with both refused the
    // text reads "Spotify ve Müzik".
    for (const auto& u : UYGULAMALAR) {
      if (!reddedilen.contains(std::string(u.ad))) continue;
      if (!adlar.empty()) adlar += " ve ";
      adlar += u.gorunen_ad;
    }
    if (adlar.empty()) return std::nullopt;
    return "Telvaru'nun " + adlar +
           " uygulamasını kontrol etmesine izin verilmedi; ezan vaktinde bilgisayarın sesi "
           "kısılacak. İzin vermek için Sistem Ayarları › Gizlilik ve Güvenlik › Otomasyon "
           "bölümünde Telvaru altındaki " +
           adlar + " seçeneğini açın.";
  } catch (...) {
    return std::nullopt;  // only running out of memory can land here; the notice is optional
  }
}

}  // namespace telvaru::medya
