// macOS: the menu-bar item MacTepsi, a status item with a template image, the two-entry menu, the
// Dock presence that follows the window, and the system's power-off announcement. Every AppKit call
// runs on the main thread through ana_is_parcaciginda; the menu's actions reach the lifecycle on
// one worker thread of the item's own, in the order they were chosen, joined when the item goes.
#import <AppKit/AppKit.h>

#include "telvaru/masaustu/tepsi/tepsi.hpp"
#include "telvaru/platform/ana_is.hpp"
#include "telvaru/temel/is_kuyrugu.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace telvaru {
class MacTepsi;
}

// The target of the menu's actions and of the power-off notification.
@interface _MenuHedefi : NSObject {
 @public
  telvaru::MacTepsi* tepsi;  // cleared (on the main thread) when the item goes
}
- (void)goster:(id)gonderen;
- (void)cikis:(id)gonderen;
- (void)kapaniyor:(NSNotification*)bildirim;
@end

namespace telvaru {

namespace {

NSString* ns(std::string_view metin) {
  return [[NSString alloc] initWithBytes:metin.data()
                                  length:metin.size()
                                encoding:NSUTF8StringEncoding];
}

// Brings the program in front of all others (the older call is deprecated since macOS 14).
void one_gec() {
  if (@available(macOS 14, *)) {
    [NSApp activate];
  } else {
    [NSApp activateIgnoringOtherApps:YES];
  }
}

}  // namespace

// Notices (`bildir`) stay the base operation's nothing: a menu-bar item has no balloon, and the
// system's notification centre shows a program's notices only after the user has granted it a
// permission that this program does not ask for.
class MacTepsi final : public Tepsi {
 public:
  using Tepsi::Tepsi;

  ~MacTepsi() override {
    _canli->store(false);
    // The item goes with its owner, on the main thread, where it was built.
    if ([NSThread isMainThread]) _birak();
    _isler.bitir();
  }

  bool kur() override {
    _ana([this] { _kur(); });
    return true;
  }

  void kaldir() override {
    _ana([this] { _birak(); });
  }

  void ekran_gorunur(bool gorunur) override {
    _ana([gorunur] {
      if (gorunur) {
        [NSApp setActivationPolicy:NSApplicationActivationPolicyRegular];
        one_gec();
      } else {
        [NSApp setActivationPolicy:NSApplicationActivationPolicyAccessory];
      }
    });
  }

  // A menu action: on the item's worker thread, never on the main thread. The lifecycle logs its
  // own failures; the worker drops what escapes and the menu stays usable.
  void _eylem(bool cikis_mi) {
    _isler.koy([this, cikis_mi] {
      if (cikis_mi) {
        cikis();
      } else {
        goster();
      }
    });
  }

  void _kapaniyor() {
    if (!sistem_kapaniyor) return;
    try {
      sistem_kapaniyor();
    } catch (...) {
      // The system ends the program in any case.
    }
  }

 private:
  // Posts `is` to the main thread, dropped there if this item has gone by then.
  void _ana(std::function<void()> is) {
    platform::ana_is_parcaciginda([canli = _canli, is = std::move(is)] {
      if (canli->load()) is();
    });
  }

  void _kur() {
    _hedef = [[_MenuHedefi alloc] init];
    _hedef->tepsi = this;
    _oge = [[NSStatusBar systemStatusBar] statusItemWithLength:NSVariableStatusItemLength];
    if (!_oge) return;
    NSImage* resim = [[NSImage alloc] initWithContentsOfFile:ns(simge_yolu.string())];
    if (resim) {
      [resim setTemplate:YES];  // the menu bar tints it for light and dark
      resim.size = NSMakeSize(18, 18);
      _oge.button.image = resim;
    } else {
      _oge.button.title = @"Ezan";
    }
    _oge.button.toolTip = @"Telvaru";
    _menu = [[NSMenu alloc] init];
    _menu.autoenablesItems = NO;
    NSMenuItem* goster_ogesi = [[NSMenuItem alloc] initWithTitle:ns(GOSTER)
                                                          action:@selector(goster:)
                                                   keyEquivalent:@""];
    goster_ogesi.target = _hedef;
    [_menu addItem:goster_ogesi];
    [_menu addItem:[NSMenuItem separatorItem]];
    NSMenuItem* cikis_ogesi = [[NSMenuItem alloc] initWithTitle:ns(CIKIS)
                                                         action:@selector(cikis:)
                                                  keyEquivalent:@""];
    cikis_ogesi.target = _hedef;
    [_menu addItem:cikis_ogesi];
    _oge.menu = _menu;
    [[[NSWorkspace sharedWorkspace] notificationCenter]
        addObserver:_hedef
           selector:@selector(kapaniyor:)
               name:NSWorkspaceWillPowerOffNotification
             object:nil];
  }

  void _birak() {
    if (_hedef) {
      [[[NSWorkspace sharedWorkspace] notificationCenter] removeObserver:_hedef];
      _hedef->tepsi = nullptr;
    }
    if (_oge) [[NSStatusBar systemStatusBar] removeStatusItem:_oge];
    _oge = nil;
    _menu = nil;
    _hedef = nil;
  }

  std::shared_ptr<std::atomic<bool>> _canli = std::make_shared<std::atomic<bool>>(true);
  // Owned by the main thread.
  _MenuHedefi* _hedef = nil;
  NSStatusItem* _oge = nil;
  NSMenu* _menu = nil;

  IsKuyrugu _isler{"tepsi"};  // the menu's actions; guards itself
};

std::unique_ptr<Tepsi> tepsi_olustur(Tepsi::Islem goster, Tepsi::Islem cikis,
                                     std::filesystem::path simge_yolu) {
  return std::make_unique<MacTepsi>(std::move(goster), std::move(cikis), std::move(simge_yolu));
}

}  // namespace telvaru

@implementation _MenuHedefi
- (void)goster:(id)gonderen {
  (void)gonderen;
  if (tepsi) tepsi->_eylem(false);
}
- (void)cikis:(id)gonderen {
  (void)gonderen;
  if (tepsi) tepsi->_eylem(true);
}
- (void)kapaniyor:(NSNotification*)bildirim {
  (void)bildirim;
  if (tepsi) tepsi->_kapaniyor();
}
@end
