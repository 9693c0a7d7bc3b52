// The console's operating-system input: bytes from a pipe, its end, and SIGINT/SIGTERM arriving
// as events on the waiting thread instead of ending the process.
#include "telvaru/platform/konsol_girdisi.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace telvaru {
namespace {

using namespace std::chrono_literals;
using Olay = KonsolGirdisi::Olay;

class KonsolGirdisiTesti : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(_boru), 0); }
  void TearDown() override {
    girdi.reset();
    kapat(_boru[0]);
    kapat(_boru[1]);
  }
  void kapat(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  void yaz(const std::string& s) {
    ASSERT_EQ(::write(_boru[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  void kur() { girdi = konsol_girdisi_olustur(_boru[0]); }

  // Waits for the next event on another thread; fails instead of hanging after 5 seconds (and
  // then closes the writing end so that the waiting thread is let go).
  Olay bekle(std::string& parca) {
    auto f = std::async(std::launch::async, [&] { return girdi->bekle(parca); });
    if (f.wait_for(5s) != std::future_status::ready) {
      kapat(_boru[1]);
      ADD_FAILURE() << "girdi beklemesi bitmedi";
    }
    return f.get();
  }

  int _boru[2] = {-1, -1};
  std::unique_ptr<KonsolGirdisi> girdi;
};

TEST_F(KonsolGirdisiTesti, VeriVeSon) {
  kur();
  yaz("[\"durum\"]\n");
  std::string parca;
  ASSERT_EQ(bekle(parca), Olay::VERI);
  EXPECT_EQ(parca, "[\"durum\"]\n");
  kapat(_boru[1]);
  EXPECT_EQ(bekle(parca), Olay::SON);
  EXPECT_EQ(bekle(parca), Olay::SON);
}

class SinyalTesti : public KonsolGirdisiTesti, public testing::WithParamInterface<int> {};

TEST_P(SinyalTesti, BeklerkenGelenSinyalOlayOlur) {
  kur();
  std::thread gonder([] {
    std::this_thread::sleep_for(100ms);
    ::kill(::getpid(), GetParam());
  });
  std::string parca;
  EXPECT_EQ(bekle(parca), Olay::SINYAL);
  gonder.join();
  // The stop is remembered: waiting input does not hide it.
  yaz("x\n");
  EXPECT_EQ(bekle(parca), Olay::SINYAL);
}

INSTANTIATE_TEST_SUITE_P(Sinyaller, SinyalTesti, testing::Values(SIGINT, SIGTERM));

TEST_F(KonsolGirdisiTesti, SinyalBekleyenVeridenOnceGelir) {
  kur();
  yaz("a\n");
  ::raise(SIGTERM);
  std::string parca;
  EXPECT_EQ(bekle(parca), Olay::SINYAL);
}

TEST_F(KonsolGirdisiTesti, EskiIsleyicileriGeriKoyar) {
  struct sigaction once {};
  ::sigaction(SIGTERM, nullptr, &once);
  kur();
  struct sigaction kurulu {};
  ::sigaction(SIGTERM, nullptr, &kurulu);
  EXPECT_NE(kurulu.sa_handler, once.sa_handler);
  struct sigaction boru {};
  ::sigaction(SIGPIPE, nullptr, &boru);
  EXPECT_EQ(boru.sa_handler, SIG_IGN);
  girdi.reset();
  struct sigaction sonra {};
  ::sigaction(SIGTERM, nullptr, &sonra);
  EXPECT_EQ(sonra.sa_handler, once.sa_handler);
  // A second input can be made once the first is gone.
  EXPECT_NO_THROW(kur());
}

}  // namespace
}  // namespace telvaru
