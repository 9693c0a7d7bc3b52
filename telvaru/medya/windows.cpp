// The Windows media backend's decisions: which media sessions play and are paused, which session
// is asked to play, which audio sessions are Spotify's, the master-volume calls and the media key.
// Every system call goes through the layer; nothing here includes a system header.
#include "telvaru/medya/windows.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace telvaru::medya {

namespace {

// Lower case of the ASCII letters; other bytes (UTF-8 sequences included) stay as they are.
std::string kucuk_harf(std::string_view metin) {
  std::string sonuc(metin);
  for (char& c : sonuc) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return sonuc;
}

bool ile_biter(std::string_view metin, std::string_view son) {
  return metin.size() >= son.size() && metin.substr(metin.size() - son.size()) == son;
}

// The text of the error being handled; call only inside a catch block.
std::string hata_metni() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "bilinmeyen hata";
  }
}

constexpr std::string_view SPOTIFY_PROGRAMI = "spotify.exe";

}  // namespace

std::string uygulama_adi(const std::optional<std::string>& aumid) {
  const std::string kimlik = aumid.value_or("");
  const std::string kucuk = kucuk_harf(kimlik);
  for (const auto& b : BILINEN_UYGULAMALAR) {
    if (kucuk.find(b.parca) != std::string::npos) return std::string(b.ad);
  }
  std::string ad = kimlik.empty() ? "Medya" : kimlik;
  if (auto i = ad.rfind('!'); i != std::string::npos) ad.erase(0, i + 1);
  if (auto i = ad.rfind('\\'); i != std::string::npos) ad.erase(0, i + 1);
  if (ile_biter(kucuk_harf(ad), ".exe")) ad.erase(ad.size() - 4);
  return ad;
}

bool spotify_kimligi_mi(const std::optional<std::string>& aumid) {
  return aumid && kucuk_harf(*aumid).find("spotify") != std::string::npos;
}

WindowsArka::WindowsArka(std::unique_ptr<WindowsKatmani> katman)
    : HAS_WINRT(katman && katman->medya_oturumlari_var()), _katman(std::move(katman)) {
  if (!_katman) throw std::invalid_argument("WindowsArka: katman yok");
}

void WindowsArka::is_parcacigi_basla() {
  // A thread already set up in another mode still serves; nothing here may fail.
  try {
    _katman->is_parcacigi_hazirla();
  } catch (...) {
  }
}

MedyaOturumlari WindowsArka::_oturumlar() { return _katman->medya_oturumlari(); }

bool WindowsArka::_caliyor(const Tutamac& s) { return _katman->oturum_caliyor(s); }

std::vector<Oynatici> WindowsArka::calanlar(bool sadece_spotify) {
  if (!HAS_WINRT) throw MedyaYok{};
  try {
    std::vector<Oynatici> sonuc;
    for (const auto& s : _oturumlar().liste) {
      std::string kimlik = _katman->oturum_kimligi(s).value_or("");
      if (sadece_spotify && !spotify_kimligi_mi(kimlik)) continue;
      if (_caliyor(s)) sonuc.push_back(Oynatici{kimlik, uygulama_adi(kimlik), s});
    }
    return sonuc;
  } catch (...) {
    throw MedyaYok(hata_metni());
  }
}

bool WindowsArka::duraklat(const Oynatici& o) {
  if (!o.tutamac) throw std::invalid_argument("medya oturumu yok");
  return _katman->duraklatmayi_dene(o.tutamac);
}

bool WindowsArka::oynat(const Oynatici& o) {
  if (!o.tutamac) throw std::invalid_argument("medya oturumu yok");
  return _katman->oynatmayi_dene(o.tutamac);
}

std::optional<bool> WindowsArka::caliyor_mu(bool sadece_spotify) {
  if (!HAS_WINRT) return std::nullopt;
  try {
    for (const auto& s : _oturumlar().liste) {
      if (sadece_spotify && !spotify_kimligi_mi(_katman->oturum_kimligi(s))) continue;
      if (_caliyor(s)) return true;
    }
    return false;
  } catch (...) {
    // Cannot tell.
    return std::nullopt;
  }
}

bool WindowsArka::herhangi_oynat(bool sadece_spotify) {
  if (HAS_WINRT) {
    try {
      MedyaOturumlari o = _oturumlar();
      Tutamac secilen;
      if (sadece_spotify) {
        for (const auto& s : o.liste) {
          if (spotify_kimligi_mi(_katman->oturum_kimligi(s))) {
            secilen = s;
            break;
          }
        }
      } else if (o.guncel) {
        secilen = o.guncel;
      } else if (!o.liste.empty()) {
        secilen = o.liste.front();
      }
      if (secilen) return _katman->oynatmayi_dene(secilen);
    } catch (...) {
      // The sessions cannot be reached: fall back to the media key below.
    }
  }
  // Only Spotify may be started, and the key could start anything.
  if (sadece_spotify) return false;
  return _tus_gonder();
}

bool WindowsArka::_tus_gonder() {
  try {
    _katman->tus_olayi(VK_MEDIA_PLAY_PAUSE, 0);
    _katman->tus_olayi(VK_MEDIA_PLAY_PAUSE, KEYEVENTF_KEYUP);
    return true;
  } catch (...) {
    return false;
  }
}

std::optional<std::vector<Tutamac>> WindowsArka::uygulama_sustur(bool sadece_spotify) {
  if (!sadece_spotify) return std::nullopt;
  std::vector<Tutamac> susturulan;
  try {
    for (const auto& t : _katman->ses_oturumlari()) {
      auto program = _katman->ses_oturumu_programi(t);
      if (!program || kucuk_harf(*program) != SPOTIFY_PROGRAMI) continue;
      // Muted by the user: not ours to unmute later.
      if (_katman->ses_oturumu_sessiz(t)) continue;
      _katman->ses_oturumu_sessiz_ayarla(t, true);
      susturulan.push_back(t);
    }
  } catch (...) {
    // The caller receives only the error and turns the master volume down instead, so it will
    // never unmute what this call muted: undo it here, as far as it goes.
    for (const auto& t : susturulan) {
      try {
        _katman->ses_oturumu_sessiz_ayarla(t, false);
      } catch (...) {
      }
    }
    throw;
  }
  return susturulan;
}

void WindowsArka::uygulama_ac(const Tutamac& tutamac) {
  if (!tutamac) throw std::invalid_argument("ses oturumu yok");
  _katman->ses_oturumu_sessiz_ayarla(tutamac, false);
}

std::optional<double> WindowsArka::ses_al() { return _katman->ana_seviye(); }

void WindowsArka::ses_ayarla(double seviye) {
  if (std::isnan(seviye)) throw std::invalid_argument("geçersiz ses düzeyi");
  _katman->ana_seviye_ayarla(std::clamp(seviye, 0.0, 1.0));
}

bool WindowsArka::sessiz_mi() { return _katman->ana_sessiz(); }

void WindowsArka::sessiz_ayarla(bool sessiz) { _katman->ana_sessiz_ayarla(sessiz); }

}  // namespace telvaru::medya
