// The web view inside the Windows window: finds the installed WebView2 runtime, creates its
// environment and controller for the window when it is shown and closes them when it is hidden
// (the browser processes then end), and carries the page's bridge messages. When the runtime
// reports that the page's browser or render process failed, it counts the failure and tells the
// window, which makes the view anew or gives up until the next show. Everything here runs on the
// window's thread.
#pragma once

#include "telvaru/masaustu/ekran/sayfa_cokmesi.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace telvaru::webview {

struct WebViewAyarlari {
  HWND ekran = nullptr;
  std::filesystem::path sayfa;  // the page file
  std::string kopru_betigi;     // the script injected at document creation
  std::filesystem::path depo;   // the user data folder
  bool hata_ayiklama = false;   // developer tools and the context menu
  std::function<void(std::string_view)> log;
  std::function<void(std::string)> ileti;  // a text the page posted
  std::function<void()> acilamadi;         // the runtime is missing or could not start
  // The page's process failed (already logged): called inside the runtime's event, so the window
  // answers later, from its own loop, with `kapat` and then `ac` or its text in place of the page.
  std::function<void(CokmeKarari)> coktu;
};

class Gorunum {
 public:
  explicit Gorunum(WebViewAyarlari ayarlar);
  ~Gorunum();
  Gorunum(const Gorunum&) = delete;
  Gorunum& operator=(const Gorunum&) = delete;

  // Whether a runtime (or a loader beside the program) was found.
  bool calisma_ortami_var() const;
  // Creates the environment and the controller unless they exist or are on their way.
  void ac();
  // Closes the controller and lets the environment go.
  void kapat();
  // Fits the view to the window's client area.
  void boyutla();
  // The window was minimised (true) or restored: the view's memory target follows, low while
  // minimised. (A hidden window has no view: `kapat` ends its browser processes.)
  void kucultuldu(bool kucuk);
  // Sends a JSON text to the page's message listener; dropped while no page is there.
  void gonder(const std::string& json);

 private:
  struct Ic;
  std::shared_ptr<Ic> _ic;  // shared with the pending callbacks, which hold it weakly
};

}  // namespace telvaru::webview
