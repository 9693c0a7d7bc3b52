// Schema of the settings record (ayarlar.json) and the state record (durum.json): the limits, the
// defaults, the loaders, the rule of the enabled prayers (by the prayer codes of vakit/vakitler)
// and the closed state of the volume program.
#pragma once

#include "telvaru/cekirdek/ses_programi.hpp"
#include "telvaru/medya/temel.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/dosyalar.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru {

inline constexpr int ONCE_MIN = 0;
inline constexpr int ONCE_MAX = 30;
inline constexpr int SONRA_MIN = 1;
inline constexpr int SONRA_MAX = 90;

// Fall-backs of the values that the scheduler reads, for a file whose value cannot be read.
inline constexpr int VARSAYILAN_ONCE_DK = 1;
inline constexpr int VARSAYILAN_SONRA_DK = 6;
inline constexpr int VARSAYILAN_FADE_SN = 3;
// The fade's length in seconds is held to this range: a hand-edited value cannot make a fade
// outlast the quit.
inline constexpr double FADE_MIN = 0;
inline constexpr double FADE_MAX = 60;

extern const Json VARSAYILAN_PROGRAM;
extern const Json VARSAYILAN_AYARLAR;
extern const Json VARSAYILAN_DURUM;

inline constexpr std::string_view AYARLAR_DOSYASI = "ayarlar.json";
inline constexpr std::string_view DURUM_DOSYASI = "durum.json";

// The two stores over their files in `klasor`; a failed write is reported to `bildir`.
Depo ayarlar_yukle(const VeriKlasoru& klasor, YazmaHatasiBildirimi bildir = nullptr);
Depo durum_yukle(const VeriKlasoru& klasor, YazmaHatasiBildirimi bildir = nullptr);
// The same in the folder that VeriKlasoru::bul finds.
Depo ayarlar_yukle();
Depo durum_yukle();

using KodKumesi = std::set<std::string, std::less<>>;

// The enabled prayer codes of a settings snapshot. A code missing from `vakitler` counts as
// enabled, except Imsak.
KodKumesi acik_kodlar(const Json& cfg);

// What the scheduler and the status record use of a settings snapshot, read once with one set of
// fall-backs, so that nothing further inside the core reads the settings by key.
struct AyarOzeti {
  std::string ilce_adi;                   // the district's name as stored, empty when not a text
  medya::Mod mod = medya::Mod::duraklat;  // "kis" exactly gives kis, anything else duraklat
  int once_dk = VARSAYILAN_ONCE_DK;       // clamped to ONCE_MIN..ONCE_MAX
  int sonra_dk = VARSAYILAN_SONRA_DK;     // clamped to SONRA_MIN..SONRA_MAX
  double fade_sn = VARSAYILAN_FADE_SN;    // a number clamped to FADE_MIN..FADE_MAX, else 3
  bool sadece_spotify = false;
  KodKumesi acik;             // the enabled prayers (acik_kodlar)
  std::vector<Adim> program;  // normalised by adimlar
  bool program_acik = false;
  bool program_baslat = false;
  bool bildirim = true;  // a notice at the start of each pause window; absent counts as on
};

// The record of a settings snapshot. Never throws: a missing or unreadable value (only a hand
// edit of the file can make one) takes its default.
AyarOzeti ayar_ozeti(const Json& cfg);

// Whether the program is in its closed state: `program_acik` of the settings snapshot and
// `program_kapali` of the state are both true.
bool kapali(const AyarOzeti& ayarlar, const Json& durum);
bool kapali(const AyarOzeti& ayarlar, const Depo& durum);

}  // namespace telvaru
