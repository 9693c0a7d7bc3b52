// Test support for the core and its threads: clocks that the test moves by hand, a times service
// transport that answers from memory (or fails, or hangs until cancelled), a counter of the
// scheduler's passes, the activity log's messages and cached prayer-time files.
#pragma once

#include <gtest/gtest.h>

#include "destek/gecici_klasor.hpp"
#include "destek/sahte_arka.hpp"
#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/cekirdek/zamanlayici.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/sunucu.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace telvaru::test {

// The core's wall clock, moved by hand; thread-safe. While its gate is closed for a thread (the
// scheduler's, from Gecisler::is_parcacigi), that thread waits at its reading until the test opens
// the gate, and every other reader goes through: the test can hold the scheduler inside a tick.
class ElSaati {
 public:
  explicit ElSaati(Zaman z = {}) : _ms(z.time_since_epoch().count()) {}
  void ayarla(Zaman z) { _ms = z.time_since_epoch().count(); }
  void ilerle(std::chrono::milliseconds d) { _ms += d.count(); }
  Zaman simdi() const;
  // A clock function that reads this object (which must outlive it).
  Saat saat() {
    return [this] { return simdi(); };
  }
  void kapat(std::thread::id tutulan);
  void ac();
  // Waits until the held thread waits at the closed gate; false after `sure`.
  bool okuyucu_bekle(std::chrono::milliseconds sure) const;

 private:
  std::atomic<long long> _ms;
  mutable std::mutex _kilit;
  mutable std::condition_variable _degisti;
  std::optional<std::thread::id> _tutulan;  // guarded by _kilit; empty: the gate is open
  mutable int _bekleyen = 0;                // guarded by _kilit
};

// A steady clock, moved by hand from an arbitrary start; thread-safe.
class ElSabitSaati {
 public:
  void ilerle(std::chrono::milliseconds d) { _ms += d.count(); }
  std::chrono::steady_clock::time_point simdi() const {
    return std::chrono::steady_clock::time_point{} + std::chrono::hours{1000} +
           std::chrono::milliseconds{_ms.load()};
  }
  SabitSaat saat() {
    return [this] { return simdi(); };
  }

 private:
  std::atomic<long long> _ms{0};
};

// The times service in memory. It answers /vakitler/{id} with the days given by `gunler_ver`
// (a "gunler" object) and fails every other request, or every request while no days are given,
// with a network error. With `asili_kal` every request waits until iptal() and then fails, as a
// hanging connection that the quitting program cancels.
class SahteServis : public Tasima {
 public:
  Yanit gonder(std::string_view yontem, const std::string& adres, const Basliklar& basliklar,
               const std::optional<std::string>& govde, double zaman_asimi) override;
  void iptal() override;

  void gunler_ver(std::optional<Json> gunler);
  void asili_kal(bool evet);
  std::vector<std::string> adresler() const;
  // Waits until at least `kac` requests have arrived; false after `sure`.
  bool istek_bekle(std::size_t kac, std::chrono::milliseconds sure) const;
  bool iptal_edildi() const;
  // Waits until iptal has been called; false after `sure`.
  bool iptal_bekle(std::chrono::milliseconds sure) const;

 private:
  mutable std::mutex _kilit;
  mutable std::condition_variable _degisti;
  std::optional<Json> _gunler;
  bool _asili = false;
  bool _iptal = false;
  std::vector<std::string> _adresler;
};

// A client of the service over a SahteServis.
Sunucu sahte_sunucu(std::shared_ptr<SahteServis> tasima);

// Counts the scheduler's passes (Zamanlama::gecis_sonrasi) and lets the test wait for them; each
// pass also tells which thread the scheduler runs on.
class Gecisler {
 public:
  std::function<void()> fonksiyon() {
    return [this] { say(); };
  }
  void say();
  std::size_t sayi() const;
  // The thread of the last counted pass: the scheduler's.
  std::thread::id is_parcacigi() const;
  // Waits until at least `en_az` passes have been counted; false after `sure`.
  bool bekle(std::size_t en_az, std::chrono::milliseconds sure = std::chrono::seconds{10}) const;

 private:
  mutable std::mutex _kilit;
  mutable std::condition_variable _degisti;
  std::size_t _sayi = 0;
  std::thread::id _is_parcacigi;
};

// The messages of kayit.txt in a folder, each line without its time of writing.
std::vector<std::string> kayit_mesajlari(const std::filesystem::path& klasor);

// A day's five times (Imsak, Ogle, Ikindi, Aksam, Yatsi) as the service and the cache hold them.
Json gun_nesnesi(const std::string& imsak, const std::string& ogle, const std::string& ikindi,
                 const std::string& aksam, const std::string& yatsi);

// Writes vakitler_{ilce_id}.json into the folder with the given "gunler" object.
void vakit_onbellegi_yaz(const std::filesystem::path& klasor, const std::string& ilce_id,
                         const Json& gunler);

// The day of the scheduler's tests, and a moment on it.
inline constexpr Gun TEST_GUNU{std::chrono::year{2026}, std::chrono::month{10},
                               std::chrono::day{13}};
Zaman an(int saat, int dakika, int saniye = 0);

// Days around TEST_GUNU with Öğle at 13:11 (and Ikindi at `ikindi`).
Json test_gunleri(const std::string& ogle = "13:11", const std::string& ikindi = "16:20");

// A core over a temporary data folder, a SahteArka, a SahteServis, a clock and a steady clock
// moved by hand. The scheduler ticks only when told (its wait is an hour), so each step of a test
// is one command and its tick; the network worker refreshes only at start and when woken.
class CekirdekDuzenegi : public ::testing::Test {
 protected:
  struct Kurulum {
    Json ayarlar = Json::object();  // over fade_sn 0 and program_acik false
    std::optional<Json> durum = std::nullopt;
    std::optional<Json> gunler = test_gunleri();  // cached days of district 9541
    bool kapsamli = true;
    bool baslat = true;
    std::optional<Sunucu> sunucu = std::nullopt;  // nothing: the SahteServis `tasima`
  };

  void kur(Kurulum k);
  void kur() { kur(Kurulum{}); }
  void TearDown() override;

  // Sets the clock and lets the scheduler tick once.
  void adim(Zaman z);
  // Runs `is` (which sends a command) and waits for the pass that follows it.
  void ardindan(const std::function<void()>& is);
  std::optional<Aktif> aktif() const;
  std::vector<std::string> mesajlar() const { return kayit_mesajlari(klasor.yol()); }
  // The messages without the network worker's lines, which come at their own moments.
  std::vector<std::string> zamanlayici_mesajlari() const;
  std::size_t mesaj_sayisi(const std::string& mesaj) const;
  bool mesaj_var(const std::string& mesaj) const { return mesaj_sayisi(mesaj) > 0; }
  // Waits until the log holds the message; false after `sure`.
  bool mesaj_bekle(const std::string& mesaj,
                   std::chrono::milliseconds sure = std::chrono::seconds{10}) const;

  GeciciKlasor klasor;
  ElSaati saat{an(3, 0)};
  ElSabitSaati sabit;
  Gecisler gecisler;
  std::shared_ptr<SahteServis> tasima = std::make_shared<SahteServis>();
  SahteArka* arka = nullptr;  // owned by the core's sound controller
  std::unique_ptr<Cekirdek> c;
};

}  // namespace telvaru::test
