// The real child-process runners against small stand-in tools written by the test as shell
// scripts: captured and trimmed output, error output on a non-zero exit, arguments passed without a
// shell, the time-out that kills and reaps, and starting a program without waiting for it.
#include "telvaru/platform/surec.hpp"
#include "telvaru/medya/mac.hpp"

#include "destek/gecici_klasor.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace telvaru::medya {
namespace {

using namespace telvaru::platform;

namespace fs = std::filesystem;
using Saat = std::chrono::steady_clock;

double gecen(Saat::time_point bas) {
  return std::chrono::duration<double>(Saat::now() - bas).count();
}

class SurecTest : public ::testing::Test {
 protected:
  test::GeciciKlasor klasor{false};

  // Writes an executable shell script and answers its path.
  std::string arac(const std::string& ad, const std::string& govde) {
    klasor.yaz(ad, "#!/bin/sh\n" + govde + "\n");
    fs::permissions(klasor / ad, fs::perms::owner_all);
    return (klasor / ad).string();
  }
  std::string yol(const std::string& ad) const { return (klasor / ad).string(); }

  // Waits up to `sure` seconds for a file that a stand-in writes; its trimmed content.
  std::string bekle_oku(const std::string& ad, double sure = 10) {
    auto bas = Saat::now();
    while (gecen(bas) < sure) {
      std::string s = klasor.oku(ad);
      if (!s.empty() && s.back() == '\n') return s.substr(0, s.size() - 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
};

// The process is gone: reaped, or at least no longer running (a zombie of another parent).
bool bitmis(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string satir;
  if (!std::getline(stat, satir)) return true;
  auto kapa = satir.rfind(')');
  return kapa != std::string::npos && kapa + 2 < satir.size() && satir[kapa + 2] == 'Z';
}

TEST_F(SurecTest, CiktiKirpilirVeArgumanlarKabuksuzGecer) {
  auto osascript = arac("osascript", R"(printf '  \n%s|%s|%s \n\n' "$#" "$1" "$2")");
  const std::string betik = "return \"a  b\" & $HOME; `id` > x\n  ikinci satır 'tırnak'";
  EXPECT_EQ(osa_calistir(betik, 10, osascript), "2|-e|" + betik);
}

TEST_F(SurecTest, SifirOlmayanCikistaHataCiktisi) {
  struct Durum {
    const char* govde;
    const char* hata;
  };
  const Durum durumlar[] = {
      {R"(echo "ignored output"; printf '  execution error: izin yok (-1743)\n\n' >&2; exit 1)",
       "execution error: izin yok (-1743)"},
      {"exit 3", ""},
      {"kill -TERM $$", ""},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.govde);
    auto osascript = arac("osascript", d.govde);
    try {
      osa_calistir("return 1", 10, osascript);
      ADD_FAILURE() << "OsaHatasi bekleniyordu";
    } catch (const OsaHatasi& h) {
      EXPECT_EQ(std::string(h.what()), d.hata);
    }
  }
}

TEST_F(SurecTest, CikisKoduVeIkiAkis) {
  auto a = arac("a", "echo bir; echo iki >&2; exit 7");
  auto s = surec_calistir(a, {}, 10);
  EXPECT_EQ(s.cikis_kodu, 7);
  EXPECT_EQ(s.cikti, "bir\n");
  EXPECT_EQ(s.hata_cikti, "iki\n");

  auto b = arac("b", "kill -TERM $$");
  EXPECT_EQ(surec_calistir(b, {}, 10).cikis_kodu, 128 + SIGTERM);

  // Standard input is empty, not the test's.
  auto c = arac("c", "cat; echo son");
  EXPECT_EQ(surec_calistir(c, {}, 10).cikti, "son\n");
}

TEST_F(SurecTest, BuyukCiktiSinirdaKesilirCocukTikanmaz) {
  auto a = arac("a", "head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2; echo bitti >&2");
  auto s = surec_calistir(a, {}, 30);
  EXPECT_EQ(s.cikis_kodu, 0);
  EXPECT_EQ(s.cikti.size(), SUREC_CIKTI_SINIRI);
  EXPECT_EQ(s.hata_cikti.size(), SUREC_CIKTI_SINIRI);
}

// A stand-in that outlives its time-out is killed together with what it started, and reaped.
TEST_F(SurecTest, ZamanAsimindaOldurulurVeToplanir) {
  struct Durum {
    const char* ad;
    std::string govde;
  };
  const Durum durumlar[] = {
      {"yazarken",
       "echo $$ > " + yol("pid") + "\nsleep 30 &\necho $! > " + yol("torun") + "\nwait"},
      // Closes its output first: the wait for its end has the same deadline.
      {"cikti kapali", "exec >/dev/null 2>&1\necho $$ > " + yol("pid") +
                           "\nsleep 30 &\necho $! > " + yol("torun") + "\nwait"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    fs::remove(klasor / "pid");
    fs::remove(klasor / "torun");
    auto osascript = arac("osascript", d.govde);
    auto bas = Saat::now();
    try {
      osa_calistir("delay 60", 1.0, osascript);
      ADD_FAILURE() << "OsaHatasi bekleniyordu";
    } catch (const OsaHatasi& h) {
      EXPECT_NE(std::string(h.what()).find("1 saniye içinde bitmedi"), std::string::npos)
          << h.what();
    }
    EXPECT_GE(gecen(bas), 0.9);
    EXPECT_LT(gecen(bas), 10.0);

    pid_t pid = std::stoi(bekle_oku("pid", 1));
    pid_t torun = std::stoi(bekle_oku("torun", 1));
    // Reaped by the runner: not even a zombie is left.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // The grandchild was killed with the process group; it belongs to another parent now.
    auto bekle = Saat::now();
    while (!bitmis(torun) && gecen(bekle) < 5) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(bitmis(torun));
  }
}

TEST_F(SurecTest, DurdurulanFadeSureciOldurulurVeToplanir) {
  // The macOS fade's one process, stopped for a quitting program long before its time-out.
  auto osascript = arac("osascript", "echo $$ > " + yol("pid") + "\nsleep 30 &\nwait");
  std::atomic<bool> durdur{false};
  std::thread durduran([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    durdur = true;
  });
  auto bas = Saat::now();
  try {
    osa_calistir("repeat with i from 1 to 600", 80, osascript, [&] { return durdur.load(); });
    ADD_FAILURE() << "OsaHatasi bekleniyordu";
  } catch (const OsaHatasi& h) {
    EXPECT_NE(std::string(h.what()).find("istek üzerine durduruldu"), std::string::npos)
        << h.what();
  }
  durduran.join();
  EXPECT_GE(gecen(bas), 0.25);
  EXPECT_LT(gecen(bas), 5.0);
  pid_t pid = std::stoi(bekle_oku("pid", 1));
  EXPECT_EQ(::kill(pid, 0), -1);  // killed and reaped
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(SurecTest, BaslatilamayanArac) {
  const std::string yok = yol("yok");
  klasor.yaz("calistirilamaz", "#!/bin/sh\necho 1\n");  // not executable
  for (const auto& arac_yolu : {yok, yol("calistirilamaz")}) {
    SCOPED_TRACE(arac_yolu);
    try {
      osa_calistir("return 1", 5, arac_yolu);
      ADD_FAILURE() << "OsaHatasi bekleniyordu";
    } catch (const OsaHatasi& h) {
      EXPECT_NE(std::string(h.what()).find("başlatılamadı"), std::string::npos) << h.what();
    }
    EXPECT_FALSE(calisiyor("Spotify", arac_yolu));
    EXPECT_THROW(surec_baslat(arac_yolu, {}), SurecHatasi);
  }
}

TEST_F(SurecTest, CalisiyorDenetimi) {
  // Succeeds exactly for `-xq Spotify`.
  auto pgrep = arac("pgrep", R"([ "$#" = 2 ] && [ "$1" = "-xq" ] && [ "$2" = "Spotify" ])");
  EXPECT_TRUE(calisiyor("Spotify", pgrep));
  EXPECT_FALSE(calisiyor("Music", pgrep));
  EXPECT_FALSE(calisiyor("Spotify; true", pgrep));

  auto asili = arac("asili", "exec sleep 30");
  auto bas = Saat::now();
  EXPECT_FALSE(calisiyor("Spotify", asili, 0.3));
  EXPECT_LT(gecen(bas), 10.0);
}

TEST_F(SurecTest, BaslatBeklemezVeZombiBirakmaz) {
  auto program =
      arac("program", "echo $$ > " + yol("pid") + "\nsleep 2\necho \"$1\" > " + yol("son"));
  auto bas = Saat::now();
  surec_baslat(program, {"bitti dedi"});
  EXPECT_LT(gecen(bas), 1.5);
  EXPECT_FALSE(fs::exists(klasor / "son"));

  pid_t pid = std::stoi(bekle_oku("pid"));
  // Not our child: nothing of it is left for us to reap.
  int durum = 0;
  EXPECT_EQ(::waitpid(pid, &durum, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_EQ(bekle_oku("son"), "bitti dedi");
}

// A pipe whose ends close on exec, as every descriptor of the program.
bool boru_ac(int boru[2]) {
  if (::pipe(boru) != 0) return false;
  return ::fcntl(boru[0], F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(boru[1], F_SETFD, FD_CLOEXEC) == 0;
}

// The one spawner (the window process's and every tool's) starts the child with an empty signal
// mask and default signal handling, whatever the starting thread blocks or ignores: here SIGTERM
// blocked and SIGPIPE ignored, as in the program while its end request is caught.
TEST_F(SurecTest, DogurulanCocukBosMaskeVeVarsayilanSinyallerleBaslar) {
  if (!fs::exists("/proc/self/status")) GTEST_SKIP() << "no /proc/self/status on this system";
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigset_t eski_maske;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &term, &eski_maske), 0);
  struct sigaction yok {};
  yok.sa_handler = SIG_IGN;
  sigemptyset(&yok.sa_mask);
  struct sigaction eski_pipe {};
  ASSERT_EQ(::sigaction(SIGPIPE, &yok, &eski_pipe), 0);
  int boru[2];
  ASSERT_TRUE(boru_ac(boru));
  std::optional<Cocuk> cocuk;
  try {
    // grep itself, not through a shell: the shell empties its own mask at start.
    const std::string grep = fs::exists("/usr/bin/grep") ? "/usr/bin/grep" : "/bin/grep";
    cocuk = surec_dogur({grep, "-E", "^Sig(Blk|Ign):", "/proc/self/status"}, {{boru[1], 1}},
                        SurecGrubu::BIZIM);
  } catch (const SurecHatasi& h) {
    ADD_FAILURE() << h.what();
  }
  ::pthread_sigmask(SIG_SETMASK, &eski_maske, nullptr);
  ::sigaction(SIGPIPE, &eski_pipe, nullptr);
  ::close(boru[1]);
  std::string cikti;
  const auto bas = Saat::now();
  while (cocuk && gecen(bas) < 30) {
    pollfd p{boru[0], POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char tampon[512];
    const auto n = ::read(boru[0], tampon, sizeof tampon);
    if (n <= 0) break;
    cikti.append(tampon, static_cast<std::size_t>(n));
  }
  ::close(boru[0]);
  ASSERT_TRUE(cocuk);
  cocuk->topla(std::chrono::seconds(30));
  std::istringstream satirlar(cikti);
  std::string ad, deger;
  unsigned long long engelli = ~0ULL, yok_sayilan = ~0ULL;
  while (satirlar >> ad >> deger) {
    if (ad == "SigBlk:") engelli = std::stoull(deger, nullptr, 16);
    if (ad == "SigIgn:") yok_sayilan = std::stoull(deger, nullptr, 16);
  }
  ASSERT_NE(engelli, ~0ULL) << "the child wrote no SigBlk line in 30 s: " << cikti;
  EXPECT_EQ(engelli, 0ULL) << cikti;
  ASSERT_NE(yok_sayilan, ~0ULL) << cikti;
  EXPECT_EQ(yok_sayilan & (1ULL << (SIGPIPE - 1)), 0ULL) << cikti;
}

// Handed descriptors reach the child on their targets, also one whose number already is its
// target (where a plain dup2 would keep close-on-exec and the child would find it closed).
TEST_F(SurecTest, DogurulanCocugaTanimlayicilarHedeflerindeVerilir) {
  int boru[2];
  ASSERT_TRUE(boru_ac(boru));
  int ayni = -1;  // a free single-digit number (the shell's redirections know no more)
  for (int n = 9; n >= 4 && ayni < 0; --n) {
    if (::fcntl(n, F_GETFD) < 0) ayni = n;
  }
  ASSERT_GE(ayni, 0) << "no free descriptor in 4..9";
  ASSERT_EQ(::dup2(boru[1], ayni), ayni);
  ASSERT_EQ(::fcntl(ayni, F_SETFD, FD_CLOEXEC), 0);
  std::string cikti;
  {
    Cocuk cocuk = surec_dogur({"/bin/sh", "-c", "echo bir; echo iki >&" + std::to_string(ayni)},
                              {{boru[1], 1}, {ayni, ayni}}, SurecGrubu::KENDI);
    ::close(boru[1]);
    ::close(ayni);
    const auto bas = Saat::now();
    while (gecen(bas) < 30) {
      pollfd p{boru[0], POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char tampon[64];
      const auto n = ::read(boru[0], tampon, sizeof tampon);
      if (n <= 0) break;
      cikti.append(tampon, static_cast<std::size_t>(n));
    }
    cocuk.topla(std::chrono::seconds(30));
    EXPECT_EQ(cocuk.kimlik(), -1);
  }
  ::close(boru[0]);
  EXPECT_EQ(cikti, "bir\niki\n");
}

}  // namespace
}  // namespace telvaru::medya
