// telvaru-pencere: the window of Telvaru on Linux, in a process of its own so that the program
// itself links neither GTK nor WebKit. Three ways to start it:
//   --soket N     the program's child: speaks the window protocol (ekran_protokolu.hpp) on the
//                 socket descriptor N, creates the window on "ac" and ends when told or when the
//                 socket closes;
//   --ekranlar      prints the screens' sizes as one protocol line and ends;
//   TELVARU_OTOMASYON=1 (and no --soket)   for tests only: WebKitWebDriver may drive the window,
//                 standalone, without the program and without the bridge; with --ilk-durum FILE
//                 the page gets that status record at start, as from the program's "ac" line.
// Every line is read and written by the protocol's typed code (ekran_protokolu.hpp), and every
// GLib callback that runs our code has one boundary that logs what failed and lets the window go
// on (sinirda, gorunum_gtk.hpp).
#include "telvaru/kopru/konsol.hpp"
#include "telvaru/kopru/kopru_iletisi.hpp"
#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/platform/program_yeri.hpp"
#include "uygulama/gorunum_gtk.hpp"

#include <glib-unix.h>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

#ifndef TELVARU_KAYNAK_KLASORU
#define TELVARU_KAYNAK_KLASORU ""
#endif

namespace {

using telvaru::gtk::Gorunum;
using telvaru::gtk::GtkGorunumAyarlari;
using telvaru::gtk::sinirda;

struct Durum {
  int soket = -1;
  telvaru::SatirBolucu bolucu;
  std::unique_ptr<Gorunum> gorunum;
  long long oturum = 0;
  bool olcum = false;           // TELVARU_OLCUM: time stamps of showing and drawing on stderr
  bool olcum_bekliyor = false;  // a show was asked and no status was drawn since
  bool durum_cizildi = false;   // the page has drawn a status record (it stays while hidden)
  std::set<long long> durum_cagrilari;  // ids of pending "durum" calls, for the measurement
  bool ilk_durum_var = false;  // the first load has a start status to draw, for the measurement
};

Durum d;

void olcum_yaz(const char* ne) {
  std::fprintf(stderr, "olcum %s %lld\n", ne, static_cast<long long>(g_get_monotonic_time()));
  std::fflush(stderr);
}

// Gives the heap's free pages back to the system: after the page has loaded much of what the
// start allocated is free again, and while hidden the window keeps only what it needs.
gboolean bellegi_birak(gpointer) {
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

// Sends one line written by the protocol's writer (ekran_protokolu.hpp).
void yaz(const std::string& satir) {
  if (d.soket < 0) return;
  std::string_view kalan(satir);
  while (!kalan.empty()) {
    const auto n = ::send(d.soket, kalan.data(), kalan.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      gtk_main_quit();
      return;
    }
    kalan.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::vector<telvaru::Monitor> monitorler() {
  std::vector<telvaru::Monitor> liste;
  GdkDisplay* gosterim = gdk_display_get_default();
  if (!gosterim) return liste;
  GdkMonitor* birincil = gdk_display_get_primary_monitor(gosterim);
  const int n = gdk_display_get_n_monitors(gosterim);
  auto ekle = [&](GdkMonitor* m) {
    GdkRectangle r;
    gdk_monitor_get_geometry(m, &r);
    if (r.width > 0 && r.height > 0) liste.push_back(telvaru::Monitor{r.width, r.height});
  };
  if (birincil) ekle(birincil);
  for (int i = 0; i < n; ++i) {
    GdkMonitor* m = gdk_display_get_monitor(gosterim, i);
    if (m && m != birincil) ekle(m);
  }
  return liste;
}

std::string dosya_oku(const std::string& yol) {
  gchar* icerik = nullptr;
  gsize boy = 0;
  if (yol.empty() || !g_file_get_contents(yol.c_str(), &icerik, &boy, nullptr)) return {};
  std::string s(icerik, boy);
  g_free(icerik);
  return s;
}

std::string klasoru(const std::string& dosya) {
  gchar* k = g_path_get_dirname(dosya.c_str());
  std::string s(k);
  g_free(k);
  return s;
}

gboolean ilk_cizildi(GtkWidget*, GdkFrameClock*, gpointer) {
  olcum_yaz("ilk_durum_cizildi");
  return G_SOURCE_REMOVE;
}

// A post of the page through the bridge: {"id": N, "cagri": [...]} (kopru_iletisi.hpp).
void kopru_iletisi_isle(const std::string& metin) {
  auto okunan = telvaru::kopru_iletisi_oku(metin);
  if (auto* ret = std::get_if<telvaru::KopruReddi>(&okunan)) {
    std::fprintf(stderr, "telvaru-pencere: %s\n", ret->neden.c_str());
    if (ret->id) d.gorunum->cevap_ver(*ret->id, ret->cevap);
    return;
  }
  auto& istek = std::get<telvaru::KopruIstegi>(okunan);
  if (d.olcum) {
    olcum_yaz("cagri");
    // The page draws the start status at DOMContentLoaded and makes its first calls in the same
    // task: the next frame shows it.
    if (d.ilk_durum_var && gtk_widget_get_visible(GTK_WIDGET(d.gorunum->ekran()))) {
      gtk_widget_add_tick_callback(GTK_WIDGET(d.gorunum->gorunum()), ilk_cizildi, nullptr, nullptr);
    }
    d.ilk_durum_var = false;
  }
  if (d.soket < 0) {
    d.gorunum->cevap_ver(istek.id, telvaru::baglanti_yok_cevabi());
    return;
  }
  if (d.olcum && istek.islem == "durum") d.durum_cagrilari.insert(istek.id);
  yaz(telvaru::cagri_satiri(istek.id, istek.cagri));
}

void kopru_iletisi(const std::string& metin) {
  sinirda("köprü iletisi", [&] { kopru_iletisi_isle(metin); });
}

// The page's web process ended unexpectedly; the view has reloaded the page or given up.
void sayfa_coktu_isle(telvaru::CokmeKarari karar) {
  const bool vazgecildi = karar == telvaru::CokmeKarari::VAZGEC;
  yaz(telvaru::sayfa_coktu_satiri(vazgecildi));
  // The dead page's calls get no answer there; a reloaded page's first drawn status is measured.
  d.durum_cagrilari.clear();
  if (d.olcum) {
    olcum_yaz("sayfa_coktu");
    d.olcum_bekliyor = !vazgecildi && gtk_widget_get_visible(GTK_WIDGET(d.gorunum->ekran()));
  }
}

void sayfa_coktu(telvaru::CokmeKarari karar) {
  sinirda("sayfanın çökmesi", [&] { sayfa_coktu_isle(karar); });
}

gboolean kapat_istendi(GtkWidget*, GdkEvent*, gpointer) {
  sinirda("kapatma isteği", [] {
    if (d.olcum) olcum_yaz("kapat_istendi");
    if (d.soket >= 0) {
      yaz(telvaru::kapat_istendi_satiri());
    } else {
      gtk_main_quit();
    }
  });
  return TRUE;  // the program decides: hide, minimise or end
}

gboolean cizildi(GtkWidget*, GdkFrameClock*, gpointer) {
  olcum_yaz("durum_cizildi");
  return G_SOURCE_REMOVE;
}

gboolean ekran_cizildi(GtkWidget*, GdkFrameClock*, gpointer) {
  olcum_yaz("ekran_cizildi");
  return G_SOURCE_REMOVE;
}

void yukleme_degisti(WebKitWebView*, WebKitLoadEvent olay, gpointer) {
  sinirda("sayfa yüklemesi", [&] {
    if (d.olcum && olay == WEBKIT_LOAD_STARTED) olcum_yaz("yukleme_basladi");
    if (d.olcum && olay == WEBKIT_LOAD_COMMITTED) {
      olcum_yaz("yukleme_islendi");
    }
    if (olay != WEBKIT_LOAD_FINISHED) return;
    d.gorunum->ilk_durumu_birak();
    g_timeout_add_seconds(2, bellegi_birak, nullptr);
    if (d.olcum) olcum_yaz("sayfa_yuklendi");
  });
}

void ac(const telvaru::AcIletisi& j) {
  if (d.gorunum) return;
  if (d.olcum) olcum_yaz("ac");
  const auto ekranlar = monitorler();
  GtkGorunumAyarlari a;
  a.ac = j;
  telvaru::boyutu_sigdir(a.ac, ekranlar);
  a.kopru_betigi = dosya_oku(j.kopru);
  if (a.kopru_betigi.empty()) std::fprintf(stderr, "telvaru-pencere: köprü betiği okunamadı\n");
  a.izinli_klasor = klasoru(j.sayfa);
  if (d.olcum) a.damga = olcum_yaz;
  d.oturum = j.oturum;
  d.ilk_durum_var = j.durum.is_object() && !a.kopru_betigi.empty();
  d.gorunum = std::make_unique<Gorunum>(std::move(a), kopru_iletisi, sayfa_coktu);
  d.gorunum->olustur();
  g_signal_connect(d.gorunum->ekran(), "delete-event", G_CALLBACK(kapat_istendi), nullptr);
  g_signal_connect(d.gorunum->gorunum(), "load-changed", G_CALLBACK(yukleme_degisti), nullptr);
  if (d.olcum) {
    olcum_yaz("pencere_olustu");
    g_signal_connect(d.gorunum->ekran(), "map-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                       olcum_yaz("eslendi");
                       return FALSE;
                     }),
                     nullptr);
  }
  yaz(telvaru::hazir_satiri(d.oturum, ekranlar));
}

void isle(const telvaru::Satir& satir) {
  auto okunan = telvaru::program_iletisi_coz(satir);
  if (auto* neden = std::get_if<std::string>(&okunan)) {
    std::fprintf(stderr, "telvaru-pencere: geçersiz ileti reddedildi: %s\n", neden->c_str());
    return;
  }
  const auto& j = std::get<telvaru::ProgramIletisi>(okunan);
  using Tur = telvaru::ProgramIletisi::Tur;
  if (j.tur == Tur::AC) return ac(j.ac);
  if (j.tur == Tur::KAPAT) return gtk_main_quit();
  if (!d.gorunum) {
    std::fprintf(stderr, "telvaru-pencere: pencere yokken gelen ileti reddedildi\n");
    return;
  }
  GtkWindow* w = d.gorunum->ekran();
  if (j.tur == Tur::GOSTER) {
    gtk_widget_show(GTK_WIDGET(w));
    gtk_window_present(w);
    const bool yeniden = d.gorunum->vazgecildi();
    d.gorunum->yeniden_dene();
    if (d.olcum) {
      // A page that has drawn a status shows it with the window's first frame; a fresh page
      // shows one with the first frame after its first status answer.
      olcum_yaz("goster");
      gtk_widget_add_tick_callback(GTK_WIDGET(w), ekran_cizildi, nullptr, nullptr);
      if (d.durum_cizildi && !yeniden) {
        gtk_widget_add_tick_callback(GTK_WIDGET(d.gorunum->gorunum()), cizildi, nullptr, nullptr);
      } else {
        d.olcum_bekliyor = true;
      }
    }
  } else if (j.tur == Tur::GIZLE) {
    gtk_widget_hide(GTK_WIDGET(w));
    g_timeout_add_seconds(1, bellegi_birak, nullptr);
  } else if (j.tur == Tur::KUCULT) {
    if (!gtk_widget_get_visible(GTK_WIDGET(w))) gtk_widget_show(GTK_WIDGET(w));
    gtk_window_iconify(w);
  } else if (j.tur == Tur::ONAR) {
    gtk_window_deiconify(w);
  } else if (j.tur == Tur::CEVAP) {
    const long long id = j.id;
    d.gorunum->cevap_ver(id, j.cevap);
    const bool durum = d.durum_cagrilari.erase(id) > 0;
    d.durum_cizildi = d.durum_cizildi || durum;
    if (durum && d.olcum_bekliyor && gtk_widget_get_visible(GTK_WIDGET(w))) {
      d.olcum_bekliyor = false;
      gtk_widget_add_tick_callback(GTK_WIDGET(d.gorunum->gorunum()), cizildi, nullptr, nullptr);
    }
  }
}

gboolean soket_oku(gint fd) {
  char tampon[65536];
  const auto n = ::recv(fd, tampon, sizeof tampon, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
  if (n <= 0) {
    // The program has gone (or ended us): the window goes with it.
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  d.bolucu.ekle(std::string_view(tampon, static_cast<std::size_t>(n)));
  while (auto satir = d.bolucu.al()) {
    sinirda("programın iletisi", [&] { isle(*satir); });
  }
  return G_SOURCE_CONTINUE;
}

gboolean soket_hazir(gint fd, GIOCondition, gpointer) {
  gboolean devam = G_SOURCE_CONTINUE;
  sinirda("programın satırları", [&] { devam = soket_oku(fd); });
  return devam;
}

// Automation: the page's folder, the window created when the driver's session asks for a view.
std::string otomasyon_klasoru() {
  if (const char* k = std::getenv("TELVARU_ARAYUZ"); k && *k) return k;
  const auto program = telvaru::platform::program_klasoru();
  const std::string yan = program.empty() ? std::string() : (program / "arayuz").string();
  if (!yan.empty() && g_file_test(yan.c_str(), G_FILE_TEST_IS_DIR)) return yan;
  return std::string(TELVARU_KAYNAK_KLASORU) + "/arayuz";
}

// Automation: the start status the page draws before any bridge exists (--ilk-durum FILE, a JSON
// object), as the program hands it over in the "ac" line.
telvaru::Json otomasyon_ilk_durumu(const char* dosya) {
  if (!dosya) return nullptr;
  const auto j = telvaru::Json::parse(dosya_oku(dosya), nullptr, /*allow_exceptions=*/false);
  if (j.is_object()) return j;
  std::fprintf(stderr, "telvaru-pencere: ilk durum dosyası okunamadı: %s\n", dosya);
  return nullptr;
}

WebKitWebView* otomasyon_gorunumu_ac() {
  if (!d.gorunum->gorunum()) {
    d.gorunum->olustur();
    g_signal_connect(d.gorunum->ekran(), "delete-event", G_CALLBACK(kapat_istendi), nullptr);
    g_signal_connect(d.gorunum->gorunum(), "close",
                     G_CALLBACK(+[](WebKitWebView*, gpointer) { gtk_main_quit(); }), nullptr);
  }
  gtk_widget_show(GTK_WIDGET(d.gorunum->ekran()));
  return d.gorunum->gorunum();
}

WebKitWebView* otomasyon_gorunumu(WebKitAutomationSession*, gpointer) {
  WebKitWebView* gorunum = nullptr;
  sinirda("otomasyonun görünüm isteği", [&] { gorunum = otomasyon_gorunumu_ac(); });
  return gorunum;
}

void otomasyon_oturumu(WebKitAutomationSession* oturum) {
  WebKitApplicationInfo* bilgi = webkit_application_info_new();
  webkit_application_info_set_name(bilgi, "telvaru-pencere");
  webkit_application_info_set_version(bilgi, 1, 0, 0);
  webkit_automation_session_set_application_info(oturum, bilgi);
  webkit_application_info_unref(bilgi);
  g_signal_connect(oturum, "create-web-view", G_CALLBACK(otomasyon_gorunumu), nullptr);
}

void otomasyon_basladi(WebKitWebContext*, WebKitAutomationSession* oturum, gpointer) {
  sinirda("otomasyon oturumu", [&] { otomasyon_oturumu(oturum); });
}

}  // namespace

int main(int argc, char** argv) {
  // Without compositing the web view draws in software: about a quarter less memory, and it
  // renders the page correctly.
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
  // GTK sets up no OpenGL (nothing here draws with it; on a machine without a GPU that is Mesa's
  // software renderer), and a few malloc arenas serve the many threads of this process and of
  // WebKit's processes, which inherit the variable.
  g_setenv("GDK_GL", "disable", FALSE);
  g_setenv("MALLOC_ARENA_MAX", "2", FALSE);
  mallopt(M_ARENA_MAX, 2);
  bool monitor_sorusu = false;
  const char* ilk_durum_dosyasi = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ekranlar") == 0) monitor_sorusu = true;
    if (std::strcmp(argv[i], "--ilk-durum") == 0 && i + 1 < argc) ilk_durum_dosyasi = argv[++i];
    if (std::strcmp(argv[i], "--soket") == 0 && i + 1 < argc) d.soket = std::atoi(argv[++i]);
  }
  if (monitor_sorusu) {
    if (!gdk_init_check(&argc, &argv)) return 1;
    std::fputs(telvaru::monitorler_satiri(monitorler()).c_str(), stdout);
    return 0;
  }
  const char* otomasyon = std::getenv("TELVARU_OTOMASYON");
  const bool otomasyon_acik = d.soket < 0 && otomasyon && std::strcmp(otomasyon, "1") == 0;
  if (d.soket < 0 && !otomasyon_acik) {
    std::fprintf(stderr,
                 "telvaru-pencere, Telvaru'nun penceresidir ve telvaru tarafından başlatılır.\n");
    return 2;
  }
  d.olcum = std::getenv("TELVARU_OLCUM") != nullptr;
  if (d.olcum) olcum_yaz("basladi");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "telvaru-pencere: ekrana bağlanılamadı\n");
    return 1;
  }
  if (d.olcum) olcum_yaz("gtk_hazir");

  if (otomasyon_acik) {
    GtkGorunumAyarlari a;
    a.izinli_klasor = otomasyon_klasoru();
    a.ac.gizli_mod = true;
    a.ac.durum = otomasyon_ilk_durumu(ilk_durum_dosyasi);
    a.otomasyon = true;
    d.gorunum = std::make_unique<Gorunum>(std::move(a), kopru_iletisi);
    g_signal_connect(d.gorunum->baglam(), "automation-started", G_CALLBACK(otomasyon_basladi),
                     nullptr);
  } else {
    g_unix_fd_add(d.soket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), soket_hazir,
                  nullptr);
  }
  gtk_main();
  if (d.gorunum && d.gorunum->ekran()) gtk_widget_destroy(GTK_WIDGET(d.gorunum->ekran()));
  return 0;
}
