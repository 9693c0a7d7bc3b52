// The one-thread work queue: jobs run in the order they were queued, all on one thread that is
// not the caller's, a failing job is reported and the next one still runs, bitir runs what is
// queued and joins, and nothing is taken after it; many threads may queue at once.
#include "telvaru/temel/is_kuyrugu.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace telvaru {
namespace {

using namespace std::chrono_literals;

// What the jobs saw, under one lock.
struct Gunluk {
  std::mutex kilit;
  std::vector<int> sira;
  std::set<std::thread::id> is_parcaciklari;
  std::vector<std::string> hatalar;

  void yaz(int n) {
    std::lock_guard<std::mutex> k(kilit);
    sira.push_back(n);
    is_parcaciklari.insert(std::this_thread::get_id());
  }
};

TEST(IsKuyrugu, SirayleTekIsParcacigindaCalisirHataSonrakiniDurdurmaz) {
  Gunluk g;
  std::promise<void> ac;
  auto kapi = ac.get_future().share();
  std::promise<void> son;
  {
    IsKuyrugu k("deneme", [&](std::string_view h) {
      std::lock_guard<std::mutex> l(g.kilit);
      g.hatalar.emplace_back(h);
    });
    // The first job holds the worker, so that the rest are queued behind it.
    ASSERT_TRUE(k.koy([&] {
      ASSERT_EQ(kapi.wait_for(20s), std::future_status::ready) << "the gate was not opened";
      g.yaz(0);
    }));
    ASSERT_TRUE(k.koy([&] { g.yaz(1); }));
    ASSERT_TRUE(k.koy([] { throw std::runtime_error("bozuk iş"); }));
    ASSERT_TRUE(k.koy([&] {
      g.yaz(2);
      // A job may queue another one; it runs after what was queued before.
      EXPECT_TRUE(k.koy([&] {
        g.yaz(4);
        son.set_value();
      }));
    }));
    ASSERT_TRUE(k.koy([&] { g.yaz(3); }));
    ac.set_value();
    ASSERT_EQ(son.get_future().wait_for(20s), std::future_status::ready)
        << "the job queued by a job did not run";
    k.bitir();
    EXPECT_FALSE(k.koy([&] { g.yaz(99); })) << "nothing is taken after bitir";
    k.bitir();  // a second stop does nothing
  }
  EXPECT_EQ(g.sira, (std::vector<int>{0, 1, 2, 3, 4}));
  ASSERT_EQ(g.is_parcaciklari.size(), 1u);
  EXPECT_NE(*g.is_parcaciklari.begin(), std::this_thread::get_id());
  EXPECT_EQ(g.hatalar, std::vector<std::string>{"bozuk iş"});
}

TEST(IsKuyrugu, AyniAndaKoyanlarinHepsiTekIsParcacigindaBiter) {
  Gunluk g;
  constexpr int KOYAN = 4;
  constexpr int IS = 200;
  {
    IsKuyrugu k("deneme");
    std::promise<void> basla;
    auto isaret = basla.get_future().share();
    std::vector<std::thread> koyanlar;
    for (int t = 0; t < KOYAN; ++t) {
      koyanlar.emplace_back([&, t] {
        isaret.wait();
        // Each thread's own jobs keep their order among themselves.
        for (int i = 0; i < IS; ++i) EXPECT_TRUE(k.koy([&g, n = t * IS + i] { g.yaz(n); }));
      });
    }
    basla.set_value();
    for (auto& t : koyanlar) t.join();
  }  // the destructor runs what is queued and joins
  ASSERT_EQ(g.sira.size(), static_cast<std::size_t>(KOYAN * IS));
  EXPECT_EQ(g.is_parcaciklari.size(), 1u);
  std::vector<int> son(KOYAN, -1);
  for (int n : g.sira) {
    EXPECT_GT(n, son[n / IS]) << "out of order for thread " << n / IS;
    son[n / IS] = n;
  }
}

TEST(IsKuyrugu, BitirKuyruktakileriCalistirir) {
  Gunluk g;
  std::promise<void> ac;
  auto kapi = ac.get_future().share();
  IsKuyrugu k("deneme");
  ASSERT_TRUE(k.koy([&] { EXPECT_EQ(kapi.wait_for(20s), std::future_status::ready); }));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(k.koy([&g, i] { g.yaz(i); }));
  // Whether bitir comes while the worker is held in the first job or after it, the rest run.
  std::thread durduran([&] { k.bitir(); });
  ac.set_value();
  durduran.join();
  EXPECT_EQ(g.sira, (std::vector<int>{0, 1, 2}));
}

TEST(IsKuyrugu, IsVerilmedenBitirilebilir) {
  IsKuyrugu k("deneme");
  k.bitir();
  EXPECT_FALSE(k.koy([] {}));
}

}  // namespace
}  // namespace telvaru
