// The window and web view of telvaru-pencere, with its safety rules and the bridge's transport.
#include "uygulama/gorunum_gtk.hpp"

#include "telvaru/kopru/kopru_iletisi.hpp"
#include "telvaru/masaustu/ekran/sayfa_adresi.hpp"

#include <glib/gstdio.h>

#include <cstdio>
#include <functional>
#include <string_view>

namespace telvaru::gtk {

namespace {

// Everything but local files and blank pages is blocked, whatever the page asks for.
constexpr const char* SUZGEC_KURALLARI = R"([
  {"trigger": {"url-filter": ".*"}, "action": {"type": "block"}},
  {"trigger": {"url-filter": "^file:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^about:"}, "action": {"type": "ignore-previous-rules"}},
  {"trigger": {"url-filter": "^data:"}, "action": {"type": "ignore-previous-rules"}}
])";

gboolean politika_karari_ver(Gorunum* g, WebKitPolicyDecision* karar,
                             WebKitPolicyDecisionType tur) {
  if (tur != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      tur != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* eylem = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(karar));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(eylem));
  if (tur == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !g->izinli(uri)) {
    std::fprintf(stderr, "telvaru-pencere: gezinme reddedildi: %s\n", uri ? uri : "(adres yok)");
    webkit_policy_decision_ignore(karar);
    return TRUE;
  }
  return FALSE;
}

gboolean politika_karari(WebKitWebView*, WebKitPolicyDecision* karar, WebKitPolicyDecisionType tur,
                         gpointer veri) {
  gboolean sonuc = TRUE;
  bool verildi = false;
  sinirda("gezinme kararı", [&] {
    sonuc = politika_karari_ver(static_cast<Gorunum*>(veri), karar, tur);
    verildi = true;
  });
  if (!verildi) {
    // A decision that failed halfway is no permission.
    webkit_policy_decision_ignore(karar);
    return TRUE;
  }
  return sonuc;
}

GtkWidget* yeni_pencere_istegi(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // the page never opens windows
}

void kopru_iletisi_al(Gorunum* g, WebKitJavascriptResult* sonuc) {
  // Only our own page reaches the program: the script is injected there alone, and a post that
  // arrives while another document or the blank page is shown is dropped.
  if (!g->kopru_izinli(webkit_web_view_get_uri(g->gorunum()))) {
    std::fprintf(stderr, "telvaru-pencere: yabancı sayfadan köprü iletisi reddedildi\n");
    return;
  }
  JSCValue* deger = webkit_javascript_result_get_js_value(sonuc);
  if (!jsc_value_is_string(deger)) return;
  char* metin = jsc_value_to_string(deger);
  if (metin) {
    g->kopru(metin);
    g_free(metin);
  }
}

void kopru_iletisi(WebKitUserContentManager*, WebKitJavascriptResult* sonuc, gpointer veri) {
  sinirda("köprü iletisi", [&] { kopru_iletisi_al(static_cast<Gorunum*>(veri), sonuc); });
}

void web_sureci_bitti(WebKitWebView*, WebKitWebProcessTerminationReason neden, gpointer veri) {
  if (neden == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // our own doing
  sinirda("sayfa sürecinin sonu", [&] { static_cast<Gorunum*>(veri)->surec_bitti(); });
}

GdkRGBA renk(const std::string& metin) {
  GdkRGBA r{0.055, 0.122, 0.106, 1.0};
  GdkRGBA okunan;
  if (gdk_rgba_parse(&okunan, metin.c_str())) r = okunan;
  return r;
}

}  // namespace

Gorunum::Gorunum(GtkGorunumAyarlari a, KopruIletisi k, SayfaCokmesi c)
    : ayarlar(std::move(a)), kopru(std::move(k)), cokme(std::move(c)) {
  if (!ayarlar.izinli_klasor.empty()) {
    if (char* uri = g_filename_to_uri(ayarlar.izinli_klasor.c_str(), nullptr, nullptr)) {
      _izinli_onek = uri;
      g_free(uri);
      if (_izinli_onek.back() != '/') _izinli_onek += '/';
    }
  }

  WebKitWebsiteDataManager* veri = nullptr;
  if (ayarlar.ac.gizli_mod || ayarlar.ac.depo.empty()) {
    veri = webkit_website_data_manager_new_ephemeral();
  } else {
    const std::string onbellek = ayarlar.ac.depo + "/onbellek";
    veri = webkit_website_data_manager_new("base-data-directory", ayarlar.ac.depo.c_str(),
                                           "base-cache-directory", onbellek.c_str(), nullptr);
  }
  _baglam = webkit_web_context_new_with_website_data_manager(veri);
  g_object_unref(veri);
  // The least memory: the page is one local document.
  webkit_web_context_set_cache_model(_baglam, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_sandbox_enabled(_baglam, TRUE);
  if (!ayarlar.izinli_klasor.empty()) {
    webkit_web_context_add_path_to_sandbox(_baglam, ayarlar.izinli_klasor.c_str(), TRUE);
  }
  if (ayarlar.otomasyon) webkit_web_context_set_automation_allowed(_baglam, TRUE);
  if (ayarlar.damga) ayarlar.damga("baglam_hazir");
}

bool Gorunum::izinli(const char* uri) const {
  return uri && sayfa_adresi_izinli(uri, ayarlar.izinli_klasor);
}

bool Gorunum::kopru_izinli(const char* uri) const {
  return uri && kopru_gondereni_izinli(uri, ayarlar.izinli_klasor);
}

namespace {

struct Bekleyen {
  WebKitUserContentFilterStore* depo = nullptr;
  WebKitUserContentFilter* suzgec = nullptr;
  bool bitti = false;
  bool kaydet = false;  // the finish of a save (else of a load)
};

void suzgec_geldi(GObject*, GAsyncResult* sonuc, gpointer veri) {
  auto* b = static_cast<Bekleyen*>(veri);
  GError* hata = nullptr;
  b->suzgec = b->kaydet ? webkit_user_content_filter_store_save_finish(b->depo, sonuc, &hata)
                        : webkit_user_content_filter_store_load_finish(b->depo, sonuc, &hata);
  if (hata) {
    if (b->kaydet) {
      std::fprintf(stderr, "telvaru-pencere: içerik süzgeci kurulamadı: %s\n", hata->message);
    }
    g_error_free(hata);
  }
  b->bitti = true;
}

// Turns the loop until the store's answer has come, so that the page never loads without it.
WebKitUserContentFilter* bekle(Bekleyen& b) {
  while (!b.bitti) g_main_context_iteration(nullptr, TRUE);
  return b.suzgec;
}

}  // namespace

void Gorunum::_suzgec_kur(WebKitUserContentManager* icerik) {
  // The compiled filter is kept in the storage folder, under a name that changes with the rules,
  // so only the first window of a data folder compiles it; without storage it goes to a
  // temporary folder that is removed again.
  const bool gecici = ayarlar.ac.gizli_mod || ayarlar.ac.depo.empty();
  char* klasor = gecici ? g_dir_make_tmp("telvaru-suzgec-XXXXXX", nullptr)
                        : g_build_filename(ayarlar.ac.depo.c_str(), "suzgec", nullptr);
  if (!klasor) return;
  const std::string_view metin(SUZGEC_KURALLARI);
  const std::string ad = "telvaru-" + std::to_string(std::hash<std::string_view>{}(metin));
  WebKitUserContentFilterStore* depo = webkit_user_content_filter_store_new(klasor);
  Bekleyen yukleme{depo};
  webkit_user_content_filter_store_load(depo, ad.c_str(), nullptr, suzgec_geldi, &yukleme);
  WebKitUserContentFilter* suzgec = bekle(yukleme);
  if (!suzgec) {
    GBytes* kurallar = g_bytes_new_static(metin.data(), metin.size());
    Bekleyen kayit{depo, nullptr, false, true};
    webkit_user_content_filter_store_save(depo, ad.c_str(), kurallar, nullptr, suzgec_geldi,
                                          &kayit);
    suzgec = bekle(kayit);
    g_bytes_unref(kurallar);
  }
  if (suzgec) {
    webkit_user_content_manager_add_filter(icerik, suzgec);
    webkit_user_content_filter_unref(suzgec);
  }
  g_object_unref(depo);
  if (gecici) {
    // The compiled filter lives on in the content manager; its files are not needed any more.
    if (GDir* d = g_dir_open(klasor, 0, nullptr)) {
      while (const char* dosya = g_dir_read_name(d)) {
        char* yol = g_build_filename(klasor, dosya, nullptr);
        g_remove(yol);
        g_free(yol);
      }
      g_dir_close(d);
    }
    g_rmdir(klasor);
  }
  g_free(klasor);
}

namespace {

void hafif_ayarlar(WebKitSettings* ayar) {
  // The page is one small local document: drawn without the GPU (so neither process sets up
  // OpenGL, which on a machine without one loads Mesa's software renderer), and without the
  // engine's parts it never uses.
  webkit_settings_set_hardware_acceleration_policy(ayar, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_webgl(ayar, FALSE);
  webkit_settings_set_enable_2d_canvas_acceleration(ayar, FALSE);
  webkit_settings_set_enable_webaudio(ayar, FALSE);
  webkit_settings_set_enable_media(ayar, FALSE);
  webkit_settings_set_enable_media_stream(ayar, FALSE);
  webkit_settings_set_enable_mediasource(ayar, FALSE);
  webkit_settings_set_enable_encrypted_media(ayar, FALSE);
  webkit_settings_set_enable_webrtc(ayar, FALSE);
  webkit_settings_set_enable_page_cache(ayar, FALSE);
  webkit_settings_set_enable_html5_database(ayar, FALSE);
  webkit_settings_set_enable_html5_local_storage(ayar, FALSE);
}

}  // namespace

void Gorunum::olustur() {
  WebKitUserContentManager* icerik = webkit_user_content_manager_new();
  _suzgec_kur(icerik);
  if (ayarlar.damga) ayarlar.damga("suzgec_hazir");
  // Both scripts go only into our own page.
  const std::string desen = _izinli_onek + "*";
  const char* izin[] = {desen.c_str(), nullptr};
  const std::string durum = ilk_durum_betigi(ayarlar.ac.durum);
  if (!durum.empty() && !_izinli_onek.empty()) {
    _ilk_durum = webkit_user_script_new(durum.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izin, nullptr);
    webkit_user_content_manager_add_script(icerik, _ilk_durum);
  }
  if (!ayarlar.kopru_betigi.empty() && !_izinli_onek.empty()) {
    WebKitUserScript* betik =
        webkit_user_script_new(ayarlar.kopru_betigi.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, izin, nullptr);
    webkit_user_content_manager_add_script(icerik, betik);
    webkit_user_script_unref(betik);
    g_signal_connect(icerik, "script-message-received::telvaru", G_CALLBACK(kopru_iletisi), this);
    webkit_user_content_manager_register_script_message_handler(icerik, "telvaru");
  }
  if (!ayarlar.ac.metin_secimi) {
    WebKitUserStyleSheet* stil = webkit_user_style_sheet_new(
        "* { -webkit-user-select: none; user-select: none; }",
        WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(icerik, stil);
    webkit_user_style_sheet_unref(stil);
  }

  WebKitSettings* ayar = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(ayar, ayarlar.ac.hata_ayiklama);
  webkit_settings_set_enable_write_console_messages_to_stdout(ayar, ayarlar.ac.hata_ayiklama);
  webkit_settings_set_javascript_can_open_windows_automatically(ayar, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(ayar, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(ayar, FALSE);
  hafif_ayarlar(ayar);

  _gorunum = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", _baglam, "user-content-manager", icerik, "settings",
      ayar, "is-controlled-by-automation", ayarlar.otomasyon ? TRUE : FALSE, nullptr));
  _icerik = icerik;
  g_object_unref(icerik);
  g_object_unref(ayar);
  const GdkRGBA arka = renk(ayarlar.ac.arka_renk);
  webkit_web_view_set_background_color(_gorunum, &arka);
  g_signal_connect(_gorunum, "decide-policy", G_CALLBACK(politika_karari), this);
  g_signal_connect(_gorunum, "create", G_CALLBACK(yeni_pencere_istegi), this);
  g_signal_connect(_gorunum, "web-process-terminated", G_CALLBACK(web_sureci_bitti), this);
  if (ayarlar.damga) ayarlar.damga("gorunum_hazir");

  _ekran = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(_ekran, ayarlar.ac.baslik.c_str());
  gtk_window_set_default_size(_ekran, ayarlar.ac.genislik, ayarlar.ac.yukseklik);
  GdkGeometry sinir{};
  sinir.min_width = ayarlar.ac.en_az_genislik;
  sinir.min_height = ayarlar.ac.en_az_yukseklik;
  gtk_window_set_geometry_hints(_ekran, nullptr, &sinir, GDK_HINT_MIN_SIZE);
  if (!ayarlar.ac.simge.empty())
    gtk_window_set_icon_from_file(_ekran, ayarlar.ac.simge.c_str(), nullptr);
  // The window's own background shows for a moment before the page draws.
  GtkCssProvider* css = gtk_css_provider_new();
  const std::string kural = "window { background-color: " + ayarlar.ac.arka_renk +
                            "; } label.telvaru-hata { color: #E8F0EC; font-size: 15px; }";
  gtk_css_provider_load_from_data(css, kural.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(_ekran)),
                                 GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The view, and behind it the text that takes its place once the window has given up.
  _yigin = GTK_STACK(gtk_stack_new());
  GtkWidget* yazi = gtk_label_new(std::string(SAYFA_GOSTERILEMIYOR).c_str());
  gtk_label_set_line_wrap(GTK_LABEL(yazi), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(yazi), 60);
  gtk_label_set_justify(GTK_LABEL(yazi), GTK_JUSTIFY_CENTER);
  gtk_widget_set_margin_start(yazi, 32);
  gtk_widget_set_margin_end(yazi, 32);
  gtk_style_context_add_class(gtk_widget_get_style_context(yazi), "telvaru-hata");
  gtk_style_context_add_provider(gtk_widget_get_style_context(yazi), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_stack_add_named(_yigin, GTK_WIDGET(_gorunum), "sayfa");
  gtk_stack_add_named(_yigin, yazi, "hata");
  gtk_widget_show(GTK_WIDGET(_gorunum));
  gtk_widget_show(yazi);
  gtk_stack_set_visible_child_name(_yigin, "sayfa");
  gtk_container_add(GTK_CONTAINER(_ekran), GTK_WIDGET(_yigin));
  gtk_widget_show(GTK_WIDGET(_yigin));

  if (ayarlar.damga) ayarlar.damga("ekran_hazir");
  // Automation: the driver navigates itself, right after the view is made.
  if (ayarlar.ac.sayfa.empty()) return _sayfayi_yukle();
  // Loading the page launches WebKit's web and network processes, which holds this thread for a
  // while: the program's lines read meanwhile (the show) go first, so the window is on screen with
  // its background before the page is loaded into it.
  g_idle_add(
      [](gpointer g) {
        sinirda("sayfanın yüklenmesi", [&] { static_cast<Gorunum*>(g)->_sayfayi_yukle(); });
        return G_SOURCE_REMOVE;
      },
      this);
}

void Gorunum::_sayfayi_yukle() {
  if (ayarlar.ac.sayfa.empty()) {
    // Automation: the driver chose the page; load the same again.
    if (webkit_web_view_get_uri(_gorunum)) webkit_web_view_reload(_gorunum);
    return;
  }
  if (char* uri = g_filename_to_uri(ayarlar.ac.sayfa.c_str(), nullptr, nullptr)) {
    if (ayarlar.damga) ayarlar.damga("yukleme_istendi");
    webkit_web_view_load_uri(_gorunum, uri);
    if (ayarlar.damga) ayarlar.damga("yukleme_cagrisi_bitti");
    g_free(uri);
  }
}

void Gorunum::surec_bitti() {
  const CokmeKarari karar = _cokme.coktu();
  std::fprintf(stderr, "telvaru-pencere: %s\n", cokme_kaydi(karar, _cokme.sinir).c_str());
  if (karar == CokmeKarari::YENIDEN_YUKLE) {
    _sayfayi_yukle();
  } else {
    // No new web process until the user shows the window again: the text says why.
    _vazgecildi = true;
    gtk_stack_set_visible_child_name(_yigin, "hata");
  }
  if (cokme) cokme(karar);
}

void Gorunum::yeniden_dene() {
  if (!_vazgecildi || !_gorunum) return;
  _vazgecildi = false;
  gtk_stack_set_visible_child_name(_yigin, "sayfa");
  _sayfayi_yukle();
}

void Gorunum::ilk_durumu_birak() {
  if (!_ilk_durum) return;
  webkit_user_content_manager_remove_script(_icerik, _ilk_durum);
  webkit_user_script_unref(_ilk_durum);
  _ilk_durum = nullptr;
}

void Gorunum::cevap_ver(long long id, const Json& cevap) {
  if (!_gorunum) return;
  const std::string betik = cevap_betigi(id, cevap);
  webkit_web_view_evaluate_javascript(_gorunum, betik.c_str(), static_cast<gssize>(betik.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace telvaru::gtk
