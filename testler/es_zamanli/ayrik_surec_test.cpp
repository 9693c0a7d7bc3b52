// Detached start of a helper program: returns without waiting, and the child is reaped in the
// background so no zombie is left.
#include "telvaru/ayrik_surec.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

namespace telvaru {
namespace {

using namespace std::chrono_literals;
using Saat = std::chrono::steady_clock;

// A process (zombie included) answers kill 0 until it has been reaped.
bool var_mi(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

bool kaybolur(long pid, std::chrono::seconds sure) {
  const auto son = Saat::now() + sure;
  while (Saat::now() < son) {
    if (!var_mi(pid)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST(AyrikSurec, BeklemedenBaslatirVeToplar) {
  const auto bas = Saat::now();
  const long pid = ayrik_baslat("/bin/sh", {"-c", "sleep 1; exit 3"});
  EXPECT_LT(Saat::now() - bas, 800ms);
  EXPECT_GT(pid, 0);
  EXPECT_TRUE(var_mi(pid));
  EXPECT_TRUE(kaybolur(pid, std::chrono::seconds(10))) << "alt süreç toplanmadı";
}

TEST(AyrikSurec, HemenBitenDeToplanir) {
  const long pid = ayrik_baslat("/bin/sh", {"-c", "exit 0"});
  EXPECT_TRUE(kaybolur(pid, std::chrono::seconds(10)));
}

TEST(AyrikSurec, OlmayanProgramHataVerir) {
  EXPECT_THROW(ayrik_baslat("/olmayan/program", {"x"}), std::system_error);
}

}  // namespace
}  // namespace telvaru
