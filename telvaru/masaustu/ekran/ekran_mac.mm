// macOS: the window layer of the in-process toolkit (gorunum_takimi.hpp), an NSWindow holding a
// WKWebView, the application's delegate and menu, and the main-thread facility of ana_is.hpp. Only
// calls into AppKit and WebKit live here; what may be shown, the bridge's messages, when the view
// comes and goes and what to answer a request to end the program are decided by GorunumTakimi.
// Every method but ana_iste runs on the main thread.
#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>
#include <dispatch/dispatch.h>

#include "telvaru/masaustu/ekran/gorunum_takimi.hpp"
#include "telvaru/platform/ana_is.hpp"
#include "telvaru/platform/program_yeri.hpp"

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

NSString* ns(const std::string& metin) { return [NSString stringWithUTF8String:metin.c_str()]; }

std::string metin(NSString* s) {
  const char* c = s ? [s UTF8String] : nullptr;
  return c ? std::string(c) : std::string();
}

NSString* yol(const std::filesystem::path& p) { return ns(p.string()); }

// Brings the program in front of all others (the older call is deprecated since macOS 14).
void one_gec() {
  if (@available(macOS 14, *)) {
    [NSApp activate];
  } else {
    [NSApp activateIgnoringOtherApps:YES];
  }
}

// An event of AppKit or WebKit handed to the toolkit: nothing it raises may cross back into
// Objective-C frames.
template <typename F, typename T>
T sinirda(F&& f, T yedek) {
  try {
    return f();
  } catch (...) {
    return yedek;
  }
}

}  // namespace

// The window's delegate: the close button goes to the lifecycle's decision.
@interface TelvaruEkranTemsilcisi : NSObject <NSWindowDelegate> {
 @public
  telvaru::GorunumOlaylari olaylar;
}
@end

@implementation TelvaruEkranTemsilcisi
- (BOOL)windowShouldClose:(NSWindow*)sender {
  (void)sender;
  return sinirda([&] { return olaylar.kapanis ? olaylar.kapanis() : true; }, false) ? YES : NO;
}
@end

// The application's delegate: every request to end the program (the Dock's quit, the application
// menu's ⌘Q, the system's log-out) goes to the toolkit's decision. "Later" is answered through
// bitis_onayla once the clean-up is done; a decision that fails keeps the program running rather
// than ending it with the sound still down.
@interface TelvaruUygulamaTemsilcisi : NSObject <NSApplicationDelegate> {
 @public
  telvaru::GorunumOlaylari olaylar;
}
@end

@implementation TelvaruUygulamaTemsilcisi
- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
  (void)sender;
  const auto cevap = sinirda(
      [&]() -> std::optional<telvaru::BitisCevabi> {
        return olaylar.bitis ? olaylar.bitis() : telvaru::BitisCevabi::SIMDI;
      },
      std::optional<telvaru::BitisCevabi>{});
  if (!cevap) return NSTerminateCancel;
  return *cevap == telvaru::BitisCevabi::SONRA ? NSTerminateLater : NSTerminateNow;
}
@end

// The view's delegate: the bridge's messages, every navigation and every new window.
@interface TelvaruGorunumTemsilcisi
    : NSObject <WKScriptMessageHandler, WKNavigationDelegate, WKUIDelegate> {
 @public
  telvaru::GorunumOlaylari olaylar;
}
@end

@implementation TelvaruGorunumTemsilcisi
- (void)userContentController:(WKUserContentController*)denetci
      didReceiveScriptMessage:(WKScriptMessage*)ileti {
  (void)denetci;
  // The bridge script runs in the top frame only; a message from anywhere else is not ours.
  if (!ileti.frameInfo.isMainFrame || ![ileti.body isKindOfClass:[NSString class]]) return;
  const std::string adres = metin(ileti.frameInfo.request.URL.absoluteString);
  const std::string govde = metin((NSString*)ileti.body);
  sinirda(
      [&] {
        if (olaylar.ileti) olaylar.ileti(adres, govde);
        return true;
      },
      false);
}

- (void)webView:(WKWebView*)gorunum
    decidePolicyForNavigationAction:(WKNavigationAction*)eylem
                    decisionHandler:(void (^)(WKNavigationActionPolicy))karar {
  (void)gorunum;
  const std::string adres = metin(eylem.request.URL.absoluteString);
  const bool yeni = eylem.targetFrame == nil;
  const bool izin =
      sinirda([&] { return olaylar.gezinme ? olaylar.gezinme(adres, yeni) : false; }, false);
  karar(izin ? WKNavigationActionPolicyAllow : WKNavigationActionPolicyCancel);
}

- (WKWebView*)webView:(WKWebView*)gorunum
    createWebViewWithConfiguration:(WKWebViewConfiguration*)ayar
               forNavigationAction:(WKNavigationAction*)eylem
                    windowFeatures:(WKWindowFeatures*)ozellikler {
  (void)gorunum;
  (void)ayar;
  (void)ozellikler;
  const std::string adres = metin(eylem.request.URL.absoluteString);
  sinirda([&] { return olaylar.gezinme ? olaylar.gezinme(adres, true) : false; }, false);
  return nil;  // the page never opens windows
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)gorunum {
  [gorunum reload];  // the page's process died: it starts again with the page
}
@end

namespace telvaru {

namespace platform {

void ana_is_parcaciginda(std::function<void()> is) {
  auto f = std::make_shared<std::function<void()>>(std::move(is));
  dispatch_async(dispatch_get_main_queue(), ^{
    try {
      (*f)();
    } catch (...) {
      // The job's owner answered its caller already; a failure here changes nothing.
    }
  });
}

}  // namespace platform

namespace {

class MacKatmani final : public GorunumKatmani {
 public:
  ~MacKatmani() override {
    // The delegate reaches the toolkit, which goes with this layer.
    if (_uygulama_temsilcisi && NSApp.delegate == _uygulama_temsilcisi) NSApp.delegate = nil;
  }

  void ana_iste(std::function<void()> is) override { platform::ana_is_parcaciginda(std::move(is)); }

  // The screen with the menu bar first, as AppKit lists them; sizes in points.
  std::vector<Monitor> monitorler() override {
    [NSApplication sharedApplication];
    std::vector<Monitor> liste;
    for (NSScreen* e in [NSScreen screens]) {
      const NSRect r = e.frame;
      liste.push_back(Monitor{static_cast<int>(r.size.width), static_cast<int>(r.size.height)});
    }
    return liste;
  }

  void ekran_olustur(const EkranAyarlari& a, GorunumOlaylari olaylar) override {
    [NSApplication sharedApplication];
    _ana_menu();
    _uygulama_temsilcisi = [[TelvaruUygulamaTemsilcisi alloc] init];
    _uygulama_temsilcisi->olaylar = olaylar;
    NSApp.delegate = _uygulama_temsilcisi;
    const NSWindowStyleMask bicim = NSWindowStyleMaskTitled | NSWindowStyleMaskClosable |
                                    NSWindowStyleMaskMiniaturizable | NSWindowStyleMaskResizable;
    _ekran = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, a.genislik, a.yukseklik)
                                         styleMask:bicim
                                           backing:NSBackingStoreBuffered
                                             defer:YES];
    if (!_ekran) throw std::runtime_error("pencere oluşturulamadı");
    _ekran.releasedWhenClosed = NO;
    _ekran.title = ns(a.baslik);
    _ekran.contentMinSize = NSMakeSize(a.en_az_genislik, a.en_az_yukseklik);
    if (const auto r = renk_coz(a.arka_renk)) {
      _ekran.backgroundColor = [NSColor colorWithSRGBRed:r->kirmizi
                                                   green:r->yesil
                                                    blue:r->mavi
                                                   alpha:1.0];
    }
    _ekran.contentView = [[NSView alloc] initWithFrame:NSZeroRect];
    [_ekran center];
    _ekran_temsilcisi = [[TelvaruEkranTemsilcisi alloc] init];
    _ekran_temsilcisi->olaylar = olaylar;
    _ekran.delegate = _ekran_temsilcisi;
    _gorunum_temsilcisi = [[TelvaruGorunumTemsilcisi alloc] init];
    _gorunum_temsilcisi->olaylar = std::move(olaylar);
  }

  void gorunum_olustur(const GorunumAyarlari& a) override {
    WKWebViewConfiguration* ayar = [[WKWebViewConfiguration alloc] init];
    // Storage: the system keeps the default store per application; private mode keeps none.
    ayar.websiteDataStore = a.gizli_mod ? [WKWebsiteDataStore nonPersistentDataStore]
                                        : [WKWebsiteDataStore defaultDataStore];
    ayar.preferences.javaScriptCanOpenWindowsAutomatically = NO;
    // A small local page without media: nothing plays by itself or goes to AirPlay.
    ayar.mediaTypesRequiringUserActionForPlayback = WKAudiovisualMediaTypeAll;
    ayar.allowsAirPlayForMediaPlayback = NO;
    // A view that is not in a window suspends its work fully: the documented default since
    // macOS 14, set so that it stays the policy here.
    if (@available(macOS 14.0, *)) {
      ayar.preferences.inactiveSchedulingPolicy = WKInactiveSchedulingPolicySuspend;
    }
    if (a.hata_ayiklama)
      [ayar.preferences setValue:[NSNumber numberWithBool:YES] forKey:@"developerExtrasEnabled"];
    WKUserContentController* icerik = [[WKUserContentController alloc] init];
    if (!a.kopru_betigi.empty()) {
      WKUserScript* kopru =
          [[WKUserScript alloc] initWithSource:ns(a.kopru_betigi)
                                 injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                              forMainFrameOnly:YES];
      [icerik addUserScript:kopru];
      [icerik addScriptMessageHandler:_gorunum_temsilcisi name:@"telvaru"];
    }
    if (!a.metin_secimi) {
      NSString* stil = @"document.addEventListener('DOMContentLoaded', function () {"
                        "  var s = document.createElement('style');"
                        "  s.textContent = '* { -webkit-user-select: none; user-select: none; }';"
                        "  document.head.appendChild(s); });";
      [icerik addUserScript:[[WKUserScript alloc]
                                  initWithSource:stil
                                   injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                forMainFrameOnly:YES]];
    }
    ayar.userContentController = icerik;

    NSView* eski = _ekran.contentView;
    _gorunum = [[WKWebView alloc] initWithFrame:eski.bounds configuration:ayar];
    _gorunum.navigationDelegate = _gorunum_temsilcisi;
    _gorunum.UIDelegate = _gorunum_temsilcisi;
    // The window's colour shows until the page draws.
    [_gorunum setValue:[NSNumber numberWithBool:NO] forKey:@"drawsBackground"];
    _gorunum.inspectable = a.hata_ayiklama ? YES : NO;
    _ekran.contentView = _gorunum;
    [_gorunum loadFileURL:[NSURL fileURLWithPath:yol(a.sayfa)]
        allowingReadAccessToURL:[NSURL fileURLWithPath:yol(a.klasor) isDirectory:YES]];
  }

  void gorunum_birak() override {
    if (!_gorunum) return;
    [_gorunum stopLoading];
    [_gorunum.configuration.userContentController removeScriptMessageHandlerForName:@"telvaru"];
    _gorunum.navigationDelegate = nil;
    _gorunum.UIDelegate = nil;
    _ekran.contentView = [[NSView alloc] initWithFrame:NSZeroRect];
    _gorunum = nil;
  }

  void goster() override {
    one_gec();
    [_ekran makeKeyAndOrderFront:nil];
  }

  void gizle() override { [_ekran orderOut:nil]; }

  void kucult() override { [_ekran miniaturize:nil]; }

  void onar() override {
    if ([_ekran isMiniaturized]) [_ekran deminiaturize:nil];
  }

  void kapat() override {
    _ekran.delegate = nil;
    [_ekran close];
  }

  void betik_calistir(const std::string& betik) override {
    [_gorunum evaluateJavaScript:ns(betik) completionHandler:nil];
  }

  void dongu(const DonguAyarlari& a, bool gorunur, std::function<void()> basladi) override {
    // The bundle starts without a Dock icon (LSUIElement); a window shown at start takes one.
    [NSApp setActivationPolicy:gorunur ? NSApplicationActivationPolicyRegular
                                       : NSApplicationActivationPolicyAccessory];
    if (NSImage* simge = [[NSImage alloc] initWithContentsOfFile:yol(a.simge)]) {
      NSApp.applicationIconImage = simge;
    }
    if (gorunur) one_gec();
    platform::ana_is_parcaciginda(std::move(basladi));
    [NSApp run];
  }

  void dur() override {
    [NSApp stop:nil];
    // `stop:` takes effect after the next event: one of our own wakes the loop.
    NSEvent* uyandir = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                          location:NSZeroPoint
                                     modifierFlags:0
                                         timestamp:0
                                      windowNumber:0
                                           context:nil
                                           subtype:0
                                             data1:0
                                             data2:0];
    [NSApp postEvent:uyandir atStart:NO];
  }

  void bitis_onayla() override { [NSApp replyToApplicationShouldTerminate:YES]; }

 private:
  // The first menu is the application's own, with the quit entry and its ⌘Q: `terminate:` asks
  // the delegate, as the Dock's quit does. Without an Edit menu the view's text fields take no
  // copy, paste or select-all keys.
  static void _ana_menu() {
    if (NSApp.mainMenu) return;
    NSMenu* ana = [[NSMenu alloc] init];
    NSMenuItem* uygulama_ogesi = [[NSMenuItem alloc] init];
    NSMenu* uygulama = [[NSMenu alloc] init];
    [uygulama addItemWithTitle:ns(std::string(telvaru::CIKIS))
                        action:@selector(terminate:)
                 keyEquivalent:@"q"];
    uygulama_ogesi.submenu = uygulama;
    [ana addItem:uygulama_ogesi];
    NSMenuItem* duzen_ogesi = [[NSMenuItem alloc] init];
    NSMenu* duzen = [[NSMenu alloc] initWithTitle:ns("Düzen")];
    [duzen addItemWithTitle:ns("Geri al") action:@selector(undo:) keyEquivalent:@"z"];
    [duzen addItem:[NSMenuItem separatorItem]];
    [duzen addItemWithTitle:ns("Kes") action:@selector(cut:) keyEquivalent:@"x"];
    [duzen addItemWithTitle:ns("Kopyala") action:@selector(copy:) keyEquivalent:@"c"];
    [duzen addItemWithTitle:ns("Yapıştır") action:@selector(paste:) keyEquivalent:@"v"];
    [duzen addItemWithTitle:ns("Tümünü seç") action:@selector(selectAll:) keyEquivalent:@"a"];
    duzen_ogesi.submenu = duzen;
    [ana addItem:duzen_ogesi];
    NSApp.mainMenu = ana;
  }

  NSWindow* _ekran = nil;
  WKWebView* _gorunum = nil;
  TelvaruEkranTemsilcisi* _ekran_temsilcisi = nil;
  TelvaruGorunumTemsilcisi* _gorunum_temsilcisi = nil;
  // Kept here: the application holds its delegate weakly.
  TelvaruUygulamaTemsilcisi* _uygulama_temsilcisi = nil;
};

}  // namespace

std::unique_ptr<EkranTakimi> ekran_takimi_olustur(std::function<void(std::string_view)> log) {
  // TELVARU_TEST_KOPRU_KAYDI: the first answer of each bridge operation goes to the log, for the
  // test of the whole program on a Mac.
  const auto kopru_kaydi =
      std::getenv("TELVARU_TEST_KOPRU_KAYDI") ? KopruKaydi::ilk_cevaplar : KopruKaydi::yok;
  return std::make_unique<GorunumTakimi>(std::make_unique<MacKatmani>(),
                                         platform::kaynak_yolu({"arayuz", "kopru.js"}),
                                         std::move(log), KOPRU_CAGRI_SINIRI, kopru_kaydi);
}

}  // namespace telvaru
