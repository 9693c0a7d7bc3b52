// MPRIS players over the session bus through GDBus (gio). A private connection of our own (so a
// bus that goes away never ends the program), asynchronous calls on a main context of our own
// that the calling thread runs until every answer came or CAGRI_SINIRI_MS passed, and every call
// flagged never to start a bus service.
#include "telvaru/medya/linux.hpp"
#include "telvaru/platform/kullanici_klasorleri.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace telvaru::medya {

namespace {

constexpr const char* OYUNCU_ARAYUZU = "org.mpris.MediaPlayer2.Player";
constexpr const char* KOK_ARAYUZU = "org.mpris.MediaPlayer2";
constexpr const char* NESNE_YOLU = "/org/mpris/MediaPlayer2";

// One asynchronous call in flight; its callback fills it.
struct Bekleyen {
  GVariant* sonuc = nullptr;
  GError* hata = nullptr;
  GObject* nesne = nullptr;  // the connection, for the connecting call
  bool bitti = false;

  Bekleyen() = default;
  Bekleyen(const Bekleyen&) = delete;
  Bekleyen& operator=(const Bekleyen&) = delete;
  ~Bekleyen() {
    if (sonuc) g_variant_unref(sonuc);
    if (hata) g_error_free(hata);
    if (nesne) g_object_unref(nesne);
  }
};

void cagri_bitti(GObject* kaynak, GAsyncResult* sonuc, gpointer veri) {
  auto* b = static_cast<Bekleyen*>(veri);
  b->sonuc = g_dbus_connection_call_finish(G_DBUS_CONNECTION(kaynak), sonuc, &b->hata);
  b->bitti = true;
}

void baglanti_bitti(GObject*, GAsyncResult* sonuc, gpointer veri) {
  auto* b = static_cast<Bekleyen*>(veri);
  b->nesne = G_OBJECT(g_dbus_connection_new_for_address_finish(sonuc, &b->hata));
  b->bitti = true;
}

gboolean sure_doldu(gpointer veri) {
  *static_cast<bool*>(veri) = true;
  return G_SOURCE_REMOVE;
}

// The session bus's address, never by starting a bus: the environment's, else the user's socket
// in the runtime folder; empty when there is neither.
std::string oturum_adresi() {
  const char* adres = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (adres && *adres) return adres;
  const auto calisma = platform::xdg_calisma_klasoru();
  if (calisma.empty()) return {};
  std::filesystem::path soket = calisma / "bus";
  std::error_code hata;
  if (!std::filesystem::is_socket(soket, hata)) return {};
  gchar* kacisli = g_dbus_address_escape_value(soket.c_str());
  std::string sonuc = std::string("unix:path=") + kacisli;
  g_free(kacisli);
  return sonuc;
}

class GdbusMpris : public MprisKatmani {
 public:
  explicit GdbusMpris(std::string adres)
      : _adres(std::move(adres)), _baglam(g_main_context_new()) {}
  ~GdbusMpris() override {
    if (_baglanti) g_object_unref(_baglanti);
    g_main_context_unref(_baglam);
  }
  GdbusMpris(const GdbusMpris&) = delete;
  GdbusMpris& operator=(const GdbusMpris&) = delete;

  // Connects (again, when the earlier connection closed); false when the bus does not answer.
  bool baglan() {
    if (_baglanti && !g_dbus_connection_is_closed(_baglanti)) return true;
    if (_baglanti) g_object_unref(std::exchange(_baglanti, nullptr));
    std::vector<Bekleyen> b(1);
    _calistir(b, [&](GCancellable* iptal) {
      g_dbus_connection_new_for_address(
          _adres.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, iptal, baglanti_bitti, &b[0]);
    });
    if (!b[0].nesne) return false;
    _baglanti = G_DBUS_CONNECTION(std::exchange(b[0].nesne, nullptr));
    g_dbus_connection_set_exit_on_close(_baglanti, FALSE);
    return true;
  }

  std::vector<MprisOyuncu> oyuncular() override {
    _hazirla();
    std::vector<Bekleyen> liste(1);
    _calistir(liste, [&](GCancellable* iptal) {
      _cagir("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
             nullptr, "(as)", iptal, &liste[0]);
    });
    if (!liste[0].sonuc) throw MedyaYok(_hata_metni(liste[0], "veri yolu yanıt vermedi"));

    std::vector<MprisOyuncu> sonuc;
    GVariantIter* adlar = nullptr;
    g_variant_get(liste[0].sonuc, "(as)", &adlar);
    const gchar* ad = nullptr;
    while (g_variant_iter_next(adlar, "&s", &ad)) {
      if (std::string_view(ad).substr(0, MPRIS_ONEKI.size()) == MPRIS_ONEKI) {
        sonuc.push_back(MprisOyuncu{ad, {}, {}, false});
      }
    }
    g_variant_iter_free(adlar);
    std::sort(sonuc.begin(), sonuc.end(),
              [](const MprisOyuncu& a, const MprisOyuncu& b) { return a.ad < b.ad; });

    // Two questions to every player at once: its player properties and its Identity.
    std::vector<Bekleyen> cevaplar(sonuc.size() * 2);
    _calistir(cevaplar, [&](GCancellable* iptal) {
      for (std::size_t i = 0; i < sonuc.size(); ++i) {
        const char* hedef = sonuc[i].ad.c_str();
        _cagir(hedef, NESNE_YOLU, "org.freedesktop.DBus.Properties", "GetAll",
               g_variant_new("(s)", OYUNCU_ARAYUZU), "(a{sv})", iptal, &cevaplar[2 * i]);
        _cagir(hedef, NESNE_YOLU, "org.freedesktop.DBus.Properties", "Get",
               g_variant_new("(ss)", KOK_ARAYUZU, "Identity"), "(v)", iptal, &cevaplar[2 * i + 1]);
      }
    });
    for (std::size_t i = 0; i < sonuc.size(); ++i) {
      if (GVariant* v = cevaplar[2 * i].sonuc) {
        GVariant* sozluk = g_variant_get_child_value(v, 0);
        const gchar* durum = nullptr;
        if (g_variant_lookup(sozluk, "PlaybackStatus", "&s", &durum)) sonuc[i].durum = durum;
        gboolean oynatabilir = FALSE;
        if (g_variant_lookup(sozluk, "CanPlay", "b", &oynatabilir)) {
          sonuc[i].oynatabilir = oynatabilir;
        }
        g_variant_unref(sozluk);
      }
      if (GVariant* v = cevaplar[2 * i + 1].sonuc) {
        GVariant* kutu = g_variant_get_child_value(v, 0);
        GVariant* ic = g_variant_get_variant(kutu);
        if (g_variant_is_of_type(ic, G_VARIANT_TYPE_STRING)) {
          sonuc[i].kimlik = g_variant_get_string(ic, nullptr);
        }
        g_variant_unref(ic);
        g_variant_unref(kutu);
      }
    }
    return sonuc;
  }

  KomutSonucu komut(const std::string& ad, MprisKomutu k) override {
    _hazirla();
    std::vector<Bekleyen> b(1);
    bool zaman_asimi = _calistir(b, [&](GCancellable* iptal) {
      _cagir(ad.c_str(), NESNE_YOLU, OYUNCU_ARAYUZU, k == MprisKomutu::duraklat ? "Pause" : "Play",
             nullptr, nullptr, iptal, &b[0]);
    });
    if (b[0].sonuc) return KomutSonucu::kabul;
    if (zaman_asimi || g_error_matches(b[0].hata, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
        g_error_matches(b[0].hata, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY)) {
      return KomutSonucu::zaman_asimi;
    }
    if (g_error_matches(b[0].hata, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(b[0].hata, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
      return KomutSonucu::yok;
    }
    if (g_error_matches(b[0].hata, G_IO_ERROR, G_IO_ERROR_CLOSED) ||
        (_baglanti && g_dbus_connection_is_closed(_baglanti))) {
      throw MedyaYok(_hata_metni(b[0], "veri yolu bağlantısı kapandı"));
    }
    return KomutSonucu::ret;
  }

 private:
  void _hazirla() {
    if (!baglan()) throw MedyaYok("oturum veri yoluna bağlanılamadı");
  }

  static std::string _hata_metni(const Bekleyen& b, const char* varsayilan) {
    return b.hata && b.hata->message ? b.hata->message : varsayilan;
  }

  void _cagir(const char* hedef, const char* yol, const char* arayuz, const char* yontem,
              GVariant* argumanlar, const char* cevap_turu, GCancellable* iptal, Bekleyen* b) {
    g_dbus_connection_call(_baglanti, hedef, yol, arayuz, yontem, argumanlar,
                           cevap_turu ? G_VARIANT_TYPE(cevap_turu) : nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, CAGRI_SINIRI_MS, iptal, cagri_bitti, b);
  }

  // Starts the calls with `baslat` on our own main context and runs that context until every call
  // ended; at CAGRI_SINIRI_MS the calls still open are cancelled (their callbacks still run, with
  // the cancellation, before this returns). True when the time ran out.
  template <typename Baslat>
  bool _calistir(std::vector<Bekleyen>& bekleyenler, Baslat baslat) {
    if (bekleyenler.empty()) return false;
    g_main_context_push_thread_default(_baglam);
    GCancellable* iptal = g_cancellable_new();
    bool doldu = false;
    GSource* saat = g_timeout_source_new(CAGRI_SINIRI_MS);
    g_source_set_callback(saat, sure_doldu, &doldu, nullptr);
    g_source_attach(saat, _baglam);
    baslat(iptal);
    bool iptal_edildi = false;
    auto hepsi_bitti = [&] {
      return std::all_of(bekleyenler.begin(), bekleyenler.end(),
                         [](const Bekleyen& b) { return b.bitti; });
    };
    while (!hepsi_bitti()) {
      if (doldu && !iptal_edildi) {
        g_cancellable_cancel(iptal);
        iptal_edildi = true;
      }
      g_main_context_iteration(_baglam, TRUE);
    }
    g_source_destroy(saat);
    g_source_unref(saat);
    g_object_unref(iptal);
    g_main_context_pop_thread_default(_baglam);
    return iptal_edildi;
  }

  const std::string _adres;
  // Used only by the thread that calls the layer (the scheduler's), one call at a time.
  GMainContext* const _baglam;
  GDBusConnection* _baglanti = nullptr;
};

}  // namespace

std::unique_ptr<MprisKatmani> mpris_baglan() {
  std::string adres = oturum_adresi();
  if (adres.empty()) return nullptr;
  auto katman = std::make_unique<GdbusMpris>(std::move(adres));
  if (!katman->baglan()) return nullptr;
  return katman;
}

}  // namespace telvaru::medya
