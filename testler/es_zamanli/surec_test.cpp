// The real child-process runners against small stand-in tools written by the test as shell
// scripts: captured and trimmed output, error output on a non-zero exit, arguments passed without a
// shell, the time-out that kills and reaps, and starting a program without waiting for it.
#include "telvaru/platform/surec.hpp"
#include "telvaru/medya/mac.hpp"

#include "destek/gecici_klasor.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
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

}  // namespace
}  // namespace telvaru::medya
