// Test support for the in-process web-view toolkit: a window layer that records, in order, what
// it was asked on its "main thread" (the thread that runs its loop), runs the posted jobs there
// until it is stopped, and lets a test raise the system's events (close button, bridge message,
// navigation, the request to end the program) on that thread as the real layer does.
#pragma once

#include "telvaru/masaustu/ekran/gorunum_takimi.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace telvaru::test {

class SahteGorunum final : public GorunumKatmani {
 public:
  // What the layer was asked and saw; shared with the test, which outlives nothing of it.
  struct Kayit {
    mutable std::mutex kilit;
    mutable std::condition_variable degisti;
    std::vector<std::string> islemler;  // "pencere", "gorunum", "birak", "goster", ...
    std::vector<std::string> betikler;  // scripts run in the page
    std::vector<GorunumAyarlari> gorunumler;
    std::thread::id ana;  // the loop's thread
    bool dongude = false;
    bool gorunur_basladi = false;
    GorunumOlaylari olaylar;
    std::deque<std::function<void()>> isler;
    bool durdu = false;
    int gonderilen = 0;  // jobs posted so far

    // Waits until `kosul` holds (checked under the lock); false after 10 s.
    bool bekle(const std::function<bool()>& kosul) const;
    std::vector<std::string> islem_kopyasi() const;
    std::vector<std::string> betik_kopyasi() const;
    int sayi(const std::string& islem) const;
  };

  explicit SahteGorunum(std::shared_ptr<Kayit> k) : _k(std::move(k)) {}

  void ana_iste(std::function<void()> is) override;
  std::vector<Monitor> monitorler() override { return {{1440, 900}}; }
  void ekran_olustur(const EkranAyarlari& ayarlar, GorunumOlaylari olaylar) override;
  void gorunum_olustur(const GorunumAyarlari& ayarlar) override;
  void gorunum_birak() override { _kaydet("birak"); }
  void goster() override { _kaydet("goster"); }
  void gizle() override { _kaydet("gizle"); }
  void kucult() override { _kaydet("kucult"); }
  void onar() override { _kaydet("onar"); }
  void kapat() override { _kaydet("kapat"); }
  void betik_calistir(const std::string& betik) override;
  void dongu(const DonguAyarlari& ayarlar, bool gorunur, std::function<void()> basladi) override;
  void dur() override;
  void bitis_onayla() override { _kaydet("bitis_onayla"); }

  // The system's events, raised on the loop's thread; the answer of the close button or of a
  // navigation comes back through `sonuc` when given.
  static void kapat_dugmesi(Kayit& k, std::function<void(bool)> sonuc);
  static void ileti(Kayit& k, std::string adres, std::string metin);
  static void gezinme(Kayit& k, std::string adres, bool yeni, std::function<void(bool)> sonuc);
  static void bitis_istegi(Kayit& k, std::function<void(BitisCevabi)> sonuc);

 private:
  void _kaydet(const std::string& islem);
  std::shared_ptr<Kayit> _k;
};

}  // namespace telvaru::test
