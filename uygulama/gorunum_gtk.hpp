// The window of telvaru-pencere: a GTK window holding one WebKit view that shows the local page,
// with the safety rules (only the local arayuz folder, no new windows, no remote content, the web
// process sandbox on) and the bridge offered to the page through an injected script. When the web
// process ends unexpectedly the page is loaded again, or, after too many ends in a short time, a
// short text takes its place until the next show.
#pragma once

#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"
#include "telvaru/masaustu/ekran/sayfa_cokmesi.hpp"
#include "telvaru/ortak/json.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace telvaru::gtk {

// The window's settings as the program sent them (the protocol's one record), and what the window
// program adds from them.
struct GtkGorunumAyarlari {
  AcIletisi ac;               // title, page, sizes, colour, storage, debug mode, icon
  std::string kopru_betigi;   // the bridge script's source; empty: no bridge offered
  std::string izinli_klasor;  // the only folder whose pages the view may show
  bool otomasyon = false;
  // Time stamps of the window's making for the measurement (TELVARU_OLCUM); none when null.
  void (*damga)(const char* ne) = nullptr;
};

// The one boundary of every GLib callback that runs our code (the program's lines, the page's
// bridge messages, the web view's signals): what fails in handling one of them is logged as one
// line on standard error, and the window goes on.
template <typename F>
void sinirda(const char* ne, F&& is) {
  try {
    is();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "telvaru-pencere: %s işlenemedi: %s\n", ne, e.what());
  } catch (...) {
    std::fprintf(stderr, "telvaru-pencere: %s işlenemedi: bilinmeyen hata\n", ne);
  }
}

// Called with the JSON text that the page posted through the bridge (any other page's posts are
// dropped before this).
using KopruIletisi = std::function<void(const std::string&)>;
// Called after the web process ended unexpectedly, with what the window did about it.
using SayfaCokmesi = std::function<void(CokmeKarari)>;

class Gorunum {
 public:
  // The web context (storage, sandbox, filters) is made here; the view and window in `olustur`.
  Gorunum(GtkGorunumAyarlari ayarlar, KopruIletisi kopru, SayfaCokmesi cokme = nullptr);
  Gorunum(const Gorunum&) = delete;
  Gorunum& operator=(const Gorunum&) = delete;

  WebKitWebContext* baglam() const { return _baglam; }
  // Creates the hidden window with its view; the page (when one is given) is loaded once the
  // loop is idle, so the object must live as long as the loop runs.
  void olustur();
  GtkWindow* ekran() const { return _ekran; }
  WebKitWebView* gorunum() const { return _gorunum; }

  // The page has loaded once: later loads (after the web process ended) get no start status, since
  // it would be old by then; they wait for their first answer.
  void ilk_durumu_birak();
  // Runs window.__telvaru_cevap(id, cevap) in the page.
  void cevap_ver(long long id, const Json& cevap);
  // Whether the view may show `uri`: a file inside the allowed folder, or about:blank.
  bool izinli(const char* uri) const;
  // Whether the document at `uri` may post to the bridge: a file inside the allowed folder.
  bool kopru_izinli(const char* uri) const;

  // The view's web process ended without our asking: reload the page, or give up and show why.
  void surec_bitti();
  // After giving up: the page in place of the text again, loaded anew (the window is shown).
  void yeniden_dene();
  bool vazgecildi() const { return _vazgecildi; }

  const GtkGorunumAyarlari ayarlar;
  const KopruIletisi kopru;
  const SayfaCokmesi cokme;

 private:
  void _suzgec_kur(WebKitUserContentManager* icerik);
  void _sayfayi_yukle();

  WebKitWebContext* _baglam = nullptr;
  GtkWindow* _ekran = nullptr;
  WebKitWebView* _gorunum = nullptr;
  WebKitUserContentManager* _icerik = nullptr;  // owned by the view
  WebKitUserScript* _ilk_durum = nullptr;       // the start status script until the first load
  GtkStack* _yigin = nullptr;  // the view, or the text shown once the window gave up
  std::string _izinli_onek;    // file URI of the allowed folder, ending in "/"
  CokmeSayaci _cokme;
  bool _vazgecildi = false;
};

}  // namespace telvaru::gtk
