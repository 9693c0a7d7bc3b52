// The tray icon of the Linux desktop, without GTK: a StatusNotifierItem with its dbusmenu menu on
// the session bus (GDBus), registered with the desktop's org.kde.StatusNotifierWatcher whenever
// one is there. Its own GLib loop runs on the background thread "tepsi", where the menu's actions
// run too.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "telvaru/masaustu/tepsi/tepsi.hpp"

namespace telvaru {

namespace sni {
struct Durum;
}

// The session bus to talk to: `adres_degiskeni` (DBUS_SESSION_BUS_ADDRESS) when it is set, else
// the socket "bus" in `calisma_klasoru` (XDG_RUNTIME_DIR) when it exists; nothing otherwise. A bus
// is never started for the icon's sake.
std::optional<std::string> oturum_veri_yolu(const char* adres_degiskeni,
                                            const char* calisma_klasoru);
// The same, read from this process's environment.
std::optional<std::string> oturum_veri_yolu();

class SniTepsi : public Tepsi {
 public:
  // `veri_yolu` is the session bus address; without one `kur` answers false.
  SniTepsi(Islem goster, Islem cikis, std::filesystem::path simge_yolu,
           std::optional<std::string> veri_yolu);
  ~SniTepsi() override;

  // True once a tray host shows the icon: the watcher accepted it and a host is registered. False
  // at once without a bus or a watcher, and after a few seconds without a host. The icon then goes
  // on watching for a watcher and a host for the whole session and calls `sonradan_kuruldu` when
  // they come.
  bool kur() override;
  // A desktop notification (org.freedesktop.Notifications); sent without waiting, failures ignored.
  void bildir(const std::string& baslik, const std::string& metin) override;
  // Takes the icon off the bus and ends its thread; waits for the thread unless called on it.
  void kaldir() override;

 private:
  const std::optional<std::string> _veri_yolu;
  std::mutex _kilit;                   // guards the three fields below; never held while waiting
  bool _kaldirildi = false;            // after a removal nothing installs the icon again
  std::shared_ptr<sni::Durum> _durum;  // shared with the thread "tepsi", which owns its GLib part
  std::shared_future<bool> _sonuc;     // the answer of the first `kur`
  std::thread _is;
};

}  // namespace telvaru
