// Start at login: one per-user entry in the system's own start-up mechanism, a value under the
// user's Run key on Windows, a launch agent property list on macOS or an XDG autostart desktop
// entry on Linux and other freedesktop.org desktops. Elsewhere the feature is absent and every
// operation is harmless. Every operation has a form that takes the system, the
// home folder, the executable path and the registry layer from an `OtomatikOrtam`, so each half
// also runs in tests on any system; the plain forms use the running system's own.
#pragma once

#include "telvaru/ortak/json.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru {

inline constexpr std::string_view DEGER_ADI = "Telvaru";
inline constexpr std::string_view ETIKET = "com.telvaru.masaustu";
inline constexpr std::string_view GIZLI = "--gizli";
// The Run key under HKEY_CURRENT_USER.
inline constexpr std::string_view RUN_ANAHTARI =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

inline constexpr std::string_view MASAUSTU_DOSYASI = "telvaru.desktop";

// xdg: a desktop that follows the freedesktop.org conventions (Linux, the BSDs).
enum class Sistem { windows, mac, xdg, diger };

// String values under the user's Run key (HKEY_CURRENT_USER). Texts are UTF-8. The real layer
// lives in otomatik_ortami_win.cpp; other systems have none.
class KayitDefteri {
 public:
  virtual ~KayitDefteri() = default;
  // The data of the value `ad`, absent on any operating-system error (key or value missing,
  // access refused, not a text).
  virtual std::optional<std::string> oku(std::string_view ad) = 0;
  // Sets the value `ad` as REG_SZ. Throws std::system_error when the key cannot be opened for
  // writing or the value cannot be set.
  virtual void yaz(std::string_view ad, std::string_view deger) = 0;
  // Deletes the value `ad`; a missing value is not an error. Throws std::system_error otherwise.
  virtual void sil(std::string_view ad) = 0;
};

// Where the start-at-login entry lives and what it starts.
struct OtomatikOrtam {
  Sistem sistem = Sistem::diger;
  std::filesystem::path ev;               // the user's home folder (macOS)
  std::string program;                    // full path of the running executable, UTF-8
  KayitDefteri* kayit_defteri = nullptr;  // the registry layer (Windows), not owned
  std::filesystem::path xdg_ayar;         // $XDG_CONFIG_HOME (xdg); empty means `ev`/.config
};

// The running system's own: its kind, the home folder, the executable's full path (found through
// the system: /proc/self/exe, _NSGetExecutablePath, GetModuleFileNameW) and, on Windows, the
// real registry layer.
OtomatikOrtam gercek_ortam();
// The registry layer of the running system, or null where there is none.
KayitDefteri* gercek_kayit_defteri();

// True on Windows, macOS and freedesktop.org desktops.
bool destekleniyor(const OtomatikOrtam& o);
bool destekleniyor();

// Whether the entry exists: Windows, the value can be read; macOS, the agent file parses as a
// property list (a dictionary); xdg, the desktop entry has its group and the user has not turned
// it off (Hidden=true or X-GNOME-Autostart-enabled=false). The content is not compared with the
// start command.
bool acik_mi(const OtomatikOrtam& o);
bool acik_mi();

// Creates or overwrites the entry (`acik`), or removes it; a missing entry is removed silently.
// Operating-system errors reach the caller as std::system_error (std::filesystem::filesystem_error
// for the file steps on macOS). Nothing on other systems.
void ayarla(const OtomatikOrtam& o, bool acik);
void ayarla(bool acik);

// When `acik` is true on a supported system, rewrites the entry if it differs from the current
// start command (or is missing or unreadable); otherwise does nothing. Errors as for `ayarla`.
void esitle(const OtomatikOrtam& o, bool acik);
void esitle(bool acik);

// The start command: the executable's full path, then "--gizli".
std::vector<std::string> baslatma_komutu(const OtomatikOrtam& o);
std::vector<std::string> baslatma_komutu();

// ~/Library/LaunchAgents/com.telvaru.masaustu.plist under the home folder.
std::filesystem::path plist_yolu(const OtomatikOrtam& o);
std::filesystem::path plist_yolu();

// The launch agent's dictionary: Label, LimitLoadToSessionType, ProcessType, ProgramArguments,
// RunAtLoad.
Json plist_icerik(const OtomatikOrtam& o);
Json plist_icerik();

// $XDG_CONFIG_HOME/autostart/telvaru.desktop (~/.config/autostart/ when it is not set).
std::filesystem::path masaustu_yolu(const OtomatikOrtam& o);
std::filesystem::path masaustu_yolu();

// The autostart desktop entry's text: Type, Name, Exec, Terminal, Hidden=false and
// X-GNOME-Autostart-enabled=true in the group [Desktop Entry].
std::string masaustu_icerik(const OtomatikOrtam& o);

// The Exec value of the desktop entry: the executable's path quoted and escaped as desktop
// entries require, a blank, --gizli.
std::string xdg_exec(const OtomatikOrtam& o);
// The keys and values of the entry's [Desktop Entry] group, absent when the file is missing,
// unreadable or has no such group.
std::optional<std::map<std::string, std::string>> xdg_oku(const OtomatikOrtam& o);
void xdg_ayarla(const OtomatikOrtam& o, bool acik);

// The Windows command line: the quoted executable path, a blank, --gizli.
std::string win_komutu(const OtomatikOrtam& o);
// The stored Run value, absent on any error.
std::optional<std::string> win_oku(const OtomatikOrtam& o);
void win_ayarla(const OtomatikOrtam& o, bool acik);
// The agent file's content when it is a valid property list whose top level is a dictionary.
std::optional<Json> mac_oku(const OtomatikOrtam& o);
void mac_ayarla(const OtomatikOrtam& o, bool acik);

}  // namespace telvaru
