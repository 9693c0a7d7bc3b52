// Tests of the pause-window planner: windows around enabled prayer times, the window past
// midnight, the skipped window, overlapping windows, the previous prayer time and identity texts.
#include "telvaru/cekirdek/planlayici.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace telvaru {
namespace {

using namespace std::chrono;

// The five dates follow one another. The planner is expected to look from DUN to OBUR_GUN, so
// UC_GUN_SONRA is the first date whose times must have no effect.
constexpr Gun DUN{year{2026}, October, day{12}};
constexpr Gun BUGUN{year{2026}, October, day{13}};
constexpr Gun YARIN{year{2026}, October, day{14}};
constexpr Gun OBUR_GUN{year{2026}, October, day{15}};
constexpr Gun UC_GUN_SONRA{year{2026}, October, day{16}};

// Milliseconds are added after zaman_yap, so a case can stand just one millisecond before a
// boundary.
Zaman an(Gun g, int sa, int dk, int sn = 0, int ms = 0) {
  return zaman_yap(g, sa, dk, sn) + milliseconds{ms};
}

// A day's times with all five prayers; Yatsı may be moved.
std::vector<VakitGirdisi> gunluk(Gun g, int yatsi_sa = 20, int yatsi_dk = 5) {
  // The entries run in time order, and Imsak is in every day's list although VARSAYILAN_ACIK
  // leaves it out.
  return {{"Imsak", "Sabah", an(g, 5, 40)},
          {"Ogle", "Öğle", an(g, 13, 11)},
          {"Ikindi", "İkindi", an(g, 16, 20)},
          {"Aksam", "Akşam", an(g, 18, 50)},
          {"Yatsi", "Yatsı", an(g, yatsi_sa, yatsi_dk)}};
}

// The times store in miniature: fixed lists per date, empty for the others.
VakitListesi liste(std::map<Gun, std::vector<VakitGirdisi>> gunler) {
  // The map is moved into the lambda, so the callable owns its data and can be used after the
  // argument is gone. Lookup goes through find, because the captured map is const inside the
  // lambda.
  return [gunler = std::move(gunler)](Gun g) {
    auto it = gunler.find(g);
    return it == gunler.end() ? std::vector<VakitGirdisi>{} : it->second;
  };
}

// Imsak is missing here, so its 05:40 entry must neither open a window nor count as a previous
// prayer time.
const KodKumesi VARSAYILAN_ACIK{"Ogle", "Ikindi", "Aksam", "Yatsi"};

struct SonrakiDurumu {
  const char* ad;
  Zaman simdi;
  int once_dk;
  int sonra_dk;
  // Text of the window to pass over, in the form of its end time: Ogle at 13:11 with 6 minutes
  // after is "2026-10-13T13:17:00".
  const char* atlanan;
  const char* kod;  // expected window's code, nullptr for nothing
  Zaman vakit;      // expected prayer time
  bool icinde;      // whether the expected window is in force at simdi
};

class Sonraki : public ::testing::TestWithParam<SonrakiDurumu> {};

// Yesterday ends with Yatsı at 23:00; today Akşam 18:50 and Yatsı 20:05 lie close together.
TEST_P(Sonraki, Pencere) {
  const auto& d = GetParam();
  auto vakitler = liste({{DUN, gunluk(DUN, 23, 0)},
                         {BUGUN, gunluk(BUGUN)},
                         {YARIN, gunluk(YARIN)},
                         {OBUR_GUN, gunluk(OBUR_GUN)}});
  auto p = sonraki(d.simdi, vakitler, VARSAYILAN_ACIK, d.once_dk, d.sonra_dk, d.atlanan);
  if (!d.kod) {
    EXPECT_FALSE(p.has_value());
    return;
  }
  // A fatal check, because the lines below dereference p.
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->kod, d.kod);
  EXPECT_EQ(p->vakit, d.vakit);
  // Both edges are derived from the expected prayer time, so a row lists only that time and its
  // two margins.
  EXPECT_EQ(p->baslangic, d.vakit - minutes{d.once_dk});
  EXPECT_EQ(p->bitis, d.vakit + minutes{d.sonra_dk});
  EXPECT_EQ(p->icinde(d.simdi), d.icinde);
}

// Windows include their start and exclude their end: with 1 and 6 minutes, Ogle at 13:11 covers
// 13:10 up to 13:17, so 13:16:59.999 is inside and 13:17 moves on to Ikindi. With 90 minutes
// after, yesterday's 23:00 runs to 00:30 today. With 30 and 90, Aksam covers 18:20 to 20:20 and
// Yatsi 19:35 to 21:35; at 19:40 both are open and Aksam wins, at 20:20 Yatsi takes over. A skip
// text with another date matches nothing, even at the same clock time.
const SonrakiDurumu SONRAKI_DURUMLARI[] = {
    {"BaslangictaIcinde", an(BUGUN, 13, 10), 1, 6, "", "Ogle", an(BUGUN, 13, 11), true},
    {"BaslangictanHemenOnce", an(BUGUN, 13, 9, 59, 999), 1, 6, "", "Ogle", an(BUGUN, 13, 11),
     false},
    {"BitisteSonrakine", an(BUGUN, 13, 17), 1, 6, "", "Ikindi", an(BUGUN, 16, 20), false},
    {"BitistenHemenOnce", an(BUGUN, 13, 16, 59, 999), 1, 6, "", "Ogle", an(BUGUN, 13, 11), true},
    {"OnceSifirVakitte", an(BUGUN, 13, 11), 0, 6, "", "Ogle", an(BUGUN, 13, 11), true},
    {"OnceSifirVakittenOnce", an(BUGUN, 13, 10, 59), 0, 6, "", "Ogle", an(BUGUN, 13, 11), false},
    {"GeceYarisiniAsanDunku", an(BUGUN, 0, 10), 1, 90, "", "Yatsi", an(DUN, 23, 0), true},
    {"GeceYarisiniAsanBitti", an(BUGUN, 0, 30), 1, 90, "", "Ogle", an(BUGUN, 13, 11), false},
    {"KapaliVakitPencereVermez", an(BUGUN, 5, 40), 30, 30, "", "Ogle", an(BUGUN, 13, 11), false},
    {"AtlananSonrakineGecer", an(BUGUN, 13, 12), 1, 6, "2026-10-13T13:17:00", "Ikindi",
     an(BUGUN, 16, 20), false},
    {"EskiAtlananEtkisiz", an(BUGUN, 13, 12), 1, 6, "2026-10-12T13:17:00", "Ogle",
     an(BUGUN, 13, 11), true},
    {"CakisanOncekiSurer", an(BUGUN, 19, 40), 30, 90, "", "Aksam", an(BUGUN, 18, 50), true},
    {"CakisanOncekiBitince", an(BUGUN, 20, 20), 30, 90, "", "Yatsi", an(BUGUN, 20, 5), true},
    {"YarinkiIlk", an(BUGUN, 22, 0), 1, 6, "", "Ogle", an(YARIN, 13, 11), false},
};

// The row's ad becomes part of the test name, so it must be unique and hold only ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Durumlar, Sonraki, ::testing::ValuesIn(SONRAKI_DURUMLARI),
                         [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

TEST(SonrakiSinirlar, DortGunBakar) {
  // The scan covers yesterday to the day after tomorrow and nothing beyond.
  const Zaman simdi = an(BUGUN, 23, 59);
  EXPECT_TRUE(sonraki(simdi, liste({{OBUR_GUN, gunluk(OBUR_GUN)}}), VARSAYILAN_ACIK, 1, 6));
  EXPECT_FALSE(
      sonraki(simdi, liste({{UC_GUN_SONRA, gunluk(UC_GUN_SONRA)}}), VARSAYILAN_ACIK, 1, 6));
  EXPECT_FALSE(sonraki(simdi, liste({}), VARSAYILAN_ACIK, 1, 6));
  // Times are present for two days, but with no prayer enabled there is nothing to plan.
  EXPECT_FALSE(
      sonraki(simdi, liste({{BUGUN, gunluk(BUGUN)}, {YARIN, gunluk(YARIN)}}), KodKumesi{}, 1, 6));
}

TEST(SonrakiSinirlar, ListeSirasiEnErkenBaslangictanOnceGelir) {
  // The first qualifying entry in list order wins, even if a later one starts earlier.
  auto vakitler = liste(
      {{BUGUN, {{"Ogle", "Öğle", an(BUGUN, 13, 0)}, {"Ikindi", "İkindi", an(BUGUN, 12, 0)}}}});
  // At 11:00 neither window has opened. Ikindi would open at 12:00 and Ogle at 13:00, so a planner
  // that sorted by start would answer Ikindi here.
  auto p = sonraki(an(BUGUN, 11, 0), vakitler, VARSAYILAN_ACIK, 0, 5);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kod, "Ogle");
  EXPECT_EQ(p->ad, "Öğle");
}

TEST(PencereKimligi, BitisinKimligi) {
  // The order is code, name, prayer time, start and end. Only the end, 13:17, shows up in the
  // identity.
  Pencere p{"Ogle", "Öğle", an(BUGUN, 13, 11), an(BUGUN, 13, 10), an(BUGUN, 13, 17)};
  EXPECT_EQ(p.kimlik(), "2026-10-13T13:17:00");
}

TEST(ZamanKimligi, KesirAtilir) {
  // The fraction is cut off, not rounded: rounding 999 ms up would give 13:17:01, and in the last
  // case below it would carry into the next year.
  EXPECT_EQ(zaman_kimligi(an(BUGUN, 13, 17, 0, 999)), "2026-10-13T13:17:00");
  EXPECT_EQ(zaman_kimligi(an(BUGUN, 9, 5, 7, 500)), "2026-10-13T09:05:07");
  // The year is padded to four digits, which keeps the text at a fixed width.
  EXPECT_EQ(zaman_kimligi(an(Gun{year{987}, January, day{2}}, 0, 0)), "0987-01-02T00:00:00");
  EXPECT_EQ(zaman_kimligi(an(Gun{year{2026}, December, day{31}}, 23, 59, 59, 999)),
            "2026-12-31T23:59:59");
}

struct OncekiDurumu {
  const char* ad;
  Zaman simdi;
  bool dun_var;
  // Empty when no enabled prayer time has been reached in the lists given.
  std::optional<Zaman> beklenen;
};

class OncekiVakit : public ::testing::TestWithParam<OncekiDurumu> {};

TEST_P(OncekiVakit, EnSonEtkinVakit) {
  const auto& d = GetParam();
  std::map<Gun, std::vector<VakitGirdisi>> gunler{{BUGUN, gunluk(BUGUN)}};
  if (d.dun_var) gunler[DUN] = gunluk(DUN, 23, 0);
  EXPECT_EQ(onceki_vakit(d.simdi, liste(gunler), VARSAYILAN_ACIK), d.beklenen);
}

// A prayer time counts from its exact moment: 13:11 answers itself, while one millisecond earlier
// the answer falls back to yesterday's 23:00, because today's Imsak is not enabled. Without
// yesterday's list, 00:05 has no answer at all.
const OncekiDurumu ONCEKI_DURUMLARI[] = {
    {"VaktinTamAninda", an(BUGUN, 13, 11), true, an(BUGUN, 13, 11)},
    {"VakittenHemenOnce", an(BUGUN, 13, 10, 59, 999), true, an(DUN, 23, 0)},
    {"GunIcinde", an(BUGUN, 17, 0), true, an(BUGUN, 16, 20)},
    {"GeceYarisindanSonraDunku", an(BUGUN, 0, 5), true, an(DUN, 23, 0)},
    {"KapaliImsakSayilmaz", an(BUGUN, 6, 0), true, an(DUN, 23, 0)},
    {"DunVeriYoksaHicbiri", an(BUGUN, 0, 5), false, std::nullopt},
    {"GunSonu", an(BUGUN, 23, 59), false, an(BUGUN, 20, 5)},
};

INSTANTIATE_TEST_SUITE_P(Durumlar, OncekiVakit, ::testing::ValuesIn(ONCEKI_DURUMLARI),
                         [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

}  // namespace
}  // namespace telvaru
