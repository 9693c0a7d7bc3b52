// The bridge object that the window's page calls (and the console serves over standard input and
// output). Every public operation answers a JSON object and runs inside one error wrapper that logs
// the failure and gives a fixed answer, so no failure ever leaves the bridge.
#pragma once

#include "telvaru/ortak/json.hpp"
#include "telvaru/otomatik/otomatik.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace telvaru {

class Cekirdek;

// The shell as the bridge sees it. The desktop window's shell and the headless console both
// implement it, so the same bridge serves either.
class Kabuk {
 public:
  virtual ~Kabuk() = default;
  // The core that the shell built and owns; it outlives the bridge.
  virtual Cekirdek& cekirdek() = 0;
  // Hides the window (the console has none).
  virtual void gizle() = 0;
  // Quits the program: runs the one clean-up (the core stops) and ends the run.
  virtual void cikis() = 0;
};

// Start at login as the bridge uses it: whether the system has it, whether the entry exists, and
// writing or removing it (`ayarla` throws std::system_error when that fails). Given to the bridge,
// so that it runs without touching the real entry; an empty function counts as "not supported".
struct OtomatikBaslatma {
  std::function<bool()> destekleniyor;
  std::function<bool()> acik_mi;
  std::function<void(bool)> ayarla;
};
// The entry that `ortam` describes (otomatik/otomatik.hpp).
OtomatikBaslatma otomatik_baslatma(OtomatikOrtam ortam);

// The macOS System Settings address of the Automation list under Privacy & Security.
inline constexpr std::string_view OTOMASYON_ADRESI =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";

inline constexpr std::string_view BEKLENMEYEN_HATA =
    "Beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.";
inline constexpr std::string_view IL_LISTESI_ALINAMADI =
    "İl listesi alınamadı. İnternet bağlantısını kontrol edin.";
inline constexpr std::string_view ILCE_LISTESI_ALINAMADI =
    "İlçe listesi alınamadı. İnternet bağlantısını kontrol edin.";
inline constexpr std::string_view AYARLAR_KAYDEDILEMEDI = "Ayarlar kaydedilemedi.";
inline constexpr std::string_view KAYDEDILDI = "Kaydedildi.";
inline constexpr std::string_view KAYDEDILDI_INDIRILIYOR = "Kaydedildi, vakitler indiriliyor…";

// The bridge. It holds nothing but its references and has no lock of its own: calls may arrive
// on several threads at once and rely on the core's locked stores, its locked log and the
// scheduler's command queue. Every public member is an operation of the page; everything else
// begins with an underscore.
class Api {
 public:
  // Construction takes the shell and reads its core from it. `otomatik` is the start-at-login
  // entry (the running system's own unless a test gives another).
  explicit Api(Kabuk& u, OtomatikBaslatma otomatik = otomatik_baslatma(gercek_ortam()));

  Json baslangic();
  Json durum();
  Json iller();
  Json ilceler(const Json& il_id);
  Json ayarlar();
  Json ayarlar_kaydet(const Json& veri);
  Json program_kaydet(const Json& adimlar, const Json& acik, const Json& baslat);
  Json test();
  Json devam();
  Json otomasyon_ac();
  Json gizle();
  Json cikis();
  // The month's table: the chosen district's stored days from today on (Cekirdek::aylik).
  Json aylik();

  // The error wrapper: runs `is` and returns its answer; any failure is logged as
  // "Arayüz hatası ({islem}): {hata}" and answered with `ok` false and BEKLENMEYEN_HATA.
  Json _guvenli(std::string_view islem, const std::function<Json()>& is);

 private:
  Kabuk& _u;
  Cekirdek& _c;
  const OtomatikBaslatma _otomatik;

  bool _otomatik_destek() const;  // false when `_otomatik` gives no answer
};

// The bridge's operations for clients other than the page (the console): they are not members of
// Api, so the page cannot reach them.
// The operations' names, in the order in which the bridge declares them.
const std::array<std::string_view, 13>& api_islemleri();

// Calls the operation named `islem` with the positional arguments `argumanlar` (a JSON array)
// inside the error wrapper; a wrong number of arguments is a failure that the wrapper answers.
// Nothing when `islem` names no operation.
std::optional<Json> api_cagir(Api& api, std::string_view islem, const Json& argumanlar);

}  // namespace telvaru
