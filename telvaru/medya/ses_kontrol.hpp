// The sound controller SesKontrol: turns the media backend's primitive operations into the pause
// window around a prayer time (pause what plays or turn the master volume down, keep it so while
// the window lasts, undo exactly that at its end) and the steps of the daily volume program.
// The master volume it holds down is mirrored at once into `kayitli_ses` of the state store, so a
// volume left down by a crash is restored at the next start (kurtar).
//
// Threads: the controller has no lock of its own. The core builds it before the scheduler thread
// starts; from then on only the scheduler thread calls it and reads its fields, and every call
// into the backend goes out from that thread (the one exception is the backend's izin_sorunu).
#pragma once

#include "telvaru/medya/temel.hpp"
#include "telvaru/temel/dosyalar.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru::medya {

// The master volume as it was before the controller lowered it.
struct AnaSes {
  std::optional<double> seviye;  // 0..1, absent when it could not be read
  bool sessiz = false;

  bool operator==(const AnaSes&) const = default;
};

// Writes one line to the activity log; never fails.
using KayitFonksiyonu = std::function<void(const std::string&)>;

// How a step of the volume program is applied.
struct ProgramSecenekleri {
  bool onceden_kapali = false;  // the step applied before this one was a closing
  bool baslat = false;          // the settings allow starting the music after a closing
  bool sadece_spotify = false;  // only Spotify is paused and started
};

class SesKontrol {
 public:
  // `arka` is owned by the controller (a null pointer gives the null backend). `durum` is the state
  // store; only its key "kayitli_ses" is read and written. `uyu` is passed to every fade.
  SesKontrol(std::unique_ptr<Arka> arka, Depo& durum, KayitFonksiyonu log, Uyku uyu = gercek_uyku);
  SesKontrol(const SesKontrol&) = delete;
  SesKontrol& operator=(const SesKontrol&) = delete;

  // Restores a master volume that an earlier run left down (state key "kayitli_ses"), once, at
  // the start of the scheduler thread. Does nothing while a window is open.
  void kurtar();

  // Opens a pause window: `mod` "kis" lowers the master volume; any other mode pauses what plays,
  // falling back to muting Spotify (Spotify-only) or lowering the master volume.
  void ezan_basla(std::string_view mod, bool sadece_spotify, double fade);
  // Keeps the open window in force: pauses again what was restarted, re-mutes; never fades.
  void zorla(bool sadece_spotify);
  // Ends the window: resumes what it paused, unmutes the sessions it muted, restores the master
  // volume; then the controller is idle again.
  void ezan_bitti(double fade);

  // Applies a step of the volume program (`yuzde` percent; 0 or less is a closing that pauses
  // the music). Returns true if it started music (first non-zero step after a closing, when
  // `baslat` is set and nothing plays).
  bool program_uygula(int yuzde, const ProgramSecenekleri& secenekler);
  // Checks a start that program_uygula reported; tries to start again if nothing plays.
  // Returns true if music plays.
  bool baslamayi_dogrula(bool sadece_spotify);

  // Fields that the scheduler and the status record read (scheduler thread only).
  bool aktif() const { return _mod.has_value(); }
  const std::optional<std::string>& mod() const { return _mod; }
  // Sources paused in the current window, in the order of their first pause, one per anahtar.
  const std::vector<Oynatici>& duraklatilan() const { return _duraklatilan; }
  // Audio-session handles muted in the current window; a handle may appear more than once.
  const std::vector<Tutamac>& susturulan() const { return _susturulan; }
  // Present exactly while the controller holds the master volume down.
  const std::optional<AnaSes>& ana_ses() const { return _ana_ses; }
  // Sources paused (or taken over) at the last closing; the first candidates for a restart.
  const std::vector<Oynatici>& kapanista_duraklatilan() const { return _kapanista_duraklatilan; }
  Arka& arka() { return *_arka; }
  const Arka& arka() const { return *_arka; }
  Depo& durum() { return _durum; }

 private:
  void _hata(const std::string& mesaj);
  void _ana_ses_kaydet();
  std::optional<int> _medya_duraklat(bool sadece_spotify);
  void _ana_ses_kis(double fade);
  void _yedek(bool sadece_spotify, double fade);
  void _ana_ses_geri(double fade);
  void _kapanis_duraklat(bool sadece_spotify);
  bool _muzik_baslat(bool sadece_spotify);

  std::unique_ptr<Arka> _arka;
  Depo& _durum;
  KayitFonksiyonu _log;
  Uyku _uyu;

  std::optional<std::string> _mod;
  std::vector<Oynatici> _duraklatilan;
  std::vector<Tutamac> _susturulan;
  std::optional<AnaSes> _ana_ses;
  std::vector<Oynatici> _kapanista_duraklatilan;
  std::optional<std::string> _son_hata;  // last message written by _hata
};

}  // namespace telvaru::medya
