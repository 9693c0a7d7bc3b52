// Tests of the single-instance lock over real loopback sockets: the request's form and its
// answer, silent and hostile clients, other programs on the port, the show callback, releasing
// while the listener waits, and two processes.
#include "telvaru/masaustu/tekil.hpp"
#include "telvaru/platform/soket.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace telvaru {
namespace {

using namespace std::chrono_literals;
using Saat = std::chrono::steady_clock;

// Ends the test program when a step takes far longer than it may, so a hang fails quickly.
class Bekci {
 public:
  explicit Bekci(std::chrono::seconds sure, const char* ne) {
    _is = std::thread([this, sure, ne] {
      std::unique_lock k(_m);
      if (!_uyari.wait_for(k, sure, [this] { return _bitti; })) {
        std::fprintf(stderr, "Zaman aşımı: %s\n", ne);
        std::abort();
      }
    });
  }
  ~Bekci() {
    {
      std::lock_guard k(_m);
      _bitti = true;
    }
    _uyari.notify_all();
    _is.join();
  }

 private:
  std::mutex _m;
  std::condition_variable _uyari;
  bool _bitti = false;
  std::thread _is;
};

// Counts the show callbacks; tests wait on it.
class Sayac {
 public:
  std::function<void()> geri() {
    return [this] {
      std::lock_guard k(_m);
      ++_sayi;
      _uyari.notify_all();
    };
  }
  int sayi() const {
    std::lock_guard k(_m);
    return _sayi;
  }
  bool en_az(int n, std::chrono::milliseconds sure) {
    std::unique_lock k(_m);
    return _uyari.wait_for(k, sure, [&] { return _sayi >= n; });
  }

 private:
  mutable std::mutex _m;
  std::condition_variable _uyari;
  int _sayi = 0;
};

int port_bul() {
  int port = soket::bos_port();
  EXPECT_NE(port, 0);
  return port;
}

struct Kapanis {
  bool kapandi = false;  // the listener closed the connection
  std::string gelen;     // what it wrote back (only YANIT, after a request)
  std::chrono::milliseconds sure{0};
  bool veri_geldi() const { return !gelen.empty(); }
};

// Where a client stops listening: at the listener's close, or as soon as a whole line came (as a
// later copy does after the answer).
enum class Dur { kapanista, satirda };

// Waits (up to `sure`) until the other side closes `s` (or, with Dur::satirda, until a whole line
// came), keeping anything it wrote.
Kapanis kapanisi_bekle(const soket::Soket& s, std::chrono::milliseconds sure = 5000ms,
                       Dur dur = Dur::kapanista) {
  Kapanis sonuc;
  auto bas = Saat::now();
  auto son = bas + sure;
  while (Saat::now() < son) {
    if (dur == Dur::satirda && sonuc.gelen.find('\n') != std::string::npos) break;
    auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now());
    if (soket::bekle(s, nullptr, kalan) != soket::Bekleme::hazir) break;
    std::optional<std::string> gelen = soket::oku(s, 256);
    if (gelen && !gelen->empty()) {
      sonuc.gelen += *gelen;
      continue;
    }
    sonuc.kapandi = true;  // end of stream or reset
    break;
  }
  sonuc.sure = std::chrono::duration_cast<std::chrono::milliseconds>(Saat::now() - bas);
  return sonuc;
}

// Connects, sends `veri` (maybe nothing) and waits for the listener to close the connection or,
// with Dur::satirda, for its answer.
Kapanis gonder_ve_bekle(int port, std::string_view veri, Dur dur = Dur::satirda) {
  soket::Soket s = soket::baglan(static_cast<std::uint16_t>(port), 2s);
  EXPECT_TRUE(s.gecerli());
  if (!s.gecerli()) return {};
  if (!veri.empty()) {
    EXPECT_TRUE(soket::gonder(s, veri, 2s));
  }
  return kapanisi_bekle(s, 5000ms, dur);
}

struct IstekDurumu {
  const char* ad;
  std::string veri;
  bool gosterir;
};

class Istek : public ::testing::TestWithParam<IstekDurumu> {};

TEST_P(Istek, YalnizcaIstekleBaslayanOkumaGosterir) {
  Bekci bekci(30s, "istek biçimi");
  Kilit kilit(port_bul());
  ASSERT_TRUE(kilit.al());
  Sayac sayac;
  kilit.goster = sayac.geri();

  Kapanis k = gonder_ve_bekle(kilit.port, GetParam().veri);
  if (GetParam().gosterir) {
    // The answer comes first, the callback right after it.
    EXPECT_EQ(k.gelen, YANIT);
    EXPECT_TRUE(sayac.en_az(1, 3000ms));
  } else {
    // Anything else is closed unanswered and shows nothing (no callback ran before the close).
    EXPECT_TRUE(k.kapandi);
    EXPECT_FALSE(k.veri_geldi());
  }
  EXPECT_EQ(sayac.sayi(), GetParam().gosterir ? 1 : 0);
  EXPECT_LT(k.sure, 1500ms) << "a client that has spoken is not held for the time-out";
}

INSTANTIATE_TEST_SUITE_P(
    Tekil, Istek,
    ::testing::Values(IstekDurumu{"tam", "TELVARU-GOSTER\n", true},
                      IstekDurumu{"satir_sonu_yok", "TELVARU-GOSTER", true},
                      IstekDurumu{"ardinda_baytlar", "TELVARU-GOSTER\nve daha fazlası", true},
                      IstekDurumu{"satir_sonu_yerine_bosluk", "TELVARU-GOSTER \r\n", true},
                      IstekDurumu{"bastan_bosluk", " TELVARU-GOSTER\n", false},
                      IstekDurumu{"kucuk_harf", "telvaru-goster\n", false},
                      IstekDurumu{"son_harf_farkli", "TELVARU-GOSTEr\n", false},
                      IstekDurumu{"ilk_harf_farkli", "XELVARU-GOSTER\n", false},
                      IstekDurumu{"tire_yerine_alt_cizgi", "TELVARU_GOSTER\n", false},
                      IstekDurumu{"eksik", "TELVARU-GOSTE", false},
                      IstekDurumu{"bastan_sifir", std::string("\0TELVARU-GOSTER\n", 16), false},
                      IstekDurumu{"ilk_64_bayttan_sonra", std::string(64, 'x') + "TELVARU-GOSTER\n",
                                  false},
                      IstekDurumu{"uzun_cop", std::string(20000, '\xff'), false}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST(Tekil, YalnizcaIlkOkumaIncelenir) {
  Bekci bekci(30s, "bölünmüş istek");
  Kilit kilit(port_bul());
  ASSERT_TRUE(kilit.al());
  Sayac sayac;
  kilit.goster = sayac.geri();

  soket::Soket s = soket::baglan(static_cast<std::uint16_t>(kilit.port), 2s);
  ASSERT_TRUE(s.gecerli());
  ASSERT_TRUE(soket::gonder(s, "TELVA", 2s));
  std::this_thread::sleep_for(300ms);
  soket::gonder(s, "RU-GOSTER\n", 2s);  // may already fail: the listener has hung up
  Kapanis k = kapanisi_bekle(s);
  EXPECT_TRUE(k.kapandi);
  EXPECT_FALSE(k.veri_geldi());
  EXPECT_EQ(sayac.sayi(), 0);
}

TEST(Tekil, SessizIstemciIkiSaniyeSonraBirakilirSonrakiHemenGorulur) {
  Bekci bekci(30s, "sessiz istemci");
  Kilit kilit(port_bul());
  ASSERT_TRUE(kilit.al());
  Sayac sayac;
  kilit.goster = sayac.geri();

  soket::Soket sessiz = soket::baglan(static_cast<std::uint16_t>(kilit.port), 2s);
  ASSERT_TRUE(sessiz.gecerli());
  std::this_thread::sleep_for(100ms);  // the listener has accepted the silent client
  ASSERT_EQ(kilit.digerini_goster(), IstekSonucu::iletildi);
  // The request is served while the silent client still waits for its deadline.
  ASSERT_TRUE(sayac.en_az(1, 500ms));

  Kapanis k = kapanisi_bekle(sessiz);
  EXPECT_TRUE(k.kapandi);
  EXPECT_FALSE(k.veri_geldi());
  EXPECT_GE(k.sure, 1700ms);
  EXPECT_LE(k.sure, 3500ms);
}

TEST(Tekil, OnSessizIstemciGosterIsteginiGeciktirmez) {
  Bekci bekci(60s, "on sessiz istemci");
  Kilit kilit(port_bul());
  ASSERT_TRUE(kilit.al());
  Sayac sayac;
  kilit.goster = sayac.geri();

  // Any local process can open connections and say nothing.
  std::vector<soket::Soket> sessizler;
  for (int i = 0; i < 10; ++i) {
    sessizler.push_back(soket::baglan(static_cast<std::uint16_t>(kilit.port), 5s));
  }
  std::this_thread::sleep_for(100ms);  // the listener has them now
  auto bas = Saat::now();
  // A later copy whose request cannot be delivered tries again, as a user would start it again.
  int deneme = 1;
  while (kilit.digerini_goster() != IstekSonucu::iletildi && Saat::now() - bas < 30s) ++deneme;
  ASSERT_TRUE(sayac.en_az(1, 40000ms));
  std::printf("Deneme sayısı: %d\n", deneme);
  auto gecikme = std::chrono::duration<double>(Saat::now() - bas).count();
  std::printf("Gösterme isteğinin on sessiz istemci ardındaki gecikmesi: %.1f ms\n",
              gecikme * 1000);
  RecordProperty("gecikme_ms", static_cast<int>(gecikme * 1000));
  EXPECT_LT(gecikme, 0.5);
}

TEST(Tekil, GosterAtanmadanGelenIstekOkunupAtilir) {
  Bekci bekci(30s, "goster atanmadan");
  Kilit kilit(port_bul());
  ASSERT_TRUE(kilit.al());
  EXPECT_FALSE(static_cast<bool>(kilit.goster));
  // Answered all the same (a copy of Telvaru holds the port); the listener's close comes after
  // its callback step.
  Kapanis k = gonder_ve_bekle(kilit.port, MESAJ, Dur::kapanista);
  EXPECT_EQ(k.gelen, YANIT);
  EXPECT_TRUE(k.kapandi);

  Sayac sayac;
  kilit.goster = sayac.geri();
  EXPECT_EQ(sayac.sayi(), 0) << "the early request is not kept for later";
  EXPECT_EQ(gonder_ve_bekle(kilit.port, MESAJ).gelen, YANIT);
  EXPECT_TRUE(sayac.en_az(1, 3000ms));
  EXPECT_EQ(sayac.sayi(), 1);
}

TEST(Tekil, IkinciKilitAlamazAmaBirinciyeGosterir) {
  Bekci bekci(30s, "ikinci kilit");
  Kilit birinci(port_bul());
  ASSERT_TRUE(birinci.al());
  EXPECT_TRUE(birinci.al()) << "taking a held lock again keeps it";
  Sayac sayac;
  birinci.goster = sayac.geri();

  Kilit ikinci(birinci.port);
  EXPECT_FALSE(ikinci.al());
  EXPECT_FALSE(ikinci.tutuluyor());
  EXPECT_EQ(ikinci.digerini_goster(), IstekSonucu::iletildi);
  EXPECT_TRUE(sayac.en_az(1, 3000ms));
  ikinci.birak();  // not held: nothing happens
  EXPECT_TRUE(birinci.tutuluyor());

  birinci.birak();
  EXPECT_TRUE(ikinci.al()) << "the port is free as soon as birak returns";
}

TEST(Tekil, DinleyenYokkenIstekIkiSaniyedeBasarisiz) {
  Bekci bekci(30s, "dinleyen yok");
  Kilit kilit(port_bul());
  auto bas = Saat::now();
  EXPECT_EQ(kilit.digerini_goster(), IstekSonucu::ulasilamadi);
  EXPECT_LT(Saat::now() - bas, 2500ms);
  EXPECT_EQ(Kilit(0).digerini_goster(), IstekSonucu::ulasilamadi);
  EXPECT_FALSE(Kilit(70000).al());
}

TEST(Tekil, GosterHataAtsaDaDinleyiciSurer) {
  Bekci bekci(30s, "hata atan goster");
  Kilit kilit(port_bul());
  ASSERT_TRUE(kilit.al());
  std::atomic<int> cagri{0};
  Sayac sayac;
  auto say = sayac.geri();
  kilit.goster = [&] {
    say();
    if (++cagri == 1) throw std::runtime_error("pencere yok");
  };
  EXPECT_EQ(gonder_ve_bekle(kilit.port, MESAJ).gelen, YANIT);
  EXPECT_EQ(gonder_ve_bekle(kilit.port, MESAJ).gelen, YANIT);
  EXPECT_TRUE(sayac.en_az(2, 3000ms));
  EXPECT_EQ(sayac.sayi(), 2);
}

// What another program on the port does with a connection.
enum class Isgal {
  kabul_etmez,   // listens but never accepts (the system completes the connection)
  susar,         // accepts, reads and keeps the connection open without a word
  baska_yazar,   // accepts and writes a line of its own protocol
  kapatir,       // accepts, reads and closes (as an earlier version of Telvaru does)
  telvaru_gibi,  // answers as a running copy would: the answer alone tells copies apart
};

// A plain listener on a free port, standing for a program other than Telvaru.
class Isgalci {
 public:
  explicit Isgalci(Isgal davranis)
      : port(port_bul()), _dinleyen(soket::dinle(static_cast<std::uint16_t>(port), 4)) {
    EXPECT_TRUE(_dinleyen.gecerli());
    if (davranis != Isgal::kabul_etmez) _is = std::thread([this, davranis] { _calis(davranis); });
  }
  ~Isgalci() {
    _uyandirici.uyandir();
    if (_is.joinable()) _is.join();
  }
  Isgalci(const Isgalci&) = delete;
  Isgalci& operator=(const Isgalci&) = delete;

  const int port;

 private:
  void _calis(Isgal davranis) {
    std::vector<soket::Soket> tutulan;
    for (;;) {
      if (soket::bekle(_dinleyen, &_uyandirici, -1ms) != soket::Bekleme::hazir) return;
      soket::Kabul kabul = soket::kabul_et(_dinleyen);
      if (kabul.hata != soket::KabulHatasi::yok) continue;
      soket::Soket& b = kabul.baglanti;
      if (davranis == Isgal::baska_yazar) {
        soket::gonder(b, "HTTP/1.0 400 Bad Request\r\n\r\n", 2s);
      } else if (soket::bekle(b, &_uyandirici, 5000ms) == soket::Bekleme::hazir) {
        soket::oku(b, 64);
        if (davranis == Isgal::telvaru_gibi) soket::gonder(b, YANIT, 2s);
        if (davranis == Isgal::kapatir) continue;
      }
      tutulan.push_back(std::move(b));
    }
  }

  soket::Soket _dinleyen;
  soket::Uyandirici _uyandirici;
  std::thread _is;
};

struct IsgalDurumu {
  const char* ad;
  Isgal davranis;
  IstekSonucu beklenen;
  std::chrono::milliseconds en_cok;  // how long the later copy may take to tell
};

class BaskaProgram : public ::testing::TestWithParam<IsgalDurumu> {};

TEST_P(BaskaProgram, YalnizcaTelvaruCevabiIletildiSayilir) {
  Bekci bekci(60s, "porttaki başka program");
  const IsgalDurumu d = GetParam();
  Isgalci isgalci(d.davranis);
  Kilit kilit(isgalci.port);
  ASSERT_FALSE(kilit.al()) << "the port is held";
  auto bas = Saat::now();
  EXPECT_EQ(kilit.digerini_goster(), d.beklenen);
  auto sure = std::chrono::duration_cast<std::chrono::milliseconds>(Saat::now() - bas);
  std::printf("%s: %lld ms\n", d.ad, static_cast<long long>(sure.count()));
  EXPECT_LE(sure, d.en_cok);
}

INSTANTIATE_TEST_SUITE_P(
    Tekil, BaskaProgram,
    ::testing::Values(
        IsgalDurumu{"kabul_etmez", Isgal::kabul_etmez, IstekSonucu::yabanci, YANIT_SURESI + 2s},
        IsgalDurumu{"susar", Isgal::susar, IstekSonucu::yabanci, YANIT_SURESI + 2s},
        IsgalDurumu{"baska_yazar", Isgal::baska_yazar, IstekSonucu::yabanci, 1500ms},
        // An earlier version of Telvaru reads the request and closes without an answer.
        IsgalDurumu{"kapatir", Isgal::kapatir, IstekSonucu::iletildi, 1500ms},
        IsgalDurumu{"telvaru_gibi", Isgal::telvaru_gibi, IstekSonucu::iletildi, 1500ms}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

struct BirakmaDurumu {
  const char* ad;
  bool sessiz_istemci;  // a client that says nothing keeps the listener in its read
};

class Birakma : public ::testing::TestWithParam<BirakmaDurumu> {};

TEST_P(Birakma, BeklemedenDonerVePortuBosaltir) {
  Bekci bekci(30s, "bırakma");
  Kilit kilit(port_bul());
  ASSERT_TRUE(kilit.al());
  Sayac sayac;
  kilit.goster = sayac.geri();
  soket::Soket sessiz;
  if (GetParam().sessiz_istemci) {
    sessiz = soket::baglan(static_cast<std::uint16_t>(kilit.port), 2s);
    ASSERT_TRUE(sessiz.gecerli());
  }
  std::this_thread::sleep_for(100ms);

  auto bas = Saat::now();
  kilit.birak();
  EXPECT_LT(Saat::now() - bas, 500ms);
  EXPECT_FALSE(kilit.tutuluyor());
  kilit.birak();

  if (sessiz.gecerli()) {
    EXPECT_TRUE(kapanisi_bekle(sessiz, 1000ms).kapandi);
  }
  EXPECT_EQ(kilit.digerini_goster(), IstekSonucu::ulasilamadi);
  Kilit sonraki(kilit.port);
  EXPECT_TRUE(sonraki.al());
  sonraki.birak();
  ASSERT_TRUE(kilit.al()) << "the same object can take the lock again";
  EXPECT_EQ(gonder_ve_bekle(kilit.port, MESAJ).gelen, YANIT);
  EXPECT_TRUE(sayac.en_az(1, 3000ms));
  EXPECT_EQ(sayac.sayi(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tekil, Birakma,
                         ::testing::Values(BirakmaDurumu{"kabul_beklerken", false},
                                           BirakmaDurumu{"okuma_beklerken", true}),
                         [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST(Tekil, AlVeBirakArtArdaYarisiz) {
  // Under ThreadSanitizer this shows that release and the waiting listener do not race.
  Bekci bekci(60s, "art arda al/bırak");
  int port = port_bul();
  for (int i = 0; i < 50; ++i) {
    Kilit kilit(port);
    ASSERT_TRUE(kilit.al()) << "tur " << i;
    if (i % 2 == 0) std::this_thread::yield();
    if (i % 5 == 0) kilit.digerini_goster();
  }
}

TEST(Tekil, GosterIcindenBirakKilitlenmez) {
  Bekci bekci(30s, "goster içinden bırak");
  auto kilit = std::make_unique<Kilit>(port_bul());
  ASSERT_TRUE(kilit->al());
  Sayac sayac;
  auto say = sayac.geri();
  kilit->goster = [&] {
    kilit->birak();
    say();
  };
  EXPECT_EQ(kilit->digerini_goster(), IstekSonucu::iletildi);
  ASSERT_TRUE(sayac.en_az(1, 3000ms));
  EXPECT_FALSE(kilit->tutuluyor());
  // Taking it again finishes the release first, then binds anew.
  ASSERT_TRUE(kilit->al());
  EXPECT_TRUE(kilit->tutuluyor());
  EXPECT_EQ(kilit->digerini_goster(), IstekSonucu::iletildi);
  ASSERT_TRUE(sayac.en_az(2, 3000ms));
  int port = kilit->port;
  kilit.reset();  // joins the listener that was told to end
  EXPECT_TRUE(Kilit(port).al());
}

TEST(Tekil, BaglantiVeCopSelinePayanDayanir) {
  Bekci bekci(90s, "bağlantı seli");
  Kilit kilit(port_bul());
  ASSERT_TRUE(kilit.al());
  Sayac sayac;
  kilit.goster = sayac.geri();

  constexpr int IS_SAYISI = 4;
  constexpr int TUR = 60;
  std::atomic<int> gecerli_ulasan{0};
  std::vector<std::thread> isler;
  for (int n = 0; n < IS_SAYISI; ++n) {
    isler.emplace_back([&, n] {
      std::mt19937 rastgele(1234 + n);
      auto son = Saat::now() + 30s;
      for (int i = 0; i < TUR && Saat::now() < son; ++i) {
        soket::Soket s = soket::baglan(static_cast<std::uint16_t>(kilit.port), 2s);
        if (!s.gecerli()) continue;  // the small queue may turn some away
        int tur = static_cast<int>(rastgele() % 4);
        if (tur == 0) continue;  // connect and close at once
        if (tur == 1 && i % 10 == 0) {
          if (soket::gonder(s, MESAJ, 2s)) ++gecerli_ulasan;
          continue;
        }
        std::string cop(rastgele() % 300, '\0');
        for (char& c : cop) c = static_cast<char>(rastgele() % 256);
        if (!cop.empty() && cop[0] == 'T') cop[0] = 'X';
        soket::gonder(s, cop, 2s);
        if (tur == 3) kapanisi_bekle(s, 3000ms);
      }
    });
  }
  for (auto& is : isler) is.join();

  // The listener still serves: every delivered request was honoured, and one more is.
  int beklenen = gecerli_ulasan.load() + 1;
  ASSERT_EQ(kilit.digerini_goster(), IstekSonucu::iletildi);
  EXPECT_TRUE(sayac.en_az(beklenen, 10000ms)) << sayac.sayi() << " / " << beklenen;
  EXPECT_EQ(sayac.sayi(), beklenen);
  EXPECT_TRUE(kilit.tutuluyor());
}

TEST(Tekil, SabitPortVarsayilandir) {
  Bekci bekci(30s, "sabit port");
  Kilit birinci;
  EXPECT_EQ(birinci.port, KILIT_PORT);
  EXPECT_EQ(KILIT_PORT, 47661);
  EXPECT_EQ(MESAJ, "TELVARU-GOSTER\n");
  if (!birinci.al()) {
    GTEST_SKIP() << "port 47661 is held by another program on this computer";
  }
  Sayac sayac;
  birinci.goster = sayac.geri();
  Kilit ikinci;
  EXPECT_FALSE(ikinci.al());
  EXPECT_EQ(ikinci.digerini_goster(), IstekSonucu::iletildi);
  EXPECT_TRUE(sayac.en_az(1, 3000ms));
}

#if !defined(_WIN32)

// A child process of tekil_deneme whose standard output is read line by line.
class Surec {
 public:
  explicit Surec(const std::vector<std::string>& argumanlar) {
    int uclar[2];
    if (::pipe(uclar) != 0) return;
    std::vector<char*> argv;
    for (const auto& a : argumanlar) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    _pid = ::fork();
    if (_pid == 0) {
      ::dup2(uclar[1], 1);
      ::close(uclar[0]);
      ::close(uclar[1]);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(uclar[1]);
    _cikti = uclar[0];
  }
  ~Surec() {
    if (_pid > 0 && !_bitti) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, nullptr, 0);
    }
    if (_cikti >= 0) ::close(_cikti);
  }
  Surec(const Surec&) = delete;
  Surec& operator=(const Surec&) = delete;

  bool basladi() const { return _pid > 0 && _cikti >= 0; }

  // The next line of output, or "<zaman aşımı>" / "<son>".
  std::string satir(std::chrono::milliseconds sure = 10000ms) {
    auto son = Saat::now() + sure;
    std::string satir;
    for (;;) {
      auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now());
      if (kalan <= 0ms) return "<zaman aşımı>";
      pollfd p{_cikti, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(kalan.count())) <= 0) continue;
      char c;
      ssize_t n = ::read(_cikti, &c, 1);
      if (n <= 0) return satir.empty() ? "<son>" : satir;
      if (c == '\n') return satir;
      satir += c;
    }
  }

  // The exit status, or -1 if the process has not ended within `sure` (it is then killed).
  int bitis(std::chrono::milliseconds sure = 10000ms) {
    auto son = Saat::now() + sure;
    while (Saat::now() < son) {
      int durum = 0;
      if (::waitpid(_pid, &durum, WNOHANG) == _pid) {
        _bitti = true;
        return WIFEXITED(durum) ? WEXITSTATUS(durum) : 128 + WTERMSIG(durum);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

  void oldur() {
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
    _bitti = true;
  }

 private:
  pid_t _pid = -1;
  int _cikti = -1;
  bool _bitti = false;
};

std::vector<std::string> deneme(int port, int bekleme_sn) {
  return {TEKIL_DENEME, std::to_string(port), std::to_string(bekleme_sn)};
}

TEST(TekilSurecler, SonrakiKopyaIlkineGosterirVePortHemenBosalir) {
  int port = port_bul();
  Surec ilk(deneme(port, 20));
  ASSERT_TRUE(ilk.basladi());
  ASSERT_EQ(ilk.satir(), "tuttu");

  Surec sonraki(deneme(port, 0));
  EXPECT_EQ(sonraki.satir(), "gosterildi");
  EXPECT_EQ(sonraki.bitis(), 20);
  EXPECT_EQ(ilk.satir(), "goster");
  EXPECT_EQ(ilk.satir(), "birakti");
  EXPECT_EQ(ilk.bitis(), 10);

  // Right after a served request the port can be bound again without any address reuse.
  Surec yeni(deneme(port, 0));
  EXPECT_EQ(yeni.satir(), "tuttu");
  EXPECT_EQ(yeni.satir(), "birakti");
  EXPECT_EQ(yeni.bitis(), 11);
}

TEST(TekilSurecler, PortBaskaProgramdaysaSonrakiKopyaYabanciDer) {
  Isgalci isgalci(Isgal::susar);
  Surec sonraki(deneme(isgalci.port, 0));
  ASSERT_TRUE(sonraki.basladi());
  EXPECT_EQ(sonraki.satir(), "yabanci");
  EXPECT_EQ(sonraki.bitis(), 22);
}

TEST(TekilSurecler, OldurulenKopyaninKilidiSerbestKalir) {
  int port = port_bul();
  Surec ilk(deneme(port, 20));
  ASSERT_TRUE(ilk.basladi());
  ASSERT_EQ(ilk.satir(), "tuttu");
  soket::Soket sessiz = soket::baglan(static_cast<std::uint16_t>(port), 2s);
  EXPECT_TRUE(sessiz.gecerli());
  std::this_thread::sleep_for(100ms);
  ilk.oldur();

  Surec yeni(deneme(port, 0));
  EXPECT_EQ(yeni.satir(), "tuttu");
  EXPECT_EQ(yeni.bitis(), 11);
}

#endif  // !_WIN32

}  // namespace
}  // namespace telvaru
