// The run-once guard: the work runs once whoever calls, a later caller returns at once, a failing
// work still counts as done, and a waiter returns only when the first caller's work has ended.
#include "telvaru/temel/bir_kezlik.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace telvaru {
namespace {

using namespace std::chrono_literals;

enum class KezlikAdimi { CALISTIR, CALISTIR_ATAR, BEKLE };

struct KezlikDurumu {
  const char* ad;
  std::vector<KezlikAdimi> adimlar;
  std::vector<bool> donusler;  // what each CALISTIR and CALISTIR_ATAR returned (true: it threw)
  int calisma;                 // how often a work ran
};

TEST(BirKezlik, AdimTablosu) {
  const KezlikDurumu durumlar[] = {
      {"hic_baslamadan_bekle", {KezlikAdimi::BEKLE}, {}, 0},
      {"bir_kez", {KezlikAdimi::CALISTIR}, {true}, 1},
      {"ikinci_calismaz",
       {KezlikAdimi::CALISTIR, KezlikAdimi::CALISTIR, KezlikAdimi::BEKLE},
       {true, false},
       1},
      {"bekleyip_calistir",
       {KezlikAdimi::BEKLE, KezlikAdimi::CALISTIR, KezlikAdimi::CALISTIR},
       {true, false},
       1},
      {"atan_is_de_biter",
       {KezlikAdimi::CALISTIR_ATAR, KezlikAdimi::BEKLE, KezlikAdimi::CALISTIR},
       {true, false},
       1},
  };
  for (const auto& d : durumlar) {
    BirKezlik b;
    int calisma = 0;
    std::vector<bool> donusler;
    for (KezlikAdimi a : d.adimlar) {
      switch (a) {
        case KezlikAdimi::CALISTIR:
          donusler.push_back(b.calistir([&] { ++calisma; }));
          break;
        case KezlikAdimi::CALISTIR_ATAR:
          try {
            b.calistir([&] {
              ++calisma;
              throw std::runtime_error("temizlik bozuldu");
            });
            donusler.push_back(false);
          } catch (const std::runtime_error&) {
            donusler.push_back(true);
          }
          break;
        case KezlikAdimi::BEKLE:
          b.bekle();  // must return: the work is done or never begun
          break;
      }
    }
    EXPECT_EQ(donusler, d.donusler) << d.ad;
    EXPECT_EQ(calisma, d.calisma) << d.ad;
  }
}

TEST(BirKezlik, IkinciCagiranBeklerseIlkininBitmesiniBekler) {
  BirKezlik b;
  std::promise<void> basladi;
  std::promise<void> birak;
  std::atomic<bool> bitti{false};
  std::atomic<int> calisma{0};

  std::thread ilk([&] {
    b.calistir([&] {
      ++calisma;
      basladi.set_value();
      birak.get_future().wait();
      bitti.store(true);
    });
  });
  ASSERT_EQ(basladi.get_future().wait_for(30s), std::future_status::ready)
      << "the first caller's work did not begin";

  // A second caller while the first is at work: returns at once without running it again.
  auto ikinci = std::async(std::launch::async, [&] { return b.calistir([&] { ++calisma; }); });
  ASSERT_EQ(ikinci.wait_for(30s), std::future_status::ready)
      << "the second caller did not return while the first was at work";
  EXPECT_FALSE(ikinci.get());

  // A caller that waits stays until the work has ended.
  auto bekleyen = std::async(std::launch::async, [&] {
    b.bekle();
    return bitti.load();
  });
  EXPECT_EQ(bekleyen.wait_for(200ms), std::future_status::timeout)
      << "the waiter returned while the work was still running";
  birak.set_value();
  ASSERT_EQ(bekleyen.wait_for(30s), std::future_status::ready)
      << "the waiter did not return after the work ended";
  EXPECT_TRUE(bekleyen.get());
  ilk.join();
  EXPECT_EQ(calisma.load(), 1);
}

}  // namespace
}  // namespace telvaru
