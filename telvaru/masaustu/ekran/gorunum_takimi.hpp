// The window toolkit whose web view lives in the program's own process, on its main thread (macOS:
// an NSWindow with a WKWebView). What the system's window layer does is reduced to a few plain
// calls (`GorunumKatmani`, ekran_mac.mm); every decision is made here, in portable code: the
// address rule (sayfa_adresi.hpp) and the bridge's messages (kopru_iletisi.hpp) applied, the view
// released while the window is hidden and made again on show, every request from another thread
// posted to the main thread, the ready callback on a thread of its own, and what to answer the
// system's request to end the program.
#pragma once

#include "telvaru/kopru/cagri_yurutucu.hpp"
#include "telvaru/kopru/kopru_iletisi.hpp"
#include "telvaru/masaustu/ekran/ekran.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/is_kuyrugu.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace telvaru {

// The red, green and blue parts (0 to 1) of a colour written "#RRGGBB"; nothing for any other
// spelling.
struct Renk {
  double kirmizi = 0;
  double yesil = 0;
  double mavi = 0;
};
std::optional<Renk> renk_coz(std::string_view metin);

// What the web view is made with.
struct GorunumAyarlari {
  std::filesystem::path sayfa;   // the page file
  std::filesystem::path klasor;  // the only folder the view may read and show
  std::string kopru_betigi;      // injected at document start; empty: no bridge
  std::string arka_renk;         // "#RRGGBB"
  bool metin_secimi = true;
  bool gizli_mod = false;
  std::filesystem::path depo;  // the web view's storage folder
  bool hata_ayiklama = false;
};

// The toolkit's answer to the system's request to end the program (macOS: the Dock's quit, ⌘Q).
enum class BitisCevabi {
  SIMDI,  // the program may end now
  SONRA,  // not yet: the layer's bitis_onayla says when (NSTerminateLater)
};

// The system's side, answered on the main thread: the close button, a bridge message (with the
// address of the document that sent it), a navigation the view is about to make and the system's
// request to end the program.
struct GorunumOlaylari {
  std::function<bool()> kapanis;
  std::function<BitisCevabi()> bitis;
  std::function<void(std::string adres, std::string metin)> ileti;
  std::function<bool(std::string adres, bool yeni_pencere)> gezinme;
};

// The system's window layer. `ana_iste` may be called from any thread; everything else is called
// on the main thread only.
class GorunumKatmani {
 public:
  virtual ~GorunumKatmani() = default;
  // Runs `is` on the main thread inside the loop, after what was posted before it.
  virtual void ana_iste(std::function<void()> is) = 0;
  virtual std::vector<Monitor> monitorler() = 0;
  // The window, hidden and without a view; the events reach `olaylar`. Throws when it cannot.
  virtual void ekran_olustur(const EkranAyarlari& ayarlar, GorunumOlaylari olaylar) = 0;
  virtual void gorunum_olustur(const GorunumAyarlari& ayarlar) = 0;
  virtual void gorunum_birak() = 0;
  virtual void goster() = 0;
  virtual void gizle() = 0;
  virtual void kucult() = 0;
  virtual void onar() = 0;
  // Closes the window for good.
  virtual void kapat() = 0;
  // Runs a script in the view's page.
  virtual void betik_calistir(const std::string& betik) = 0;
  // Runs the application loop until `dur`; `basladi` runs on the main thread once it runs.
  // `gorunur`: the window is shown at start (the program then takes a Dock icon).
  virtual void dongu(const DonguAyarlari& ayarlar, bool gorunur, std::function<void()> basladi) = 0;
  virtual void dur() = 0;
  // The program may end now: the answer to a request to end that was told SONRA.
  virtual void bitis_onayla() = 0;
};

// Whether the page's answered bridge calls are logged: off in normal use; a test of the whole
// program asks for the first answer of each operation, its proof that the page reached the program.
enum class KopruKaydi { yok, ilk_cevaplar };

class GorunumTakimi final : public EkranTakimi {
 public:
  // `kopru_betigi`: the file of the script injected into the page.
  GorunumTakimi(std::unique_ptr<GorunumKatmani> katman, std::filesystem::path kopru_betigi,
                std::function<void(std::string_view)> log, int cagri_siniri = KOPRU_CAGRI_SINIRI,
                KopruKaydi kopru_kaydi = KopruKaydi::yok);
  // Waits for the threads of the page's calls and the ready callback.
  ~GorunumTakimi() override;
  GorunumTakimi(const GorunumTakimi&) = delete;
  GorunumTakimi& operator=(const GorunumTakimi&) = delete;

  std::vector<Monitor> monitorler() override;
  std::shared_ptr<Ekran> olustur(EkranAyarlari ayarlar) override;
  void calistir(DonguAyarlari ayarlar) override;

  // Posts `is` to the main thread; false once the window has gone (the request is dropped).
  bool _iste(std::function<void()> is);
  bool _bitti() const { return _son.load(); }

  // The system asks to end the program (main thread). The first request hands the lifecycle's
  // handler to a thread of the toolkit's own and answers SONRA; when the handler has returned,
  // the layer's bitis_onayla is called on the main thread. A request while the handler runs is
  // answered SONRA, one after it has returned SIMDI, as is every request when no handler is set.
  BitisCevabi _bitis_istegi();

 private:
  // Where the system's request to end stands; owned by the main thread.
  enum class BitisHali { BASLAMADI, SURUYOR, BITTI };

  // All of these run on the main thread.
  void _gorunum_ac();
  void _gorunum_kapat();
  bool _kapanis();
  void _ileti(const std::string& adres, const std::string& metin);
  void _reddet(const std::string& neden);
  bool _gezinme(const std::string& adres, bool yeni_pencere);
  void _bitir();

  void _log(std::string_view satir);

  const std::unique_ptr<GorunumKatmani> _katman;
  const std::filesystem::path _kopru_yolu;
  const std::function<void(std::string_view)> _log_f;
  const KopruKaydi _kopru_kaydi;
  std::shared_ptr<std::atomic<bool>> _canli;  // cleared when the toolkit goes; posted jobs see it
  std::atomic<bool> _son{false};              // the window has been destroyed or closed

  // Set by `olustur` on the main thread before the loop, read-only afterwards.
  std::optional<EkranAyarlari> _ekran;
  GorunumAyarlari _gorunum;

  std::mutex _isleyici_kilidi;
  std::function<bool()> _isleyici;        // guarded by _isleyici_kilidi: the closing handler
  std::function<void()> _bitis_isleyici;  // guarded by _isleyici_kilidi: the request to end

  // Owned by the main thread.
  bool _gorunum_var = false;
  long long _oturum = 0;  // the current view's number; answers for an older view are dropped
  int _red = 0;           // refused messages logged so far
  BitisHali _bitis_hali = BitisHali::BASLAMADI;
  std::set<std::string> _kaydedilen;  // operations whose first answer was logged (KopruKaydi)

  std::thread _hazir;       // the ready callback; joined after the loop
  CagriYurutucu _cagrilar;  // the page's calls; waited for after the loop
  // Runs the handler of the request to end off the main thread; joined after the loop.
  IsKuyrugu _bitis_isi;
};

}  // namespace telvaru
