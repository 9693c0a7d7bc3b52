// Media backend interface: the modes, the media-source record, the error MedyaYok and Arka,
// which is both the interface that platform backends derive from and the complete null backend.
// Everything that decides when and what to pause lives in the sound controller (ses_kontrol).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru::medya {

inline constexpr std::string_view DURAKLAT = "duraklat";
inline constexpr std::string_view KIS = "kis";

// The two ways of silencing a pause window: pause what plays, or turn the master volume down.
enum class Mod { duraklat, kis };

// The stored text of a mode: DURAKLAT or KIS.
constexpr std::string_view mod_adi(Mod m) { return m == Mod::kis ? KIS : DURAKLAT; }

// Per-application media control is not available on this system.
class MedyaYok : public std::runtime_error {
 public:
  explicit MedyaYok(const std::string& metin = "medya denetimi yok") : std::runtime_error(metin) {}
};

// An opaque platform handle; copies of a record share it.
using Tutamac = std::shared_ptr<void>;

// One pausable media source. Two records with the same `anahtar` are the same source.
struct Oynatici {
  std::string anahtar;
  std::string ad;
  Tutamac tutamac;  // absent on macOS

  bool operator==(const Oynatici& o) const { return anahtar == o.anahtar; }
};

// Sleep of the calling thread, in seconds.
using Uyku = std::function<void(double)>;

// The real sleep of the calling thread.
void gercek_uyku(double saniye);

// The null backend, and the interface of every platform backend. All operations except
// is_parcacigi_basla and izin_sorunu may throw errors of any kind; the sound controller catches
// them. All calls come from the scheduler thread, except izin_sorunu (the status record's thread).
class Arka {
 public:
  virtual ~Arka() = default;

  Arka() = default;
  Arka(const Arka&) = delete;
  Arka& operator=(const Arka&) = delete;

  // Attributes, read without side effects and never failing.
  // Short name of the backend: "yok" for the null backend.
  virtual std::string_view ad() const noexcept { return "yok"; }
  // Whether calanlar sees every source that can play sound: when true, an empty answer proves that
  // nothing plays; when false it proves nothing.
  virtual bool kapsamli() const noexcept { return false; }
  // Steps per second of the default fade.
  virtual int fade_adim() const noexcept { return 10; }

  virtual void is_parcacigi_basla() {}
  virtual std::vector<Oynatici> calanlar(bool sadece_spotify);
  virtual bool duraklat(const Oynatici& o);
  virtual bool oynat(const Oynatici& o);
  virtual std::optional<bool> caliyor_mu(bool sadece_spotify);
  virtual bool herhangi_oynat(bool sadece_spotify);
  virtual std::optional<std::vector<Tutamac>> uygulama_sustur(bool sadece_spotify);
  virtual void uygulama_ac(const Tutamac& tutamac);
  virtual std::optional<double> ses_al();
  virtual void ses_ayarla(double seviye);
  virtual bool sessiz_mi();
  virtual void sessiz_ayarla(bool sessiz);
  // Moves the master volume from `bas` to `son` over `sure` seconds: fade_adim() steps a second
  // (at least one), each value clamped to 0..1, the last exactly `son`, each step followed by a
  // wait of sure/n with `uyu` (no wait when sure <= 0). An override keeps the same default `uyu`.
  virtual void kademeli(double bas, double son, double sure, const Uyku& uyu = gercek_uyku);
  virtual std::optional<std::string> izin_sorunu() { return std::nullopt; }
};

}  // namespace telvaru::medya
