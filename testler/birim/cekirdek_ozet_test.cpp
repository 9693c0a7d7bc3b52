// The core's status record over its real sources (settings and state stores, the times store's
// cached days, the backend's permission notice), with no thread started.
#include "telvaru/cekirdek/cekirdek.hpp"

#include "destek/gecici_klasor.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace telvaru {
namespace {

using namespace std::chrono;

class IzinsizArka : public medya::Arka {
 public:
  std::optional<std::string> izin_sorunu() override { return "Otomasyon izni gerekli."; }
};

std::string gun_metni(Gun g) {
  char tampon[16];
  std::snprintf(tampon, sizeof tampon, "%04d-%02u-%02u", static_cast<int>(g.year()),
                static_cast<unsigned>(g.month()), static_cast<unsigned>(g.day()));
  return tampon;
}

TEST(CekirdekOzet, KaynaklardanDerlenir) {
  test::GeciciKlasor klasor;
  // The times store counts days from the core's clock, which stands at 10:00 on a fixed day; the
  // cache covers that day and the next.
  const Gun bugun{std::chrono::year{2026}, std::chrono::October, std::chrono::day{13}};
  const Json gun = {{"Imsak", "05:30"},
                    {"Ogle", "13:11"},
                    {"Ikindi", "16:20"},
                    {"Aksam", "18:50"},
                    {"Yatsi", "20:15"}};
  json_yaz(
      "vakitler_9541.json",
      {{"ilce_id", "9541"},
       {"guncelleme", 0},
       {"gunler", {{gun_metni(bugun), gun}, {gun_metni(Gun{local_days{bugun} + days{1}}), gun}}}});
  json_yaz("durum.json", {{"program_kapali", true}});

  Cekirdek c{std::nullopt, std::make_unique<IzinsizArka>(),
             [bugun] { return zaman_yap(bugun, 10, 0); }};
  Json k = c.ozet();

  EXPECT_EQ(k["saat"], "10:00");
  EXPECT_EQ(k["konum"], "İstanbul");
  EXPECT_EQ(k["vakitler"][1]["saat"], "13:11");
  EXPECT_TRUE(k["vakitler"][1]["siradaki"].get<bool>());
  EXPECT_EQ(k["sonraki"]["kalan"], "3 sa 11 dk sonra");
  // The default program was last closed (state), so the closing is in force.
  EXPECT_EQ(k["sonraki"]["bilgi"], "Kapanış saatindeyiz, müzik kapalı");
  EXPECT_TRUE(k["ezan"].is_null());
  ASSERT_EQ(k["uyarilar"].size(), 2u);
  EXPECT_EQ(k["uyarilar"][0]["metin"],
            "Bilgisayarda sadece 2 günlük vakit var; internete bağlanın.");
  EXPECT_EQ(k["uyarilar"][1]["metin"], "Otomasyon izni gerekli.");
  EXPECT_EQ(k["uyarilar"][1]["eylem"], "otomasyon");
}

}  // namespace
}  // namespace telvaru
