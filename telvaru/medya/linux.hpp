// The Linux media backend: media players over MPRIS on the session bus, the master volume and
// per-application streams over the sound server (PulseAudio, or PipeWire's pulse server). The
// logic here sees the bus and the sound server only through two small layers of ours, so it
// builds and is tested on every system; the real layers (GDBus, libpulse) live in mpris_linux.cpp
// and pulse_linux.cpp and are built on Linux alone.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru::medya {

// Bus names of MPRIS players begin with this.
inline constexpr std::string_view MPRIS_ONEKI = "org.mpris.MediaPlayer2.";
// PlaybackStatus of a player that plays.
inline constexpr std::string_view CALIYOR = "Playing";
// Bound on every exchange with the bus or the sound server, in milliseconds: a player or a server
// that hangs costs the scheduler at most this much per operation.
inline constexpr int CAGRI_SINIRI_MS = 1000;

// One MPRIS player as the bus shows it.
struct MprisOyuncu {
  std::string ad;            // its bus name, org.mpris.MediaPlayer2.…
  std::string kimlik;        // its Identity ("Spotify", "Firefox"); empty when it gave none
  std::string durum;         // its PlaybackStatus; empty when it did not answer in time
  bool oynatabilir = false;  // its CanPlay
};

enum class MprisKomutu { duraklat, oynat };

// How a player took a command.
enum class KomutSonucu {
  kabul,       // it answered without error
  ret,         // it answered with an error (it cannot do this now)
  yok,         // the name has no owner any more: the player has gone
  zaman_asimi  // no answer within CAGRI_SINIRI_MS
};

// The players on the session bus. Calls never start a bus service.
class MprisKatmani {
 public:
  virtual ~MprisKatmani() = default;
  // Every org.mpris.MediaPlayer2.* name with its properties, sorted by name. Throws MedyaYok when
  // the bus does not answer.
  virtual std::vector<MprisOyuncu> oyuncular() = 0;
  // Sends Pause or Play to the player `ad`. Throws MedyaYok when the bus does not answer.
  virtual KomutSonucu komut(const std::string& ad, MprisKomutu k) = 0;
};

// One stream that plays into the sound server (a sink input).
struct SesAkisi {
  std::uint32_t sira = 0;  // its index on the server
  std::string ikili;       // application.process.binary; may be empty
  std::string uygulama;    // application.name; may be empty
  bool sessiz = false;
  bool durdurulmus = false;  // corked: the application holds the stream without playing
};

// The sound server: the default sink's level and mute, and the streams. Every operation throws a
// std::runtime_error with the reason when the server cannot be reached or refuses.
class SesSunucusu {
 public:
  virtual ~SesSunucusu() = default;
  // The default sink's level, the loudest channel as a fraction of the normal volume, clamped to
  // 0..1.
  virtual double seviye() = 0;
  // Sets the default sink's level, keeping the balance between its channels.
  virtual void seviye_ayarla(double seviye) = 0;
  virtual bool sessiz() = 0;
  virtual void sessiz_ayarla(bool sessiz) = 0;
  virtual std::vector<SesAkisi> akislar() = 0;
  virtual void akis_sessiz_ayarla(std::uint32_t sira, bool sessiz) = 0;
};

// The real layers of this system. The player layer is absent when the session bus does not answer
// (no address, no socket, no answer within CAGRI_SINIRI_MS); the sound-server layer connects at
// its first call and again after the server went away.
std::unique_ptr<MprisKatmani> mpris_baglan();
std::unique_ptr<SesSunucusu> pulse_olustur();

// `metin` contains "spotify" in any letter case.
bool spotify_mi(std::string_view metin);
// The display name of a player: its Identity, or else the part of its bus name after the prefix
// up to the first dot ("org.mpris.MediaPlayer2.vlc.instance7" gives "vlc").
std::string oynatici_adi(const MprisOyuncu& o);

class LinuxArka : public Arka {
 public:
  // `ses` may be null: the master volume then fails with an error and nothing is muted per
  // application.
  LinuxArka(std::unique_ptr<MprisKatmani> mpris, std::unique_ptr<SesSunucusu> ses);

  std::string_view ad() const noexcept override { return "linux"; }
  // MPRIS lists every player that reports its playback, browsers included.
  bool kapsamli() const noexcept override { return true; }

  // The playing players (Spotify-only: those whose bus name contains "spotify"). In Spotify-only
  // mode, when no Spotify player is on the bus but a Spotify stream plays, raises MedyaYok: that
  // Spotify cannot be paused, and the controller falls back to muting its stream.
  std::vector<Oynatici> calanlar(bool sadece_spotify) override;
  // True when the player accepted the command; a player that has gone or does not answer in time
  // raises an error.
  bool duraklat(const Oynatici& o) override;
  bool oynat(const Oynatici& o) override;
  std::optional<bool> caliyor_mu(bool sadece_spotify) override;
  // Plays the player last seen playing if it is still there, else the first that can play (in
  // Spotify-only mode only Spotify); never starts an application.
  bool herhangi_oynat(bool sadece_spotify) override;
  // Spotify-only: mutes Spotify's streams that are not muted yet and answers those; otherwise
  // absent.
  std::optional<std::vector<Tutamac>> uygulama_sustur(bool sadece_spotify) override;
  void uygulama_ac(const Tutamac& tutamac) override;
  std::optional<double> ses_al() override;
  void ses_ayarla(double seviye) override;
  bool sessiz_mi() override;
  void sessiz_ayarla(bool sessiz) override;

 private:
  SesSunucusu& _sunucu();
  std::vector<MprisOyuncu> _oyuncular(bool sadece_spotify);
  bool _komut(const std::string& ad, MprisKomutu k);
  // A Spotify stream plays while `oyuncular` (already filtered to Spotify) is empty.
  bool _gizli_spotify(const std::vector<MprisOyuncu>& oyuncular);

  // Owned by the scheduler thread, like everything a backend holds.
  const std::unique_ptr<MprisKatmani> _mpris;
  const std::unique_ptr<SesSunucusu> _ses;
  std::string _son_calan;  // bus name of the player last seen playing or started
};

}  // namespace telvaru::medya
