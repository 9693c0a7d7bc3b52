// The window toolkit as the lifecycle sees it: the screens, the one web-view window with its
// closing event, the window loop with its ready callback, the bridge offered to the page and the
// quit label that the window's and the tray's menus share.
// Exactly what the lifecycle needs and nothing more; each system gives its own toolkit (on Linux
// the window lives in its own process, see surec_takimi.hpp), and tests give a fake.
#pragma once

#include "telvaru/ortak/json.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru {

// The label of the quit entry in every menu of the program: the tray's and the macOS application
// menu's.
inline constexpr std::string_view CIKIS = "Telvaru'ndan çık";

struct Monitor {
  int genislik = 0;
  int yukseklik = 0;
};

// The page's call into the program: an operation's name and its positional arguments (a JSON
// array); nothing when the name is no operation. The bridge's api_cagir over one Api is one
// (kopru/arayuz_api.hpp).
using KopruCagrisi = std::function<std::optional<Json>(std::string_view, const Json&)>;

// What the window is created with.
struct EkranAyarlari {
  std::string baslik;
  std::filesystem::path sayfa;  // the local page shown in the window
  int genislik = 0;
  int yukseklik = 0;
  int en_az_genislik = 0;
  int en_az_yukseklik = 0;
  std::string arka_renk;  // "#RRGGBB"
  bool gizli = false;     // a hidden window stays hidden until `goster`
  bool metin_secimi = true;
  KopruCagrisi kopru;  // offered to the page; called on the toolkit's bridge threads
};

// What the window loop runs with.
struct DonguAyarlari {
  std::function<void()> hazir;  // called once, on another thread, after the loop has started
  bool gizli_mod = false;       // private mode: no storage kept between runs
  std::filesystem::path depo;   // the web view's storage folder
  bool hata_ayiklama = false;   // the web view's debug mode
  std::filesystem::path simge;  // the application and window icon
};

// The one window. Every operation may be called from any thread; each answers whether the
// toolkit took it (a failure is for the caller to ignore or act on).
class Ekran {
 public:
  virtual ~Ekran() = default;
  virtual bool goster() = 0;
  virtual bool onar() = 0;  // from the minimised state
  virtual bool gizle() = 0;
  virtual bool kucult() = 0;
  // Destroys the window; the loop then returns.
  virtual bool yok_et() = 0;
  // The closing event: the handler runs before the window closes; false cancels the close.
  virtual void kapanis_olayi(std::function<bool()> isleyici) = 0;
  // The system's own end of the window: the system shuts down, the user logs off or the task
  // manager ends the program. The handler runs on the window's thread before the window closes,
  // and that close then goes ahead whatever the closing event would answer. False where the
  // toolkit has no such notice (only the Windows window has one).
  virtual bool sistem_kapanisi_olayi(std::function<void()> isleyici) {
    (void)isleyici;
    return false;
  }
  // The system's request to end the program while it runs (macOS: the Dock's quit, the
  // application menu's ⌘Q). The handler runs on a thread of the toolkit's own, never the main
  // thread, and returns when the program may end; the system then ends it. False where the
  // toolkit has no such request (only the macOS window has one).
  virtual bool bitis_istegi_olayi(std::function<void()> isleyici) {
    (void)isleyici;
    return false;
  }
};

class EkranTakimi {
 public:
  virtual ~EkranTakimi() = default;
  // The screens; throws when they cannot be read.
  virtual std::vector<Monitor> monitorler() = 0;
  // Creates the window before the loop runs. Throws when it cannot.
  virtual std::shared_ptr<Ekran> olustur(EkranAyarlari ayarlar) = 0;
  // Runs the window loop on the calling (main) thread; returns when the window has been destroyed
  // or closed. Throws when the loop fails.
  virtual void calistir(DonguAyarlari ayarlar) = 0;
};

// This system's toolkit; `log` takes its lines for the activity log (any thread).
std::unique_ptr<EkranTakimi> ekran_takimi_olustur(std::function<void(std::string_view)> log);

}  // namespace telvaru
