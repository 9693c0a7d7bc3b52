// The window's answer to its page's process ending: reload, until the process has ended too often
// within the time window; the clock is driven by hand.
#include "telvaru/masaustu/ekran/sayfa_cokmesi.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace telvaru {
namespace {

using namespace std::chrono_literals;
constexpr auto Y = CokmeKarari::YENIDEN_YUKLE;
constexpr auto V = CokmeKarari::VAZGEC;

struct CokmeDurumu {
  const char* ad;
  CokmeSiniri sinir;
  std::vector<std::chrono::milliseconds> anlar;  // each end's moment, from the first
  std::vector<CokmeKarari> kararlar;             // the decision at each end
};

// An end counts while it is less than the limit's window old, and the count includes the end being
// judged. In "pencere kayar" the end at 100s sees only 50s and itself, so it reloads; at 105s the
// ends 50s, 100s and 105s all lie within 60 seconds, so the third gives up. An end exactly 60s old
// is already out, which is why 59999ms and 60s decide differently.
TEST(CokmeSayaci, Tablo) {
  const CokmeSiniri olagan;
  const CokmeDurumu durumlar[] = {
      {"tek çökme", olagan, {0ms}, {Y}},
      {"iki çökme", olagan, {0ms, 1s}, {Y, Y}},
      {"üçüncüsü bir dakika içinde", olagan, {0ms, 1s, 2s}, {Y, Y, V}},
      {"üçüncüsü sınırdan hemen önce", olagan, {0ms, 30s, 59999ms}, {Y, Y, V}},
      {"ilki tam bir dakika sonra unutulur", olagan, {0ms, 30s, 60s}, {Y, Y, Y}},
      {"vazgeçtikten sonra gelen de vazgeçer", olagan, {0ms, 1s, 2s, 3s}, {Y, Y, V, V}},
      {"pencere kayar", olagan, {0ms, 50s, 100s, 105s}, {Y, Y, Y, V}},
      {"seyrek çökmeler hep yeniden yükler", olagan, {0ms, 40s, 80s, 120s, 160s}, {Y, Y, Y, Y, Y}},
      {"uzun bir sessizlikten sonra yeniden başlar",
       olagan,
       {0ms, 1s, 2s, 300s, 301s},
       {Y, Y, V, Y, Y}},
      {"sınır 1: ilkinde vazgeçer", CokmeSiniri{1, 10s}, {0ms}, {V}},
      {"sınır 0 da 1 sayılır", CokmeSiniri{0, 10s}, {0ms}, {V}},
      {"sınır 2, on saniye", CokmeSiniri{2, 10s}, {0ms, 10s, 15s}, {Y, Y, V}},
  };
  for (const auto& d : durumlar) {
    // The loop below indexes kararlar with positions from anlar, so a row of unequal lengths has
    // to stop here.
    ASSERT_EQ(d.anlar.size(), d.kararlar.size()) << d.ad;
    // Starting far from the clock's epoch keeps the first end from coinciding with a
    // default-constructed time point.
    const auto baslangic = std::chrono::steady_clock::time_point{} + 1000h;
    auto simdi = baslangic;
    // The clock reads simdi by reference, so it must be set before each coktu(). A new counter per
    // row keeps ends from carrying over.
    CokmeSayaci sayac(d.sinir, [&] { return simdi; });
    for (std::size_t i = 0; i < d.anlar.size(); ++i) {
      simdi = baslangic + d.anlar[i];
      EXPECT_EQ(sayac.coktu(), d.kararlar[i]) << d.ad << ", çökme " << i + 1;
    }
  }
}

TEST(CokmeSayaci, KayitSatirlari) {
  EXPECT_EQ(cokme_kaydi(Y, CokmeSiniri{}),
            "Sayfanın süreci beklenmedik biçimde kapandı; sayfa yeniden yükleniyor.");
  // The 60 and the 3 in the text come from the default limit.
  EXPECT_EQ(cokme_kaydi(V, CokmeSiniri{}),
            "Sayfanın süreci 60 saniye içinde 3 kez beklenmedik biçimde kapandı; sayfa yeniden "
            "yüklenmeyecek, pencere bir dahaki gösterişte yeniden denenecek.");
}

}  // namespace
}  // namespace telvaru
