// The program's entry point and its desktop shell: the command line, the single-instance lock,
// starting the core, the one window with the page and the bridge, the tray icon once the window
// loop runs, and every way in which the program ends, all of which run the same one clean-up.
#pragma once

#include "telvaru/kopru/arayuz_api.hpp"
#include "telvaru/masaustu/ekran/ekran.hpp"
#include "telvaru/masaustu/ekran/ekran_varsayilanlari.hpp"
#include "telvaru/masaustu/tekil.hpp"
#include "telvaru/masaustu/tepsi/tepsi.hpp"
#include "telvaru/ortak/paket.hpp"
#include "telvaru/otomatik/otomatik.hpp"
#include "telvaru/platform/program_yeri.hpp"
#include "telvaru/temel/bir_kezlik.hpp"
#include "telvaru/temel/is_kuyrugu.hpp"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvaru {

inline constexpr std::string_view ZATEN_CALISIYOR = "Telvaru zaten çalışıyor.";
// The message when the lock's port is held by another program.
inline std::string port_kullanimda(int port) {
  return "Telvaru başlatılamadı: " + std::to_string(port) +
         " numaralı bağlantı noktası başka bir program tarafından kullanılıyor.";
}
inline constexpr std::string_view BILGI_BASLIGI = "Telvaru çalışmaya devam ediyor";
inline constexpr std::string_view BILGI_METNI =
    "Ezan vakitlerinde müzik yine duracak. Açmak için bildirim alanındaki hilal simgesini "
    "kullanın.";
// The same notice worded for the macOS menu bar (whose item shows no notices).
inline constexpr std::string_view BILGI_METNI_MAC =
    "Ezan vakitlerinde müzik yine duracak. Açmak için menü çubuğundaki hilal simgesini "
    "kullanın.";

// A short message for the user before any window exists (standard error on Linux, a dialog
// through osascript on macOS, waited for at most MESAJ_ZAMAN_ASIMI seconds).
void mesaj_goster(std::string_view metin);
inline constexpr double MESAJ_ZAMAN_ASIMI = 60;
// The AppleScript command of the macOS dialog: `metin` as an escaped literal, one "Tamam" button.
std::string mesaj_betigi(std::string_view metin);

// The program: hidden start when one argument is exactly "--gizli". Builds the real shell with
// this system's window toolkit and runs it; the result is the process's exit status.
int main(const std::vector<std::string>& argumanlar);

// What the shell takes from its surroundings; the defaults are the real ones (tests give fakes).
struct UygulamaOrtami {
  EkranTakimi* takim = nullptr;  // not owned; must outlive the shell
  std::function<std::unique_ptr<Tepsi>(Tepsi::Islem, Tepsi::Islem, std::filesystem::path)>
      tepsi_olustur = telvaru::tepsi_olustur;
  int kilit_portu = KILIT_PORT;
  OtomatikOrtam otomatik = gercek_ortam();
  std::function<void(std::string_view)> mesaj = mesaj_goster;
  // Ends the process at once with status 0 (when destroying the window fails during a quit).
  std::function<void()> hemen_bitir = [] { std::_Exit(0); };
  std::function<std::filesystem::path(std::initializer_list<std::string_view>)> kaynak =
      platform::kaynak_yolu;
  bool mac = PLATFORM == "mac";          // the macOS form of the icon steps (menu-bar image, Dock)
  bool windows = PLATFORM == "windows";  // the shutdown close hook of the Windows window
};

class Uygulama final : public Kabuk {
 public:
  // Builds the core (or takes the one given); starts nothing.
  Uygulama(bool gizli, UygulamaOrtami ortam, std::unique_ptr<Cekirdek> cekirdek = nullptr);
  // Waits for a clean-up in progress on another thread and for the close button's hides.
  ~Uygulama() override;
  Uygulama(const Uygulama&) = delete;
  Uygulama& operator=(const Uygulama&) = delete;

  // The whole run on the main thread; 0 (also for a later copy that handed over to the running
  // one), 1 when the lock's port is held by another program, or a failure of the loop goes on to
  // the caller.
  int calistir();
  void goster();
  void gizle() override;
  void cikis() override;
  Cekirdek& cekirdek() override { return *_cekirdek; }

  bool kapaniyor();
  void sistem_kapaniyor();
  // The system asks to end the program (macOS: the Dock's quit, the application menu's ⌘Q): the
  // one clean-up, returning only when it is done, whoever began it; the system then ends the
  // program. Never on the toolkit's main thread.
  void bitis_istendi();
  void temizle();
  void gui_hazir();
  // The icon that was not there at the GUI-ready step has come (on the icon's thread): from now
  // on the close button hides the window to it instead of minimising.
  void tepsi_geldi();
  void windows_kapanis_kancasi();
  std::pair<int, int> ekran_boyutu();

  const bool gizli;
  std::atomic<bool> cikiliyor{false};
  std::atomic<bool> tepsi_var{false};  // the icon is there; once true, never false again
  // The window is on screen: shown by the start or by `goster`, until `gizle` hides or minimises
  // it. A test window started from the page while it is on screen gets no notice.
  std::atomic<bool> ekran_gorunur{false};

  // The window and the icon, as copies taken under a short lock (any thread).
  std::shared_ptr<Ekran> ekran() const;
  Tepsi* tepsi() const;

 private:
  UygulamaOrtami _ortam;
  std::unique_ptr<Cekirdek> _cekirdek;
  std::unique_ptr<Api> _api;  // built and read on the main thread only

  mutable std::mutex _nesne_kilidi;
  std::shared_ptr<Ekran> _ekran;  // guarded by _nesne_kilidi; set by calistir
  std::unique_ptr<Tepsi> _tepsi;  // guarded by _nesne_kilidi; set by gui_hazir

  BirKezlik _temizlik;  // the one clean-up (temizle)

  // The close button's hides, one after another on one thread of their own (the close event
  // must answer at once); joined by the destructor.
  IsKuyrugu _gizleyici;
};

}  // namespace telvaru
