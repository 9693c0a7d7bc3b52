// The scheduler thread and the network worker thread, and the records the scheduler publishes:
// the active pause window (Aktif) and the media summary (MedyaOzet).
//
// The scheduler ("zamanlayici") is the only thread that drives the sound controller. It ticks
// every TIK_SN seconds or right after each command that another thread puts on its queue. The
// network worker ("ag") refreshes the prayer times in the background, so that the network never
// delays a pause window.
#pragma once

#include "telvaru/json.hpp"
#include "telvaru/planlayici.hpp"
#include "telvaru/zaman.hpp"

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

class Cekirdek;

inline constexpr double TIK_SN = 2;            // the scheduler's wait for a command
inline constexpr int TEST_SN = 15;             // length of the test window
inline constexpr int DOGRULAMA_SN[] = {4, 8};  // start verifications after a music start
inline constexpr double BEKLEME_SN = 60;       // the network worker's wait between refreshes
inline constexpr double CIKIS_BEKLE_SN = 10;   // how long cikis waits for the scheduler

// The pause window that the scheduler has opened. Immutable: a changed window is a new record.
struct Aktif {
  std::string kod;  // prayer code, or "Test"
  std::string ad;   // display name, or "Test"
  Zaman vakit;      // the prayer time; for the test window the moment the test was asked for
  Zaman baslangic;  // for the test window the tick at which it opened
  Zaman bitis;
  std::string mod;  // the settings' mod when the window opened
  bool test = false;

  // The window's identity: its end written by zaman_kimligi.
  std::string kimlik() const;
};

// What the sound controller holds down, rebuilt by the scheduler at the end of every tick.
struct MedyaOzet {
  std::vector<std::string> adlar;  // names of the paused players, each once, sorted
  bool ses_kisik = false;          // master volume saved to be turned down, or applications muted
};

// The active window together with the media summary, read as one consistent pair.
struct AktifKopya {
  std::optional<Aktif> aktif;
  MedyaOzet medya_ozet;
};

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

// First-in first-out queue of command texts with a timed take. Any thread may put; the scheduler
// takes.
class KomutKuyrugu {
 public:
  void koy(std::string komut);
  // The next command, waiting at most `sure`; nothing when the wait runs out.
  std::optional<std::string> al(std::chrono::duration<double> sure);

 private:
  std::mutex _kilit;
  std::condition_variable _var;
  std::deque<std::string> _komutlar;  // guarded by _kilit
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

class Zamanlayici {
 public:
  Zamanlayici(Cekirdek& c, Zamanlama zamanlama = {});
  // Joins the thread. After a cikis that gave up waiting this still waits for the thread, which
  // no longer opens windows and ends after the pass it is in.
  ~Zamanlayici();
  Zamanlayici(const Zamanlayici&) = delete;
  Zamanlayici& operator=(const Zamanlayici&) = delete;

  // Starts the thread (once; later calls do nothing).
  void baslat();
  // Puts a command on the queue: "test", "devam", "ayar", "program" or "cikis"; any other text
  // acts like "ayar". Never blocks; any thread.
  void komut(std::string k);
  // The active window (or nothing) and a copy of the media summary; any thread.
  AktifKopya aktif_kopya() const;
  // Asks the thread to end the active window and stop, and waits up to `bekle` seconds for it.
  // Returns at once when the thread is not running. From the call on, no window is opened again.
  void cikis(double bekle = CIKIS_BEKLE_SN);
  // Whether the thread has handled "cikis" and ended its loop.
  bool bitti() const { return _bitti.kurulu(); }

  // One tick: volume program, pause window, start verification, media summary. Only on the
  // scheduler thread, or on one thread while the scheduler thread is not running (benchmarks).
  void tik();

 private:
  void _govde();
  void _kapan();
  void _komut_isle(const std::string& k);
  void _program(const Json& cfg, Zaman simdi, bool zorla = false);
  void _ezan(const Json& cfg, Zaman simdi);
  void _bitir();
  void _dogrula(const Json& cfg);
  void _ozet_yenile();
  void _aktif_yaz(std::optional<Aktif> yeni);
  std::chrono::steady_clock::time_point _sabit_simdi() const;

  Cekirdek& c;
  const Zamanlama _zamanlama;
  const VakitListesi _vakit_listesi;  // the times store's day lists, handed to the planner
  KomutKuyrugu komutlar;
  mutable std::mutex kilit;    // guards aktif (writes) and medya_ozet; held for nothing else
  std::optional<Aktif> aktif;  // written by the scheduler thread only, under kilit
  MedyaOzet medya_ozet;        // guarded by kilit
  // Owned by the scheduler thread alone:
  std::optional<Zaman> test_baslangic;
  std::optional<Zaman> test_bitis;                                  // set while a test is running
  std::vector<std::chrono::steady_clock::time_point> dogrulamalar;  // earliest first
  Olay _bitti;                              // set when the thread has handled "cikis"
  std::atomic<bool> _cikis_istendi{false};  // set by cikis: no window is opened any more
  std::atomic<bool> _basladi{false};
  std::thread _is;
};

class AgIsci {
 public:
  AgIsci(Cekirdek& c, Zamanlama zamanlama = {});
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

  // One refresh of the prayer times, with its log line; failures other than the service's pass
  // to the caller. Normally on the worker thread.
  void calis();

  std::atomic<bool> dur{false};  // written by the stopping thread, read by the worker

 private:
  void _govde();

  Cekirdek& c;
  const Zamanlama _zamanlama;
  std::mutex _kilit;
  std::condition_variable _var;
  bool uyan = false;  // guarded by _kilit
  Olay _bitti;
  std::atomic<bool> _basladi{false};
  std::thread _is;
};

}  // namespace telvaru
