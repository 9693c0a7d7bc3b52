// Test support for the desktop shell: a window toolkit and a tray icon that record what they were
// asked, hold the window's state (hidden, shown, minimised, destroyed), run their loop on the
// caller's thread until the window is destroyed or closed, and can be told to fail.
#pragma once

#include "telvaru/masaustu/ekran/ekran.hpp"
#include "telvaru/masaustu/tepsi/tepsi.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace telvaru::test {

class SahteTakim;

class SahteEkran final : public Ekran {
 public:
  enum class Hal { GIZLI, GORUNUR, KUCUK, YOK };

  explicit SahteEkran(SahteTakim& t, bool gizli) : _t(t), _hal(gizli ? Hal::GIZLI : Hal::GORUNUR) {}
  bool goster() override;
  bool onar() override;
  bool gizle() override;
  bool kucult() override;
  bool yok_et() override;
  void kapanis_olayi(std::function<bool()> isleyici) override;
  bool sistem_kapanisi_olayi(std::function<void()> isleyici) override;
  bool bitis_istegi_olayi(std::function<void()> isleyici) override;

  // The close button: runs the closing handler as the toolkit does; when it allows the close,
  // the window goes and the loop ends. Returns the handler's answer.
  bool kapat_dugmesi();
  // The system ends the window (shutdown, log-off, task manager), as the Windows window reports
  // it: the system's handler runs, then the window closes whatever the closing event answers.
  // False when no handler was attached (the window then stays).
  bool sistem_kapatir();
  // The system asks to end the program (macOS's quit): runs the handler on the calling thread,
  // standing for the toolkit's own; false when no handler was attached. The window stays: the
  // system ends the program after the handler has returned.
  bool bitis_iste();
  Hal hal() const;
  // The operations asked for so far, by name ("goster", "onar", "gizle", "kucult", "yok_et").
  std::vector<std::string> islemler() const;
  // Waits until the window is in state `h`; false after `sure`.
  bool hal_bekle(Hal h, std::chrono::milliseconds sure = std::chrono::seconds{10}) const;

  std::atomic<bool> gizle_basarisiz{false};
  std::atomic<bool> yok_et_basarisiz{false};
  std::atomic<bool> goster_firlatir{false};

 private:
  void _kaydet(const char* ad, std::optional<Hal> yeni);

  SahteTakim& _t;
  mutable std::mutex _kilit;
  mutable std::condition_variable _degisti;
  Hal _hal;                            // guarded by _kilit
  std::vector<std::string> _islemler;  // guarded by _kilit
  std::function<bool()> _kapanis;      // guarded by _kilit
  std::function<void()> _sistem;       // guarded by _kilit
  std::function<void()> _bitis;        // guarded by _kilit
};

class SahteTakim final : public EkranTakimi {
 public:
  ~SahteTakim() override;

  // The screens answered; nothing makes `monitorler` fail.
  std::optional<std::vector<Monitor>> monitor_listesi = std::vector<Monitor>{{1920, 1080}};
  // The loop fails (throws) after it has ended.
  bool dongu_basarisiz = false;

  std::vector<Monitor> monitorler() override;
  std::shared_ptr<Ekran> olustur(EkranAyarlari ayarlar) override;
  void calistir(DonguAyarlari ayarlar) override;

  // What the window and the loop were given (valid once created / running).
  EkranAyarlari ekran_ayarlari() const;
  DonguAyarlari dongu_ayarlari() const;
  std::shared_ptr<SahteEkran> ekran() const;
  // Waits until the ready callback has returned; false after `sure`.
  bool hazir_bekle(std::chrono::milliseconds sure = std::chrono::seconds{10}) const;
  // Ends the loop as if the window had been closed by other means.
  void dongu_bitir();

  void _bitti();  // the window is gone: the loop ends

 private:
  mutable std::mutex _kilit;
  mutable std::condition_variable _degisti;
  std::optional<EkranAyarlari> _ekran_ayarlari;  // guarded by _kilit
  std::optional<DonguAyarlari> _dongu_ayarlari;  // guarded by _kilit
  std::shared_ptr<SahteEkran> _ekran;            // guarded by _kilit
  bool _son = false;                             // guarded by _kilit
  bool _hazir_bitti = false;                     // guarded by _kilit
};

// What the fake icons of a test recorded; shared by the test and the icons it made.
struct TepsiKaydi {
  struct Kopya {
    bool kur_sonucu = true;  // what `kur` answers
    int kurulan = 0;
    int kaldirilan = 0;
    std::vector<std::pair<std::string, std::string>> bildirimler;
    std::vector<bool> gorunurluk;
    std::filesystem::path simge;
  };
  // A copy of everything recorded so far.
  Kopya kopya() const {
    std::lock_guard<std::mutex> k(kilit);
    return kayit;
  }
  void kur_sonucu_ayarla(bool sonuc) {
    std::lock_guard<std::mutex> k(kilit);
    kayit.kur_sonucu = sonuc;
  }

  mutable std::mutex kilit;
  Kopya kayit;  // guarded by kilit
};

class SahteTepsi final : public Tepsi {
 public:
  SahteTepsi(Islem goster, Islem cikis, std::filesystem::path simge,
             std::shared_ptr<TepsiKaydi> kayit);
  bool kur() override;
  void bildir(const std::string& baslik, const std::string& metin) override;
  void kaldir() override;
  void ekran_gorunur(bool gorunur) override;
  // The menu's entries, as the user would choose them.
  void goster_sec() const { goster(); }
  void cikis_sec() const { cikis(); }
  // The icon comes after `kur` answered false, as a panel that starts late brings it; false when
  // the lifecycle set no `sonradan_kuruldu`.
  bool sonradan_gel() const {
    if (!sonradan_kuruldu) return false;
    sonradan_kuruldu();
    return true;
  }

 private:
  std::shared_ptr<TepsiKaydi> _kayit;
};

}  // namespace telvaru::test
