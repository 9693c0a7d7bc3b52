// The macOS media backend: Spotify and Music controlled by AppleScript through osascript, the
// master volume read and set by AppleScript, and the notice about a refused Automation consent.
// It only builds script texts and hands them to an injected runner, so it builds and is tested on
// every system; the real runners start /usr/bin/osascript and /usr/bin/pgrep as child processes.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <array>
#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace telvaru::medya {

// One controlled application: its process and AppleScript name, and its display name.
struct Uygulama {
  std::string_view ad;
  std::string_view gorunen_ad;
};

inline constexpr std::array<Uygulama, 2> UYGULAMALAR{{{"Spotify", "Spotify"}, {"Music", "Müzik"}}};
// errAEEventNotPermitted: the user has not allowed us to send Apple events to the application.
inline constexpr std::string_view IZIN_HATASI = "-1743";
// procNotFound and connectionInvalid: the application is not running, or went away.
inline constexpr std::array<std::string_view, 2> CALISMIYOR{"-600", "-609"};
// Default time-out of one script run, in seconds.
inline constexpr double ZAMAN_ASIMI = 45;
// Time-out of one process check, in seconds.
inline constexpr double PGREP_ZAMAN_ASIMI = 5;

inline constexpr std::string_view OSASCRIPT = "/usr/bin/osascript";
inline constexpr std::string_view PGREP = "/usr/bin/pgrep";

// A script run failed: the tool's error output, or why it could not be started or finished.
class OsaHatasi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs one script with a time-out in seconds and answers its output; raises OsaHatasi.
using BetikCalistirici = std::function<std::string(const std::string& betik, double zaman)>;
// Whether the application with this process name runs.
using CalismaDenetimi = std::function<bool(const std::string& uyg)>;

// The real script runner: `arac -e betik`, output and error output captured and trimmed, killed
// after `zaman` seconds.
std::string osa_calistir(const std::string& betik, double zaman = ZAMAN_ASIMI,
                         const std::string& arac = std::string(OSASCRIPT));
// The real running check: `arac -xq uyg` exits with 0. A tool that cannot be started or does not
// finish in time counts as "not running".
bool calisiyor(const std::string& uyg, const std::string& arac = std::string(PGREP),
               double zaman = PGREP_ZAMAN_ASIMI);

// `metin` as an AppleScript string literal, quotes included, with backslash, double quote and
// control characters escaped, so that no text can leave the literal.
std::string applescript_metni(std::string_view metin);

// The script that sends `komut` to `uyg` only if it runs (so the script never launches it) and
// otherwise returns the text `varsayilan`. The application name and the default are written as
// escaped literals; `komut` is a command of this program, never outside text.
std::string korumali_betik(std::string_view uyg, std::string_view komut,
                           std::string_view varsayilan = "");

// Runs the script that returns the expression `ifade` as text.
std::string osa_ifade(const BetikCalistirici& osa, std::string_view ifade);

class MacArka : public Arka {
 public:
  // Real runners unless others are given (tests).
  explicit MacArka(BetikCalistirici osa = nullptr, CalismaDenetimi calisiyor_mu = nullptr);

  std::string_view ad() const noexcept override { return "mac"; }
  bool kapsamli() const noexcept override { return false; }

  std::vector<Oynatici> calanlar(bool sadece_spotify) override;
  bool duraklat(const Oynatici& o) override;
  bool oynat(const Oynatici& o) override;
  std::optional<bool> caliyor_mu(bool sadece_spotify) override;
  bool herhangi_oynat(bool sadece_spotify) override;
  std::optional<double> ses_al() override;
  void ses_ayarla(double seviye) override;
  bool sessiz_mi() override;
  void sessiz_ayarla(bool sessiz) override;
  // The whole fade runs in one osascript process with its own delays; `uyu` is not used.
  void kademeli(double bas, double son, double sure, const Uyku& uyu = gercek_uyku) override;
  // Safe to call from any thread.
  std::optional<std::string> izin_sorunu() override;

  // Applications whose last command failed for lack of consent (a copy; any thread).
  std::set<std::string> izin_yok() const;

 private:
  // Spotify alone when Spotify-only, else both, in table order.
  std::span<const Uygulama> _uygulamalar(bool sadece_spotify) const;
  // Runs the guarded command; keeps izin_yok up to date; an application that is not running (or
  // went away) gives `varsayilan`.
  std::string _calistir(const std::string& uyg, std::string_view komut,
                        std::string_view varsayilan = "");
  // The player state: "playing", another state word, or "kapali".
  std::string _durum(const std::string& uyg);
  bool _komut(const Oynatici& o, std::string_view komut);

  // Set at construction, read-only afterwards.
  const BetikCalistirici _osa;
  const CalismaDenetimi _calisiyor;

  // Changed on the scheduler thread, read by the status record's thread: guarded by _kilit, which
  // is held only to copy or change the set.
  mutable std::mutex _kilit;
  std::set<std::string> _izin_yok;
};

}  // namespace telvaru::medya
