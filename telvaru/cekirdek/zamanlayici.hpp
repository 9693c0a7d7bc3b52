// The scheduler thread and the network worker thread. The records the scheduler publishes (the
// active pause window and the media summary) are in aktif.hpp.
//
// The scheduler ("zamanlayici") is the only thread that drives the sound controller. It ticks
// every TIK_SN seconds or right after each command that another thread puts on its queue. The
// network worker ("ag") refreshes the prayer times in the background, so that the network never
// delays a pause window.
#pragma once

#include "telvaru/cekirdek/aktif.hpp"
#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/cekirdek/planlayici.hpp"
#include "telvaru/temel/dosyalar.hpp"
#include "telvaru/temel/kayit.hpp"
#include "telvaru/temel/zaman.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace telvaru {

namespace medya {
class FadeKesici;
class SesKontrol;
}  // namespace medya
class VakitDeposu;

inline constexpr double TIK_SN = 2;            // the scheduler's wait for a command
inline constexpr int TEST_SN = 15;             // length of the test window
inline constexpr int DOGRULAMA_SN[] = {4, 8};  // start verifications after a music start
inline constexpr double BEKLEME_SN = 60;       // the network worker's wait between refreshes
inline constexpr double CIKIS_BEKLE_SN = 10;   // how long cikis waits for the scheduler

// A steady clock (not the core's wall clock): start verifications are due on it.
using SabitSaat = std::function<std::chrono::steady_clock::time_point()>;

// The timing of both threads. The defaults are the program's; tests shorten or lengthen the waits,
// drive the steady clock by hand and learn when a pass of the scheduler's loop is over.
struct Zamanlama {
  double tik_sn = TIK_SN;
  double bekleme_sn = BEKLEME_SN;
  SabitSaat sabit_saat;  // empty: std::chrono::steady_clock::now
  // Called on the scheduler thread after every pass of its loop (a command and its tick, or a
  // tick after the wait ran out), and once after the thread's start-up steps.
  std::function<void()> gecis_sonrasi;
};

// What other threads ask of the scheduler.
enum class Komut {
  test,     // open the test window of TEST_SN seconds now
  devam,    // end the window in force early (a prayer window is then skipped)
  ayar,     // the settings or the prayer times changed: tick now
  program,  // the volume program was saved: apply the step in force again, then tick
  cikis,    // end the window in force and stop
};

// First-in first-out queue of commands with a timed take. Any thread may put; the scheduler
// takes.
class KomutKuyrugu {
 public:
  void koy(Komut komut);
  // The next command, waiting at most `sure`; nothing when the wait runs out.
  std::optional<Komut> al(std::chrono::duration<double> sure);

 private:
  std::mutex _kilit;
  std::condition_variable _var;
  std::deque<Komut> _komutlar;  // guarded by _kilit
};

// A one-way signal that threads can wait for with a time-out.
class Olay {
 public:
  void kur();
  bool kurulu() const;
  // Waits until the signal is set or `sure` has passed; whether it is set.
  bool bekle(std::chrono::duration<double> sure) const;

 private:
  mutable std::mutex _kilit;
  mutable std::condition_variable _var;
  bool _kurulu = false;  // guarded by _kilit
};

// Where the scheduler tells the user that a pause window began: the icon's short notice. The shell
// hands it over once the icon is there; until then (and in the headless console) nothing is said.
struct DuraklamaBildirici {
  // Shows the notice; called on the scheduler thread, must not block for long.
  std::function<void(const std::string& baslik, const std::string& metin)> bildir;
  // Whether the program's window is on screen: a test window started from it gets no notice,
  // since the user is looking at the page. Empty: never on screen.
  std::function<bool()> ekran_gorunur;
};

// The notice of a pause window that begins: the title names the prayer ("Öğle vakti", "Test"),
// the text what was paused or turned down and until when. `duraklatilan` are the names of the
// players that the window paused (in duraklat mode; empty when nothing was playing).
struct DuraklamaBildirimi {
  std::string baslik;
  std::string metin;
};
DuraklamaBildirimi duraklama_bildirimi(const std::string& ad, bool test, medya::Mod mod,
                                       const std::vector<std::string>& duraklatilan, Zaman bitis);

// What the scheduler works with; everything is owned by the core and outlives the scheduler.
struct ZamanlayiciBaglami {
  medya::SesKontrol& ses;       // driven by the scheduler thread alone
  const VakitDeposu& vakitler;  // the prayer times (guards its own data)
  const Depo& ayarlar;          // read as a snapshot once per tick
  Depo& durum;                  // atlanan_bitis, program_son, program_kapali
  KayitIslevi log;
  Saat simdi;                      // the core's clock
  medya::FadeKesici& fade_kesici;  // the controller's fades sleep through it; cut at cikis
};

class Zamanlayici {
 public:
  explicit Zamanlayici(ZamanlayiciBaglami baglam, Zamanlama zamanlama = {});
  // Joins the thread. After a cikis that gave up waiting this still waits for the thread, which
  // no longer opens windows and ends after the pass it is in.
  ~Zamanlayici();
  Zamanlayici(const Zamanlayici&) = delete;
  Zamanlayici& operator=(const Zamanlayici&) = delete;

  // Starts the thread (once; later calls do nothing).
  void baslat();
  // Puts a command on the queue. Never blocks; any thread.
  void komut(Komut k);
  // The active window (or nothing) and a copy of the media summary; any thread.
  AktifKopya aktif_kopya() const;
  // Asks the thread to end the active window and stop (Komut::cikis), and waits up to `bekle`
  // seconds for it. A fade in progress is cut short first (FadeKesici): its remaining steps and
  // the clean-up's restore run without waiting.
  // Returns at once when the thread is not running. From the call on, no window is opened again.
  void cikis(double bekle = CIKIS_BEKLE_SN);
  // Hands over (or, with an empty record, takes back) where the start of a pause window is told;
  // any thread. The scheduler calls it only while the settings' `bildirim` is on; a window that
  // opened while nothing was handed over is told at the tick after the hand-over, if it still
  // runs.
  void bildirici_bagla(DuraklamaBildirici bildirici);
  // Whether the thread has handled "cikis" and ended its loop.
  bool bitti() const { return _bitti.kurulu(); }

  // One tick: volume program, pause window, start verification, media summary. Only on the
  // scheduler thread, or on one thread while the scheduler thread is not running (benchmarks).
  void tik();

 private:
  // Whether a step of the volume program that was applied already is applied again.
  enum class Yineleme { hayir, evet };

  void _govde();
  void _kapan();
  void _hata_yaz() noexcept;
  void _komut_isle(Komut k);
  void _program(const AyarOzeti& ayarlar, Zaman simdi, Yineleme yineleme);
  void _ezan(const AyarOzeti& ayarlar, Zaman simdi);
  void _bitir();
  void _dogrula(const AyarOzeti& ayarlar);
  void _ozet_yenile();
  void _aktif_yaz(std::optional<Aktif> yeni);
  void _bildir(const Aktif& aktif) noexcept;
  std::chrono::steady_clock::time_point _sabit_simdi() const;

  const ZamanlayiciBaglami _b;
  const Zamanlama _zamanlama;
  const VakitListesi _vakit_listesi;  // the times store's day lists, handed to the planner
  KomutKuyrugu _komutlar;
  mutable std::mutex _kilit;    // guards _aktif (writes) and _medya_ozet; held for nothing else
  std::optional<Aktif> _aktif;  // written by the scheduler thread only, under _kilit
  MedyaOzet _medya_ozet;        // guarded by _kilit
  mutable std::mutex _bildirici_kilidi;  // guards _bildirici; held only for a copy or a swap
  DuraklamaBildirici _bildirici;
  // Owned by the scheduler thread alone:
  std::optional<Zaman> _test_baslangic;
  std::optional<Zaman> _test_bitis;                                  // set while a test runs
  std::vector<std::chrono::steady_clock::time_point> _dogrulamalar;  // earliest first
  std::string _bildirilen;                  // the prayer window last told: its code and prayer time
  bool _bildirim_bekliyor = false;          // the window in force opened while nobody could be told
  Olay _bitti;                              // set when the thread has handled "cikis"
  std::atomic<bool> _cikis_istendi{false};  // set by cikis: no window is opened any more
  std::atomic<bool> _basladi{false};
  std::thread _is;
};

// What the network worker works with; owned by the core, outliving the worker.
struct AgBaglami {
  VakitDeposu& vakitler;
  Zamanlayici& zamanlayici;  // told Komut::ayar when new times arrive
  KayitIslevi log;
};

class AgIsci {
 public:
  explicit AgIsci(AgBaglami baglam, Zamanlama zamanlama = {});
  // Joins the thread; it must have been told to stop (the core's durdur does that).
  ~AgIsci();
  AgIsci(const AgIsci&) = delete;
  AgIsci& operator=(const AgIsci&) = delete;

  // Starts the thread (once; later calls do nothing).
  void baslat();
  // Wakes the worker for a refresh now; any thread.
  void uyandir();
  // Sets `dur` and wakes the worker, which ends after the refresh it may be in.
  void durdur();
  // Waits up to `sure` for the thread to end; whether it has ended (true when it never ran).
  bool bitmesini_bekle(std::chrono::duration<double> sure) const;

  // Whether a refresh asks the service only when the times are due (VakitDeposu::
  // gerekirse_guncelle) or at once (guncelle).
  enum class Yenileme { gerekirse, hemen };
  // One refresh of the prayer times, with its log line; failures other than the service's pass
  // to the caller. Normally on the worker thread; the core makes the built-in source's refreshes
  // on its calling thread (any thread: the times store guards itself).
  void calis(Yenileme yenileme = Yenileme::gerekirse);

  std::atomic<bool> dur{false};  // written by the stopping thread, read by the worker

 private:
  void _govde();

  const AgBaglami _b;
  const Zamanlama _zamanlama;
  std::mutex _kilit;
  std::condition_variable _var;
  bool _uyan = false;  // guarded by _kilit
  Olay _bitti;
  std::atomic<bool> _basladi{false};
  std::thread _is;
};

}  // namespace telvaru
