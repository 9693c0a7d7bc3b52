// The Linux tray icon's life: its thread "tepsi" with its own GLib loop, the connection to the
// session bus, the registration with the StatusNotifierWatcher (whenever a watcher comes, for the
// whole session: a panel that starts late, or again), notices through
// org.freedesktop.Notifications, and the removal from any thread. Also the factory `tepsi_olustur`
// of Linux.
#include "telvaru/masaustu/tepsi/tepsi_sni.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <utility>

#include "telvaru/masaustu/tepsi/durum_sni.hpp"
#include "telvaru/masaustu/tepsi/png_cozucu.hpp"
#include "telvaru/platform/kullanici_klasorleri.hpp"

namespace telvaru {

namespace sni {

namespace {

// `kur` waits this long at most for its answer: connect, take the name, register, find a host
// (which may come a moment after the watcher at the start of a session). The watching goes on
// after the answer, for the whole session.
constexpr guint KURULUM_SURESI_MS = 3000;
// A call's answer is taken whenever it comes: a busy panel or machine may answer the registration
// after `kur`'s deadline, and the icon is there all the same (`sonradan_kuruldu`). Dropping such a
// late answer as a time-out would leave the session without an icon for good. The removal cancels
// what is still on its way.
constexpr int CAGRI_SURESI_MS = G_MAXINT;
// After the loop has ended, answers still on their way are waited for this long at most.
constexpr auto BOSALTMA_SURESI = std::chrono::seconds(2);

// Gives `kur` its answer, once.
void karar(Durum& d, bool kuruldu) {
  if (d.karar_verildi) return;
  d.karar_verildi = true;
  if (d.sure) {
    g_source_destroy(d.sure);
    g_source_unref(d.sure);
    d.sure = nullptr;
  }
  d.sonuc.set_value(kuruldu);
}

// Takes everything off the bus. Idempotent; runs on the thread.
void sok(Durum& d) {
  karar(d, false);
  if (d.iptal) g_cancellable_cancel(d.iptal);
  if (!d.baglanti) return;
  if (d.izleyici_aboneligi) g_dbus_connection_signal_unsubscribe(d.baglanti, d.izleyici_aboneligi);
  if (d.ev_sahibi_aboneligi) {
    g_dbus_connection_signal_unsubscribe(d.baglanti, d.ev_sahibi_aboneligi);
  }
  d.izleyici_aboneligi = d.ev_sahibi_aboneligi = 0;
  nesneleri_sil(d);
  // Answers already given (the quit entry's, say) leave first. Closing gives up the item's name,
  // which tells the watcher that the item has gone.
  g_dbus_connection_flush_sync(d.baglanti, nullptr, nullptr);
  g_dbus_connection_close_sync(d.baglanti, nullptr, nullptr);
  g_object_unref(d.baglanti);
  d.baglanti = nullptr;
}

// Nothing can come of the icon in this session (no bus, our objects or our name refused): `kur`
// answers false and the thread ends.
void vazgec(Durum& d) {
  sok(d);
  g_main_loop_quit(d.dongu);
}

// The present watcher accepted the item and has a host: the icon is there. The first time it is,
// `kur` learns it, or, when `kur` has already answered false, the lifecycle through
// `sonradan_kuruldu`.
void gorundu(Durum& d) {
  if (d.kurulu || !d.kayitli || !d.ev_sahibi || d.bitiriliyor.load()) return;
  d.kurulu = true;
  if (!d.karar_verildi) return karar(d, true);
  if (!d.sonradan_kuruldu) return;
  try {
    d.sonradan_kuruldu();
  } catch (const std::exception& e) {
    std::cerr << "Tepsi simgesinin gelişi bildirilemedi: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "Tepsi simgesinin gelişi bildirilemedi.\n";
  }
}

// An asynchronous call whose answer comes to `geri` on this thread; counted until it does.
void cagir(Durum& d, const char* hedef, const char* yol, const char* arayuz, const char* yontem,
           GVariant* arg, const char* cevap, GAsyncReadyCallback geri) {
  ++d.bekleyen;
  g_dbus_connection_call(d.baglanti, hedef, yol, arayuz, yontem, arg,
                         cevap ? G_VARIANT_TYPE(cevap) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                         CAGRI_SURESI_MS, d.iptal, geri, &d);
}

// The answer of a call: the value, or nothing on an error or once the icon is being removed.
GVariant* cevap_al(Durum& d, GObject* kaynak, GAsyncResult* sonuc) {
  --d.bekleyen;
  GError* hata = nullptr;
  GVariant* deger = g_dbus_connection_call_finish(G_DBUS_CONNECTION(kaynak), sonuc, &hata);
  if (hata) g_error_free(hata);
  if (deger && (d.bitiriliyor.load() || !d.baglanti)) {
    g_variant_unref(deger);
    return nullptr;
  }
  return deger;
}

void ev_sahibi_var(GObject* kaynak, GAsyncResult* sonuc, gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  GVariant* deger = cevap_al(d, kaynak, sonuc);
  if (!deger) {
    // The watcher did not answer: `kur` does not wait for it any longer. Its host's signal or a
    // new watcher may still bring the icon.
    if (!d.bitiriliyor.load()) karar(d, false);
    return;
  }
  GVariant* ic = nullptr;
  g_variant_get(deger, "(v)", &ic);
  const bool var = g_variant_is_of_type(ic, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(ic);
  g_variant_unref(ic);
  g_variant_unref(deger);
  // Without a host yet, the watcher's signal brings one whenever it comes (and `kur` has its
  // answer from the deadline meanwhile).
  if (var) {
    d.ev_sahibi = true;
    gorundu(d);
  }
}

void kaydoldu(GObject* kaynak, GAsyncResult* sonuc, gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  GVariant* deger = cevap_al(d, kaynak, sonuc);
  if (!deger) {
    // Refused, or no watcher: `kur` answers false at once rather than wait; a watcher that comes
    // (or comes back) later is asked again.
    if (!d.bitiriliyor.load()) karar(d, false);
    return;
  }
  g_variant_unref(deger);
  d.kayitli = true;
  cagir(d, IZLEYICI, IZLEYICI_YOLU, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", IZLEYICI, "IsStatusNotifierHostRegistered"), "(v)", ev_sahibi_var);
}

void kaydol(Durum& d) {
  cagir(d, IZLEYICI, IZLEYICI_YOLU, IZLEYICI, "RegisterStatusNotifierItem",
        g_variant_new("(s)", d.servis_adi.c_str()), "()", kaydoldu);
}

void ad_alindi(GObject* kaynak, GAsyncResult* sonuc, gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  GVariant* deger = cevap_al(d, kaynak, sonuc);
  if (!deger) {
    if (!d.bitiriliyor.load()) vazgec(d);
    return;
  }
  guint32 yanit = 0;
  g_variant_get(deger, "(u)", &yanit);
  g_variant_unref(deger);
  if (yanit != 1) return vazgec(d);  // 1: we are the name's primary owner
  d.ad_bizde = true;
  kaydol(d);
}

// The watcher's name changed hands: the registration and the host went with the old watcher, and
// a new one (a panel that started late, or restarted) learns about the item.
void izleyici_degisti(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* arg, gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  const gchar* ad = nullptr;
  const gchar* yeni = nullptr;
  g_variant_get(arg, "(&s&s&s)", &ad, nullptr, &yeni);
  if (g_strcmp0(ad, IZLEYICI) != 0 || d.bitiriliyor.load()) return;
  d.kayitli = d.ev_sahibi = false;
  if (yeni && *yeni && d.ad_bizde) kaydol(d);
}

void ev_sahibi_geldi(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant*, gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  d.ev_sahibi = true;
  gorundu(d);
}

void baglandi(GObject*, GAsyncResult* sonuc, gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  --d.bekleyen;
  GError* hata = nullptr;
  GDBusConnection* baglanti = g_dbus_connection_new_for_address_finish(sonuc, &hata);
  if (!baglanti) {
    g_error_free(hata);
    if (!d.bitiriliyor.load()) vazgec(d);
    return;
  }
  if (d.bitiriliyor.load()) {
    g_dbus_connection_close_sync(baglanti, nullptr, nullptr);
    g_object_unref(baglanti);
    return;
  }
  d.baglanti = baglanti;
  g_dbus_connection_set_exit_on_close(baglanti, FALSE);
  if (!nesneleri_kaydet(d, &hata)) {
    std::cerr << "Tepsi simgesi kurulamadı: " << (hata ? hata->message : "") << '\n';
    if (hata) g_error_free(hata);
    return vazgec(d);
  }
  d.izleyici_aboneligi = g_dbus_connection_signal_subscribe(
      baglanti, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
      "/org/freedesktop/DBus", IZLEYICI, G_DBUS_SIGNAL_FLAGS_NONE, izleyici_degisti, &d, nullptr);
  d.ev_sahibi_aboneligi = g_dbus_connection_signal_subscribe(
      baglanti, IZLEYICI, IZLEYICI, "StatusNotifierHostRegistered", IZLEYICI_YOLU, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, ev_sahibi_geldi, &d, nullptr);
  static std::atomic<int> sira{0};
  d.servis_adi =
      "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++sira);
  cagir(d, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", d.servis_adi.c_str(), 4u /* do not queue */), "(u)", ad_alindi);
}

gboolean sure_doldu(gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  g_source_unref(d.sure);
  d.sure = nullptr;
  karar(d, false);
  return G_SOURCE_REMOVE;
}

gboolean kaldir_istendi(gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  sok(d);
  g_main_loop_quit(d.dongu);
  return G_SOURCE_REMOVE;
}

gboolean surdur(gpointer) { return G_SOURCE_CONTINUE; }

void calis(std::shared_ptr<Durum> d) {
  pthread_setname_np(pthread_self(), "tepsi");
  g_main_context_push_thread_default(d->baglam);
  d->dongu = g_main_loop_new(d->baglam, FALSE);
  d->iptal = g_cancellable_new();
  d->sure = g_timeout_source_new(KURULUM_SURESI_MS);
  g_source_set_callback(d->sure, sure_doldu, d.get(), nullptr);
  g_source_attach(d->sure, d->baglam);
  ++d->bekleyen;
  g_dbus_connection_new_for_address(
      d->adres.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, d->iptal, baglandi, d.get());
  g_main_loop_run(d->dongu);
  sok(*d);

  // Cancelled calls still deliver their answers here; take them before the context goes.
  GSource* tik = g_timeout_source_new(20);
  g_source_set_callback(tik, surdur, nullptr, nullptr);
  g_source_attach(tik, d->baglam);
  const auto son = std::chrono::steady_clock::now() + BOSALTMA_SURESI;
  while (d->bekleyen > 0 && std::chrono::steady_clock::now() < son) {
    g_main_context_iteration(d->baglam, TRUE);
  }
  g_source_destroy(tik);
  g_source_unref(tik);
  if (d->sure) {
    g_source_destroy(d->sure);
    g_source_unref(d->sure);
    d->sure = nullptr;
  }
  g_object_unref(d->iptal);
  d->iptal = nullptr;
  g_main_loop_unref(d->dongu);
  d->dongu = nullptr;
  g_main_context_pop_thread_default(d->baglam);
}

void bildirim_gitti(GObject* kaynak, GAsyncResult* sonuc, gpointer veri) {
  GVariant* deger = cevap_al(*static_cast<Durum*>(veri), kaynak, sonuc);
  if (deger) g_variant_unref(deger);
}

// Sends the notices waiting in the queue, on the thread.
gboolean bildirim_gonder(gpointer veri) {
  auto& d = *static_cast<Durum*>(veri);
  std::vector<std::pair<std::string, std::string>> bekleyenler;
  {
    std::lock_guard kilit(d.bildirim_kilidi);
    bekleyenler.swap(d.bildirimler);
  }
  if (!d.kurulu || !d.baglanti || d.bitiriliyor.load()) return G_SOURCE_REMOVE;
  for (const auto& [baslik, metin] : bekleyenler) {
    cagir(d, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
          "org.freedesktop.Notifications", "Notify",
          g_variant_new("(susssasa{sv}i)", "Telvaru", 0u, "", baslik.c_str(), metin.c_str(),
                        nullptr, nullptr, -1),
          "(u)", bildirim_gitti);
  }
  return G_SOURCE_REMOVE;
}

void gonder(Durum& d, GSourceFunc is, gpointer veri, GDestroyNotify birak) {
  GSource* kaynak = g_idle_source_new();
  g_source_set_priority(kaynak, G_PRIORITY_HIGH);
  g_source_set_callback(kaynak, is, veri, birak);
  g_source_attach(kaynak, d.baglam);
  g_source_unref(kaynak);
}

}  // namespace

Durum::Durum(Tepsi::Islem goster_, Tepsi::Islem cikis_, Tepsi::Islem sonradan_kuruldu_,
             std::string adres_, std::vector<uint8_t> pixmap_, int32_t genislik_,
             int32_t yukseklik_)
    : goster(std::move(goster_)),
      cikis(std::move(cikis_)),
      sonradan_kuruldu(std::move(sonradan_kuruldu_)),
      adres(std::move(adres_)),
      pixmap(std::move(pixmap_)),
      genislik(genislik_),
      yukseklik(yukseklik_),
      baglam(g_main_context_new()) {}

Durum::~Durum() { g_main_context_unref(baglam); }

}  // namespace sni

std::optional<std::string> oturum_veri_yolu(const char* adres_degiskeni,
                                            const char* calisma_klasoru) {
  if (adres_degiskeni && *adres_degiskeni) return std::string(adres_degiskeni);
  if (!calisma_klasoru || !*calisma_klasoru) return std::nullopt;
  const auto soket = std::filesystem::path(calisma_klasoru) / "bus";
  std::error_code hata;
  if (!std::filesystem::is_socket(soket, hata)) return std::nullopt;
  gchar* kacisli = g_dbus_address_escape_value(soket.c_str());
  std::string adres = std::string("unix:path=") + kacisli;
  g_free(kacisli);
  return adres;
}

std::optional<std::string> oturum_veri_yolu() {
  return oturum_veri_yolu(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                          platform::xdg_calisma_klasoru().c_str());
}

SniTepsi::SniTepsi(Islem goster_, Islem cikis_, std::filesystem::path simge_yolu_,
                   std::optional<std::string> veri_yolu)
    : Tepsi(std::move(goster_), std::move(cikis_), std::move(simge_yolu_)),
      _veri_yolu(std::move(veri_yolu)) {}

SniTepsi::~SniTepsi() {
  kaldir();
  // Only left running when the removal came from the thread itself; it holds its own share of
  // the state, so it may finish on its own.
  if (_is.joinable()) {
    if (_is.get_id() == std::this_thread::get_id()) {
      _is.detach();
    } else {
      _is.join();
    }
  }
}

bool SniTepsi::kur() {
  if (!_veri_yolu) return false;
  {
    std::lock_guard kilit(_kilit);
    if (_kaldirildi) return false;
  }
  Goruntu simge;
  try {
    simge = png_oku(simge_yolu);
  } catch (const PngHatasi& e) {
    std::cerr << "Tepsi simgesi okunamadı: " << e.what() << '\n';
    return false;
  }
  std::shared_future<bool> sonuc;
  {
    std::lock_guard kilit(_kilit);
    if (_kaldirildi) return false;
    if (!_durum) {
      _durum = std::make_shared<sni::Durum>(
          goster, cikis, sonradan_kuruldu, *_veri_yolu, argb32_ag_sirasi(simge),
          static_cast<int32_t>(simge.genislik), static_cast<int32_t>(simge.yukseklik));
      _sonuc = _durum->sonuc.get_future().share();
      _is = std::thread(sni::calis, _durum);
    }
    sonuc = _sonuc;
  }
  return sonuc.get();
}

void SniTepsi::bildir(const std::string& baslik, const std::string& metin) {
  std::shared_ptr<sni::Durum> d;
  {
    std::lock_guard kilit(_kilit);
    d = _durum;
  }
  if (!d || d->bitiriliyor.load()) return;
  {
    std::lock_guard kilit(d->bildirim_kilidi);
    d->bildirimler.emplace_back(baslik, metin);
  }
  sni::gonder(*d, sni::bildirim_gonder, d.get(), nullptr);
}

void SniTepsi::kaldir() {
  std::shared_ptr<sni::Durum> d;
  std::thread is;
  {
    std::lock_guard kilit(_kilit);
    _kaldirildi = true;
    d = _durum;
    if (_is.joinable() && _is.get_id() != std::this_thread::get_id()) is = std::move(_is);
  }
  if (!d) return;
  if (!d->bitiriliyor.exchange(true)) sni::gonder(*d, sni::kaldir_istendi, d.get(), nullptr);
  if (is.joinable()) is.join();
}

std::unique_ptr<Tepsi> tepsi_olustur(Tepsi::Islem goster, Tepsi::Islem cikis,
                                     std::filesystem::path simge_yolu) {
  return std::make_unique<SniTepsi>(std::move(goster), std::move(cikis), std::move(simge_yolu),
                                    oturum_veri_yolu());
}

}  // namespace telvaru
