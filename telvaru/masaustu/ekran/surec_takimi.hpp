// The window toolkit whose window lives in a process of its own (telvaru-pencere on Linux), so
// that the program which runs hidden all day holds no GUI library. The window process is started
// when the window is to be shown (or minimised) and ended a grace period after it was hidden;
// hiding and showing again within that period is instant. If the process dies, the program goes
// on and starts a new one at the next show. The loop of `calistir` is the main thread serving a
// queue of commands; the bridge calls of the page run on threads of their own, so a slow call
// never holds up another.
#pragma once

#include "telvaru/kopru/cagri_yurutucu.hpp"
#include "telvaru/masaustu/ekran/ekran.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace telvaru {

// The program's end of the connection to one window process.
class EkranKanali {
 public:
  virtual ~EkranKanali() = default;
  // Sends all of `veri`; false when the process has gone (or stopped reading for seconds).
  virtual bool yaz(std::string_view veri) = 0;
  // Waits for the next bytes; empty when the process closed its end or died (or `bitir` ran).
  virtual std::string oku() = 0;
  // Ends the process: closes the connection (which also ends a waiting `oku`), gives the process
  // up to `sure` to leave and then kills it, and reaps it.
  virtual void bitir(std::chrono::milliseconds sure) = 0;
};

struct SurecTakimiAyarlari {
  // Starts a window process; throws when it cannot.
  std::function<std::unique_ptr<EkranKanali>()> baslat;
  // Runs the screen query of the window program and gives its one line; nothing on failure.
  std::function<std::optional<std::string>()> monitor_sor;
  std::filesystem::path kopru_betigi;        // the bridge script injected into the page
  std::chrono::milliseconds bekleme{60000};  // grace period after a hide
  std::function<void(std::string_view)> log;
  // Refused lines logged per window process; further ones are dropped silently.
  int red_siniri = 20;
  // Calls served at once; a further call is answered with the bridge's busy answer.
  int cagri_siniri = KOPRU_CAGRI_SINIRI;
};

class SurecTakimi final : public EkranTakimi {
 public:
  explicit SurecTakimi(SurecTakimiAyarlari ayarlar);
  ~SurecTakimi() override;
  SurecTakimi(const SurecTakimi&) = delete;
  SurecTakimi& operator=(const SurecTakimi&) = delete;

  std::vector<Monitor> monitorler() override;
  std::shared_ptr<Ekran> olustur(EkranAyarlari ayarlar) override;
  void calistir(DonguAyarlari ayarlar) override;

  // For tests and measurements: window processes started so far, and whether one runs now.
  int baslatilan() const;
  bool surec_var() const;

  enum class Tur { GOSTER, ONAR, GIZLE, KUCULT, YOK_ET, HAZIR, KAPAT_ISTENDI, BITTI, CEVAP };
  struct Komut {
    Komut(Tur t, long long o = 0, std::string s = {}, std::vector<Monitor> e = {})
        : tur(t), oturum(o), satir(std::move(s)), monitorler(std::move(e)) {}
    Tur tur;
    long long oturum = 0;
    std::string satir;  // CEVAP: the answer line
    std::vector<Monitor> monitorler;
  };
  // Queues a command for the loop; false once the window has been destroyed.
  bool _gonder(Komut k);

 private:
  struct Surec;
  void _isle(Komut& k);
  bool _surec_ac();
  void _surec_bitir();
  void _oku(Surec* s);
  void _cagri_baslat(long long oturum, long long id, Json cagri);
  void _log(std::string_view satir);

  const SurecTakimiAyarlari _a;

  mutable std::mutex _kilit;
  std::condition_variable _uyan;
  std::deque<Komut> _kuyruk;             // guarded by _kilit
  bool _bitti = false;                   // guarded by _kilit: destroyed or closed
  std::function<bool()> _kapanis;        // guarded by _kilit
  std::optional<EkranAyarlari> _ekran;   // guarded by _kilit
  std::vector<Monitor> _son_monitorler;  // guarded by _kilit
  int _baslatilan = 0;                   // guarded by _kilit
  bool _surec_var = false;               // guarded by _kilit

  // Owned by the loop's thread.
  std::optional<DonguAyarlari> _dongu;
  std::unique_ptr<Surec> _surec;
  long long _oturum = 0;
  bool _gorunur = false;
  std::optional<std::chrono::steady_clock::time_point> _bitis;  // end of the grace period

  // The page's calls; declared last, so that the calls end before what they use.
  CagriYurutucu _cagrilar;
};

}  // namespace telvaru
