// The out-of-process window toolkit against a fake window process (an in-memory channel): when
// processes are started and ended (grace period), the protocol's lines, calls that do not wait
// for each other, garbage and stale messages, a process that dies, and the close button.
#include "telvaru/masaustu/ekran/surec_takimi.hpp"

#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace telvaru {
namespace {

using namespace std::chrono_literals;

// One fake window process: what the program wrote to it, and bytes for the program to read.
struct KanalDurumu {
  // Guards every field below; the test thread and the toolkit's threads both use them.
  std::mutex kilit;
  std::condition_variable degisti;
  // Never cleared, so counts taken from it run from the start of the process: waiting for the
  // second "goster" means the second one ever written.
  std::string yazilan;
  // Each element is handed out by one read, which lets a test decide where the byte stream is
  // split.
  std::deque<std::string> gelen;
  // Once set, writes fail, and reads report the end after the queued bytes have been taken.
  bool kapali = false;
  // Set only when the toolkit itself ends the process, which tells that apart from a process that
  // died through ol().
  bool bitirildi = false;

  // Parses the complete lines written so far. A tail without a line feed is left out until a later
  // call finds it finished, and a complete line that is not JSON throws and fails the test.
  std::vector<Json> satirlar() {
    std::lock_guard<std::mutex> k(kilit);
    std::vector<Json> liste;
    std::size_t bas = 0;
    for (auto lf = yazilan.find('\n'); lf != std::string::npos; lf = yazilan.find('\n', bas)) {
      liste.push_back(Json::parse(yazilan.substr(bas, lf - bas)));
      bas = lf + 1;
    }
    return liste;
  }
  // Waits until a line of kind `tur` has been written (the `kac`th one); false after 10 s.
  bool tur_bekle(const std::string& tur, int kac = 1) {
    // Polls every 10 ms, 1000 times, because yaz() does not signal the condition variable.
    for (int i = 0; i < 1000; ++i) {
      int n = 0;
      for (const auto& j : satirlar()) n += j.value("tur", "") == tur;
      if (n >= kac) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  void gonder(const std::string& bayt) {
    {
      std::lock_guard<std::mutex> k(kilit);
      gelen.push_back(bayt);
    }
    degisti.notify_all();
  }
  // Plays a process that dies by itself: the channel closes but `bitirildi` stays false.
  void ol() {
    {
      std::lock_guard<std::mutex> k(kilit);
      kapali = true;
    }
    degisti.notify_all();
  }
  bool bitirildi_mi() {
    std::lock_guard<std::mutex> k(kilit);
    return bitirildi;
  }
};

// The toolkit owns this object while the test keeps the shared state, so what was written can
// still be read after the toolkit has dropped the channel.
class SahteKanal final : public EkranKanali {
 public:
  explicit SahteKanal(std::shared_ptr<KanalDurumu> d) : _d(std::move(d)) {}
  bool yaz(std::string_view veri) override {
    std::lock_guard<std::mutex> k(_d->kilit);
    if (_d->kapali) return false;
    _d->yazilan.append(veri);
    return true;
  }
  // Blocks until there are bytes or the channel is closed. Queued bytes come out before the end is
  // reported. An empty string means the end, so a test must not queue an empty piece.
  std::string oku() override {
    std::unique_lock<std::mutex> k(_d->kilit);
    _d->degisti.wait(k, [&] { return !_d->gelen.empty() || _d->kapali; });
    if (_d->gelen.empty()) return {};
    std::string s = std::move(_d->gelen.front());
    _d->gelen.pop_front();
    return s;
  }
  // Ends at once and ignores the given time. Closing and notifying wakes a reader blocked in
  // oku(); without that the toolkit would wait for its reader without end.
  void bitir(std::chrono::milliseconds) override {
    {
      std::lock_guard<std::mutex> k(_d->kilit);
      _d->kapali = true;
      _d->bitirildi = true;
    }
    _d->degisti.notify_all();
  }

 private:
  std::shared_ptr<KanalDurumu> _d;
};

// Runs the toolkit's loop on a thread of its own while the test thread plays both the user,
// through `ekran`, and the window process, through the channels in `kanallar`. A test calls ac()
// first, then takes a channel with kanal(i) and waits for the lines it expects. TearDown ends the
// loop and checks that each started process was ended by the toolkit.
class SurecTakimiTesti : public testing::Test {
 protected:
  // Reads `bekleme` when it builds the toolkit. A test that needs another grace period sets the
  // field and calls SetUp again before ac(), which replaces the toolkit that has not been used
  // yet.
  void SetUp() override {
    SurecTakimiAyarlari a;
    a.baslat = [this] {
      auto d = std::make_shared<KanalDurumu>();
      {
        std::lock_guard<std::mutex> k(_kilit);
        // Recorded before the channel is handed over, so the index in `kanallar` follows the order
        // of the starts.
        kanallar.push_back(d);
      }
      return std::make_unique<SahteKanal>(d);
    };
    a.monitor_sor = [] {
      return std::optional<std::string>(R"({"tur":"ekranlar","ekranlar":[[1280,800]]})");
    };
    a.kopru_betigi = "/kaynak/arayuz/kopru.js";
    a.bekleme = bekleme;
    a.log = [this](std::string_view s) {
      std::lock_guard<std::mutex> k(_kilit);
      loglar.emplace_back(s);
    };
    takim = std::make_unique<SurecTakimi>(std::move(a));
  }

  // Creates the window and starts the loop. Without a bridge of its own, a test gets one that
  // answers "durum" and returns nothing for other operations.
  void ac(bool gizli, KopruCagrisi kopru = nullptr) {
    EkranAyarlari p;
    p.baslik = "Telvaru";
    p.sayfa = "/kaynak/arayuz/index.html";
    p.genislik = 1080;
    p.yukseklik = 760;
    p.gizli = gizli;
    p.kopru = kopru ? std::move(kopru) : [](std::string_view islem, const Json&) {
      return islem == "durum" ? std::optional<Json>(Json{{"saat", "08:00"}}) : std::nullopt;
    };
    ekran = takim->olustur(std::move(p));
    ekran->kapanis_olayi([this] { return kapansin.load(); });
    // calistir blocks until the window is gone, so it runs asynchronously and its end is observed
    // through `dongu`.
    dongu = std::async(std::launch::async, [this] {
      DonguAyarlari d;
      d.depo = "/veri/webview";
      d.hazir = [this] { hazir_cagrildi = true; };
      takim->calistir(std::move(d));
    });
  }

  void TearDown() override {
    // The future is not valid if ac() was never called or if the test has already taken the
    // result; in both cases there is no loop left to end.
    if (dongu.valid()) {
      ekran->yok_et();
      ASSERT_EQ(dongu.wait_for(20s), std::future_status::ready);
      // Rethrows whatever left the loop, so an exception on that thread fails the test instead of
      // being lost.
      dongu.get();
    }
    for (auto& k : kanallar) EXPECT_TRUE(k->bitirildi_mi()) << "every process is ended";
  }

  // Waits up to 10 s for the start number i, counted from 0. Callers must check for null before
  // using the result.
  std::shared_ptr<KanalDurumu> kanal(std::size_t i) {
    for (int n = 0; n < 1000; ++n) {
      {
        std::lock_guard<std::mutex> k(_kilit);
        if (kanallar.size() > i) return kanallar[i];
      }
      std::this_thread::sleep_for(10ms);
    }
    return nullptr;
  }
  std::size_t kanal_sayisi() {
    std::lock_guard<std::mutex> k(_kilit);
    return kanallar.size();
  }
  // Searches the whole log from the beginning, so a text that was logged earlier matches at once.
  // Tests therefore wait for texts that differ from each other.
  bool log_bekle(const std::string& parca) {
    for (int n = 0; n < 1000; ++n) {
      {
        std::lock_guard<std::mutex> k(_kilit);
        for (const auto& l : loglar) {
          if (l.find(parca) != std::string::npos) return true;
        }
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // The answers written to a process, by id.
  static std::map<long long, Json> cevaplar(KanalDurumu& k) {
    std::map<long long, Json> m;
    for (const auto& j : k.satirlar()) {
      if (j["tur"] == "cevap") m[j["id"].get<long long>()] = j["cevap"];
    }
    return m;
  }

  // Long enough not to run out during a test; tests about the grace period shorten it.
  std::chrono::milliseconds bekleme = 60s;
  std::unique_ptr<SurecTakimi> takim;
  std::shared_ptr<Ekran> ekran;
  std::future<void> dongu;
  std::atomic<bool> kapansin{false};
  std::atomic<bool> hazir_cagrildi{false};
  std::mutex _kilit;
  std::vector<std::shared_ptr<KanalDurumu>> kanallar;  // guarded by _kilit
  std::vector<std::string> loglar;                     // guarded by _kilit
};

TEST_F(SurecTakimiTesti, GizliBaslangictaSurecYok) {
  ac(true);
  for (int i = 0; i < 100 && !hazir_cagrildi; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(hazir_cagrildi);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(kanal_sayisi(), 0u) << "a hidden window costs no process";
  // Hiding and repairing a window that has no process report success, but neither may start one;
  // only the show further down does.
  EXPECT_TRUE(ekran->gizle());
  EXPECT_TRUE(ekran->onar());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(kanal_sayisi(), 0u);

  ASSERT_TRUE(ekran->goster());
  auto k = kanal(0);
  ASSERT_TRUE(k);
  ASSERT_TRUE(k->tur_bekle("goster"));
  const auto satirlar = k->satirlar();
  // Fatal because the lines are indexed next. Their order matters as well: "ac" has to come before
  // the first "goster".
  ASSERT_GE(satirlar.size(), 2u);
  EXPECT_EQ(satirlar[0]["tur"], "ac");
  EXPECT_EQ(satirlar[0]["sayfa"], "/kaynak/arayuz/index.html");
  EXPECT_EQ(satirlar[0]["kopru"], "/kaynak/arayuz/kopru.js");
  EXPECT_EQ(satirlar[0]["depo"], "/veri/webview");
  EXPECT_EQ(satirlar[0]["genislik"], 1080);
  EXPECT_EQ(satirlar[0]["durum"], (Json{{"saat", "08:00"}})) << "the status at the start";
  EXPECT_EQ(satirlar[1]["tur"], "goster");
}

// The "ac" line carries the bridge's status record of the moment the process starts (each new
// process the current one); no record when the bridge has none or fails.
TEST_F(SurecTakimiTesti, AcSatiriBaslangicDurumunuTasir) {
  bekleme = 50ms;
  SetUp();
  // The bridge may be called on another thread, so the value is atomic, and the shared pointer
  // lets the bridge's copy keep it alive.
  auto saat = std::make_shared<std::atomic<int>>(8);
  ac(false, [saat](std::string_view islem, const Json&) -> std::optional<Json> {
    if (islem != "durum") return std::nullopt;
    const int s = saat->load();
    if (s == 9) throw std::runtime_error("çekirdek yok");
    if (s == 10) return Json{{"ok", false}, {"mesaj", "Beklenmeyen bir hata oluştu."}};
    return Json{{"saat", std::to_string(s) + ":00"}};
  });
  // One entry per process, null where no record is expected. The bridge sees 8, 9, 10 and 11 in
  // turn: 8 gives "8:00", 9 throws, 10 returns a refusal with ok false, and 11 gives "11:00". So a
  // failure leaves the field out for that process and does not affect the next one.
  const Json beklenen[] = {Json{{"saat", "8:00"}}, nullptr, nullptr, Json{{"saat", "11:00"}}};
  for (std::size_t i = 0; i < std::size(beklenen); ++i) {
    auto k = kanal(i);
    ASSERT_TRUE(k && k->tur_bekle("goster")) << i;
    const Json ac_satiri = k->satirlar().at(0);
    EXPECT_EQ(ac_satiri["tur"], "ac");
    EXPECT_EQ(ac_satiri.contains("durum"), !beklenen[i].is_null()) << i;
    if (!beklenen[i].is_null()) {
      EXPECT_EQ(ac_satiri["durum"], beklenen[i]) << i;
    }
    // Hidden past the grace period: the process ends and the next show starts a new one.
    saat->store(9 + static_cast<int>(i));
    ekran->gizle();
    for (int j = 0; j < 2000 && !k->bitirildi_mi(); ++j) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(k->bitirildi_mi()) << "the grace period did not end process " << i;
    ekran->goster();
  }
}

TEST_F(SurecTakimiTesti, GorunurBaslangicSureciHemenAcar) {
  ac(false);
  auto k = kanal(0);
  ASSERT_TRUE(k);
  ASSERT_TRUE(k->tur_bekle("goster"));
}

// With the grace period at 60 s, hiding and showing at once must cancel the pending end: the
// second "goster" arrives on the same channel.
TEST_F(SurecTakimiTesti, BeklemeIcindeGosterAyniSureci) {
  ac(false);
  auto k = kanal(0);
  ASSERT_TRUE(k && k->tur_bekle("goster"));
  ekran->gizle();
  ekran->goster();
  ASSERT_TRUE(k->tur_bekle("goster", 2));
  EXPECT_EQ(kanal_sayisi(), 1u);
  EXPECT_FALSE(k->bitirildi_mi());
}

TEST_F(SurecTakimiTesti, BeklemeBitinceSurecBiterSonrakiGosterYeniSurec) {
  bekleme = 100ms;
  SetUp();
  ac(false);
  auto k = kanal(0);
  ASSERT_TRUE(k && k->tur_bekle("goster"));
  ekran->gizle();
  for (int i = 0; i < 1000 && !k->bitirildi_mi(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(k->bitirildi_mi()) << "ended after the grace period";
  // The written lines outlive the process, so the farewell sent before the end can still be
  // checked here.
  EXPECT_TRUE(k->tur_bekle("kapat"));
  // The process is ended before its reader is joined and the record cleared.
  for (int i = 0; i < 500 && takim->surec_var(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(takim->surec_var());
  ekran->goster();
  auto k2 = kanal(1);
  ASSERT_TRUE(k2 && k2->tur_bekle("goster"));
  // Sessions are numbered across processes, so the second process gets 2. This number is what lets
  // late messages of an earlier process be recognised.
  EXPECT_EQ(k2->satirlar()[0]["oturum"], 2);
}

TEST_F(SurecTakimiTesti, KucukPencereBeklemeyeGirmez) {
  bekleme = 50ms;
  SetUp();
  ac(true);
  ekran->kucult();
  auto k = kanal(0);
  ASSERT_TRUE(k && k->tur_bekle("kucult"));
  // Four times the grace period of 50 ms, so a countdown started by mistake would have ended the
  // process by now.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(k->bitirildi_mi()) << "a minimised window stays";
}

TEST_F(SurecTakimiTesti, YavasCagriDigerleriniBekletmez) {
  // Holds the "iller" call until the test releases it. If an assertion leaves the test early,
  // destroying the promise also wakes the waiting call, so TearDown is not blocked by it.
  std::promise<void> birak;
  auto birakildi = birak.get_future().share();
  ac(false, [birakildi](std::string_view islem, const Json& argumanlar) -> std::optional<Json> {
    if (islem == "iller") {
      birakildi.wait();
      return Json{{"ok", true}, {"liste", Json::array()}};
    }
    if (islem == "durum") return Json{{"saat", "08:00"}};
    if (islem == "ilceler") return Json{{"ok", true}, {"arg", argumanlar}};
    return std::nullopt;
  });
  auto k = kanal(0);
  ASSERT_TRUE(k && k->tur_bekle("goster"));
  // Two calls in a single read: the reader has to split them, and the second must be answered
  // while the first is still blocked.
  k->gonder(R"({"tur":"cagri","id":1,"cagri":["iller"]})"
            "\n"
            R"({"tur":"cagri","id":2,"cagri":["durum"]})"
            "\n");
  // Split across reads: the line is put together again.
  k->gonder(R"({"tur":"cagri","id":3,"cag)");
  k->gonder(R"(ri":["ilceler","539"]})"
            "\n"
            R"({"tur":"cagri","id":4,"cagri":["yok"]})"
            "\n"
            R"({"tur":"cagri","id":5,"cagri":"durum"})"
            "\n");
  // Four answers can arrive only if calls 2 to 5 do not wait for call 1. They are compared by id
  // because their order is not fixed.
  ASSERT_TRUE(k->tur_bekle("cevap", 4));
  auto c = cevaplar(*k);
  EXPECT_FALSE(c.count(1)) << "the slow call is still running";
  EXPECT_EQ(c[2], (Json{{"saat", "08:00"}}));
  EXPECT_EQ(c[3]["arg"], (Json::array({"539"})));
  EXPECT_EQ(c[4]["ok"], false) << "the console's refusal of an unknown operation";
  EXPECT_EQ(c[5]["ok"], false) << "the console's refusal of a call that is no array";
  birak.set_value();
  ASSERT_TRUE(k->tur_bekle("cevap", 5));
  EXPECT_EQ(cevaplar(*k)[1]["ok"], true);
}

TEST_F(SurecTakimiTesti, CopVeEskiIletiReddedilir) {
  ac(false);
  auto k = kanal(0);
  ASSERT_TRUE(k && k->tur_bekle("goster"));
  // Four lines, each wrong in its own way: no JSON at all, JSON that is not an object, an unknown
  // kind, and a call with a negative id.
  k->gonder("bu JSON değil\n[1,2]\n{\"tur\":\"uc\"}\n{\"tur\":\"cagri\",\"id\":-1,\"cagri\":[]}\n");
  // The length is given explicitly because the text starts with a zero byte, at which a plain C
  // string would end.
  k->gonder(std::string("\0\xff\n", 3));
  // The first process has session 1, so 7 cannot belong to it. Sent last, its log entry marks the
  // point where the bad input has been worked through.
  k->gonder(R"({"tur":"hazir","oturum":7})"
            "\n");
  ASSERT_TRUE(log_bekle("eski bir oturumun iletisi"));
  EXPECT_TRUE(log_bekle("JSON değil"));
  EXPECT_TRUE(log_bekle("bilinmeyen tür"));
  EXPECT_TRUE(log_bekle("çağrının kimliği geçersiz"));
  // The connection goes on serving.
  k->gonder(R"({"tur":"cagri","id":9,"cagri":["durum"]})"
            "\n");
  ASSERT_TRUE(k->tur_bekle("cevap"));
  EXPECT_EQ(cevaplar(*k)[9], (Json{{"saat", "08:00"}}));
  EXPECT_EQ(kanal_sayisi(), 1u);
}

TEST_F(SurecTakimiTesti, OlenSurecYerineYenisiAcilir) {
  ac(false);
  auto k = kanal(0);
  ASSERT_TRUE(k && k->tur_bekle("goster"));
  // The dead process is still covered by TearDown, which expects the toolkit to call bitir() on
  // its channel as well.
  k->ol();
  ASSERT_TRUE(log_bekle("beklenmedik biçimde kapandı"));
  for (int i = 0; i < 500 && takim->surec_var(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(takim->surec_var());
  EXPECT_EQ(kanal_sayisi(), 1u) << "nothing is started before the next show";
  ekran->goster();
  auto k2 = kanal(1);
  ASSERT_TRUE(k2 && k2->tur_bekle("goster"));
}

TEST_F(SurecTakimiTesti, SayfaCokmesiGunlugeYazilir) {
  ac(false);
  auto k = kanal(0);
  ASSERT_TRUE(k && k->tur_bekle("goster"));
  k->gonder(R"({"tur":"sayfa_coktu","vazgecildi":false})"
            "\n");
  ASSERT_TRUE(log_bekle("Sayfanın süreci beklenmedik biçimde kapandı; sayfa yeniden yükleniyor."));
  // With `vazgecildi` true the page is given up, and the log must say so instead of announcing
  // another reload.
  k->gonder(R"({"tur":"sayfa_coktu","vazgecildi":true})"
            "\n");
  ASSERT_TRUE(log_bekle("sayfa yeniden yüklenmeyecek"));
  // The window process itself goes on: the same one serves calls.
  k->gonder(R"({"tur":"cagri","id":3,"cagri":["durum"]})"
            "\n");
  ASSERT_TRUE(k->tur_bekle("cevap"));
  EXPECT_TRUE(takim->surec_var());
  EXPECT_EQ(kanal_sayisi(), 1u);
}

TEST_F(SurecTakimiTesti, KapatDugmesiIsleyiciyeSorulur) {
  ac(false);
  auto k = kanal(0);
  ASSERT_TRUE(k && k->tur_bekle("goster"));
  k->gonder(R"({"tur":"kapat_istendi"})"
            "\n");
  // Gives a wrongly accepted close time to end the loop; the zero wait on the next line then just
  // asks whether it is still running.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(dongu.wait_for(0ms), std::future_status::timeout) << "the handler said no";
  // Set before the second request, since the handler reads it when the request is processed.
  kapansin = true;
  k->gonder(R"({"tur":"kapat_istendi"})"
            "\n");
  ASSERT_EQ(dongu.wait_for(10s), std::future_status::ready) << "the loop ends on an allowed close";
  // Taking the result makes the future invalid, so TearDown does not try to end the loop a second
  // time.
  dongu.get();
  EXPECT_TRUE(k->bitirildi_mi());
  EXPECT_FALSE(ekran->goster()) << "nothing is taken after the end";
}

TEST_F(SurecTakimiTesti, MonitorlerSurecSorusundanSonraSaklanir) {
  // Asked without ac(): neither a window nor a running loop is needed, and the values come from
  // the reply [[1280,800]] set in SetUp.
  auto e = takim->monitorler();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].genislik, 1280);
  EXPECT_EQ(e[0].yukseklik, 800);
}

TEST(SurecTakimi, MonitorSorusuBasarisiz) {
  SurecTakimiAyarlari a;
  a.monitor_sor = [] {
    // A well-formed reply with an empty list counts as a failure, so callers get an exception
    // rather than a list without monitors.
    return std::optional<std::string>("{\"tur\":\"ekranlar\",\"ekranlar\":[]}");
  };
  SurecTakimi t(std::move(a));
  EXPECT_THROW(t.monitorler(), std::exception);
}

}  // namespace
}  // namespace telvaru
