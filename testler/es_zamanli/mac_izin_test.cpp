// The consent notice is read on the status record's thread while the scheduler thread's commands
// add and remove applications: every answer is whole, and the last one matches the final state.
#include "telvaru/medya/mac.hpp"

#include "destek/sahte_osa.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace telvaru::medya {
namespace {

TEST(MacIzin, BildirimBaskaIsParcacigindanOkunabilir) {
  test::SahteOsa osa;  // used only by the scheduler-like thread below
  osa.calisan = {"Spotify", "Music"};
  auto arka = osa.arka();

  const std::string spotify = "Telvaru'nun Spotify uygulamasını";
  // Refusing Spotify, then Music, then granting them back in the same order passes through these.
  const std::vector<std::string> gecerli = {spotify, "Telvaru'nun Spotify ve Müzik uygulamasını",
                                            "Telvaru'nun Müzik uygulamasını"};
  std::atomic<bool> bitti{false};
  std::atomic<int> okuma{0};
  std::atomic<int> bozuk{0};

  std::thread okuyucu([&] {
    while (!bitti.load()) {
      auto metin = arka->izin_sorunu();
      if (metin && std::none_of(gecerli.begin(), gecerli.end(), [&](const std::string& g) {
            return metin->starts_with(g) && metin->ends_with("seçeneğini açın.");
          })) {
        ++bozuk;
      }
      ++okuma;
    }
  });

  const auto son = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < 300 && std::chrono::steady_clock::now() < son; ++i) {
    // Consent refused for both, then granted again, command by command.
    osa.kurallar = {{"", "", "execution error (-1743)", true}};
    EXPECT_THROW(arka->calanlar(false), MedyaYok);
    osa.kurallar = {{"", "player state", "paused"}};
    arka->calanlar(false);
  }
  osa.kurallar = {{"Spotify", "", "(-1743)", true}};
  EXPECT_THROW(arka->calanlar(false), MedyaYok);
  // Let the reader see the final state at least once.
  const int simdiye_kadar = okuma.load();
  while (okuma.load() < simdiye_kadar + 2 && std::chrono::steady_clock::now() < son) {
    std::this_thread::yield();
  }
  bitti = true;
  okuyucu.join();

  EXPECT_EQ(bozuk.load(), 0);
  EXPECT_GT(okuma.load(), 0);
  ASSERT_TRUE(arka->izin_sorunu().has_value());
  EXPECT_EQ(arka->izin_sorunu()->rfind(spotify, 0), 0u);
  EXPECT_EQ(arka->izin_yok(), (std::set<std::string>{"Spotify"}));
}

}  // namespace
}  // namespace telvaru::medya
