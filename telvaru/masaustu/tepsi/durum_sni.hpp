// Internal to the Linux tray icon: the state shared by the icon object and its thread "tepsi",
// and the two D-Bus objects (the item and its menu) that the thread registers.
#pragma once

#include <gio/gio.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "telvaru/masaustu/tepsi/tepsi.hpp"

namespace telvaru::sni {

inline constexpr const char* IZLEYICI = "org.kde.StatusNotifierWatcher";
inline constexpr const char* IZLEYICI_YOLU = "/StatusNotifierWatcher";
inline constexpr const char* OGE_YOLU = "/StatusNotifierItem";
inline constexpr const char* MENU_YOLU = "/MenuBar";

struct Durum {
  Durum(Tepsi::Islem goster_, Tepsi::Islem cikis_, Tepsi::Islem sonradan_kuruldu_,
        std::string adres_, std::vector<uint8_t> pixmap_, int32_t genislik_, int32_t yukseklik_);
  ~Durum();
  Durum(const Durum&) = delete;
  Durum& operator=(const Durum&) = delete;

  // Set at construction, then only read.
  const Tepsi::Islem goster;
  const Tepsi::Islem cikis;
  const Tepsi::Islem sonradan_kuruldu;  // the icon came after `kur` had answered false
  const std::string adres;
  const std::vector<uint8_t> pixmap;  // ARGB32, network byte order
  const int32_t genislik;
  const int32_t yukseklik;
  GMainContext* const baglam;  // the thread's loop context; sources may be added from any thread

  std::promise<bool> sonuc;    // the answer of `kur`, given once by the thread
  std::mutex bildirim_kilidi;  // guards `bildirimler`, for a copy or a swap only
  std::vector<std::pair<std::string, std::string>> bildirimler;  // notices not yet sent
  std::atomic<bool> bitiriliyor{false};  // removal asked: no more actions, the loop ends

  // Owned by the thread "tepsi".
  GMainLoop* dongu = nullptr;
  GCancellable* iptal = nullptr;
  GDBusConnection* baglanti = nullptr;
  GDBusNodeInfo* arayuzler = nullptr;
  GSource* sure = nullptr;  // the deadline of the answer to `kur`
  guint oge_kaydi = 0;
  guint menu_kaydi = 0;
  guint izleyici_aboneligi = 0;
  guint ev_sahibi_aboneligi = 0;
  std::string servis_adi;
  bool ad_bizde = false;       // the item's bus name is ours: registering may begin
  bool kayitli = false;        // the present watcher accepted the item
  bool ev_sahibi = false;      // the present watcher has a tray host
  bool karar_verildi = false;  // `kur` has had its answer
  bool kurulu = false;  // a host shows the icon: `kur` answered true, or `sonradan_kuruldu` ran
  int bekleyen = 0;     // our asynchronous calls whose answers have not come back yet
};

// Registers the item and the menu objects on `d.baglanti`; false (with `hata` set) on failure.
bool nesneleri_kaydet(Durum& d, GError** hata);
// Unregisters what `nesneleri_kaydet` registered.
void nesneleri_sil(Durum& d);

}  // namespace telvaru::sni
