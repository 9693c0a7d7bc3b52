// The tray or menu-bar icon: the interface `Tepsi`, which is also the do-nothing icon of systems
// that have none, and the factory `tepsi_olustur` that gives the icon of this system. The icon
// carries a two-entry menu (show the window, quit) and a tooltip; the lifecycle installs it once
// the window loop runs and removes it in its one-time clean-up.
#pragma once

#include "telvaru/masaustu/ekran/ekran.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace telvaru {

// Menu labels (the quit label CIKIS is the window's too: masaustu/ekran/ekran.hpp).
inline constexpr std::string_view GOSTER = "Telvaru'nu göster";

class Tepsi {
 public:
  using Islem = std::function<void()>;

  Tepsi(Islem goster, Islem cikis, std::filesystem::path simge_yolu);
  virtual ~Tepsi() = default;
  Tepsi(const Tepsi&) = delete;
  Tepsi& operator=(const Tepsi&) = delete;

  // Installs the icon; true when it is there for the user to reach the program through. An icon
  // that is not there yet may still come later: it then calls `sonradan_kuruldu`.
  virtual bool kur();
  // A short notice from the icon, where the system's icon can show one: the notice when the
  // program goes on hidden, and the start of each pause window (which prayer, what was paused or
  // turned down, until when). Any thread; never blocks for long, failures are lost. Linux: a
  // desktop notification; Windows: the icon's balloon; macOS and others: nothing.
  virtual void bildir(const std::string& baslik, const std::string& metin);
  // Removes the icon; callable from any thread, also from one of the icon's own menu actions.
  virtual void kaldir();
  // The window was shown (true) or hidden (false): on macOS the Dock presence follows it.
  virtual void ekran_gorunur(bool gorunur);

  // The system is shutting down (macOS power-off announcement); set before `kur`.
  Islem sistem_kapaniyor;
  // The icon that `kur` could not install has come after all (a Linux panel that started after
  // the program); set before `kur`. Called at most once, on the icon's own thread, never after
  // `kaldir`. Icons that answer `kur` once and for all never call it.
  Islem sonradan_kuruldu;

 protected:
  const Islem goster;
  const Islem cikis;
  const std::filesystem::path simge_yolu;
};

// The icon of this system, built with the lifecycle's show and quit operations and the image.
std::unique_ptr<Tepsi> tepsi_olustur(Tepsi::Islem goster, Tepsi::Islem cikis,
                                     std::filesystem::path simge_yolu);

}  // namespace telvaru
