// The Windows media backend: the system's media sessions (browsers, players, Spotify) paused and
// played one by one, the default output device's master level and mute, Spotify's own audio
// sessions muted when the media sessions cannot be reached, and the media play/pause key.
// The decisions live here, in plain C++; every call into the system goes through the small layer
// WindowsKatmani, whose real implementation (telvaru/medya/medya_katmani_win.cpp) speaks the
// Windows Runtime and Core Audio. Tests give the backend a fake layer, so it builds and is tested
// on every system.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru::medya {

// Virtual-key code of the media play/pause key, and the key-event flag for releasing a key. The
// system's header, where it was included first, defines both as macros of the same values.
#ifndef VK_MEDIA_PLAY_PAUSE
inline constexpr std::uint8_t VK_MEDIA_PLAY_PAUSE = 0xB3;
#endif
#ifndef KEYEVENTF_KEYUP
inline constexpr std::uint32_t KEYEVENTF_KEYUP = 2;
#endif

// A well-known application: a lower-case fragment of its user-model id and its display name.
struct BilinenUygulama {
  std::string_view parca;
  std::string_view ad;
};

// Looked up in this order; the first fragment that the id contains gives the name.
inline constexpr std::array<BilinenUygulama, 11> BILINEN_UYGULAMALAR{{
    {"spotify", "Spotify"},
    {"chrome", "Google Chrome"},
    {"msedge", "Microsoft Edge"},
    {"firefox", "Firefox"},
    {"opera", "Opera"},
    {"brave", "Brave"},
    {"vlc", "VLC"},
    {"zunemusic", "Medya Oynatıcı"},
    {"microsoft.media.player", "Medya Oynatıcı"},
    {"itunes", "iTunes"},
    {"applemusic", "Apple Music"},
}};

// The display name of an application user-model id (absent counts as empty): a name from
// BILINEN_UYGULAMALAR, else the id's last part after "!" and after a backslash, less a final
// ".exe"; "Medya" for an empty id.
std::string uygulama_adi(const std::optional<std::string>& aumid);
// Whether the id, lower-cased, contains "spotify"; an absent id gives false.
bool spotify_kimligi_mi(const std::optional<std::string>& aumid);

// One answer of the media-session manager, asked afresh: the session the system considers
// current (null when none) and every session in the manager's order. The current session is an
// object of its own, not necessarily one of the list's.
struct MedyaOturumlari {
  Tutamac guncel;
  std::vector<Tutamac> liste;
};

// The system calls that WindowsArka makes, one per fact. Every handle is an object of the layer
// (a media session, an audio session); the layer may raise an error of any kind from every call
// except medya_oturumlari_var. All calls come from the one thread that called is_parcacigi_hazirla.
class WindowsKatmani {
 public:
  virtual ~WindowsKatmani() = default;

  // Thread set-up: COM for the calling thread, concurrency flags 0. May fail; the backend ignores
  // its failure.
  virtual void is_parcacigi_hazirla() = 0;

  // Whether the media-session interface could be loaded; decided once, when the layer was made.
  virtual bool medya_oturumlari_var() const = 0;
  // A fresh manager's current session and list of sessions (waits for the request).
  virtual MedyaOturumlari medya_oturumlari() = 0;
  // The session's application user-model id; absent when the session has none.
  virtual std::optional<std::string> oturum_kimligi(const Tutamac& oturum) = 0;
  // Whether the session's playback status is Playing (no playback information: false).
  virtual bool oturum_caliyor(const Tutamac& oturum) = 0;
  // Asks the session to pause or play and waits for the answer: whether it was accepted.
  virtual bool duraklatmayi_dene(const Tutamac& oturum) = 0;
  virtual bool oynatmayi_dene(const Tutamac& oturum) = 0;

  // Master level (0..1, single precision in the system) and mute of the default output device.
  virtual double ana_seviye() = 0;
  virtual void ana_seviye_ayarla(double seviye) = 0;
  virtual bool ana_sessiz() = 0;
  virtual void ana_sessiz_ayarla(bool sessiz) = 0;

  // The audio sessions of the default output device.
  virtual std::vector<Tutamac> ses_oturumlari() = 0;
  // The executable file name of the session's process (for example "Spotify.exe"); absent for a
  // session without a process (process id 0).
  virtual std::optional<std::string> ses_oturumu_programi(const Tutamac& oturum) = 0;
  virtual bool ses_oturumu_sessiz(const Tutamac& oturum) = 0;
  virtual void ses_oturumu_sessiz_ayarla(const Tutamac& oturum, bool sessiz) = 0;

  // One keyboard event: virtual-key code and flags (0 for a press, KEYEVENTF_KEYUP for a release).
  virtual void tus_olayi(std::uint8_t tus, std::uint32_t bayrak) = 0;
};

// The real layer of the running system. Exists only in the Windows build.
std::unique_ptr<WindowsKatmani> windows_katmani_olustur();

class WindowsArka : public Arka {
 public:
  // `katman` must not be null. HAS_WINRT is taken from it here and never changes.
  explicit WindowsArka(std::unique_ptr<WindowsKatmani> katman);

  // Whether the media-session interface is available on this system.
  const bool HAS_WINRT;

  std::string_view ad() const noexcept override { return "windows"; }
  bool kapsamli() const noexcept override { return HAS_WINRT; }
  int fade_adim() const noexcept override { return 10; }

  // Never fails.
  void is_parcacigi_basla() override;
  std::vector<Oynatici> calanlar(bool sadece_spotify) override;
  bool duraklat(const Oynatici& o) override;
  bool oynat(const Oynatici& o) override;
  std::optional<bool> caliyor_mu(bool sadece_spotify) override;
  bool herhangi_oynat(bool sadece_spotify) override;
  std::optional<std::vector<Tutamac>> uygulama_sustur(bool sadece_spotify) override;
  void uygulama_ac(const Tutamac& tutamac) override;
  // Never absent: a failure raises.
  std::optional<double> ses_al() override;
  void ses_ayarla(double seviye) override;
  bool sessiz_mi() override;
  void sessiz_ayarla(bool sessiz) override;

 private:
  MedyaOturumlari _oturumlar();
  bool _caliyor(const Tutamac& s);
  // The media key pressed and released; false if sending failed.
  bool _tus_gonder();

  const std::unique_ptr<WindowsKatmani> _katman;
};

}  // namespace telvaru::medya
