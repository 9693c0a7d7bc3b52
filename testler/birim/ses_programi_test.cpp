// Tests of the daily volume program: normalisation of any stored shape, the step in force and the
// next step across midnight, the steps that start the music and the closed state.
#include "telvaru/cekirdek/ses_programi.hpp"

#include "destek/gecici_klasor.hpp"
#include "telvaru/cekirdek/ayarlar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace telvaru {
namespace {

using namespace std::chrono;

// Three days in a row, so that a step carried over from yesterday or due tomorrow can be told from
// today's by its date.
constexpr Gun PROGRAM_DUN{year{2026}, October, day{12}};
constexpr Gun PROGRAM_BUGUN{year{2026}, October, day{13}};
constexpr Gun PROGRAM_YARIN{year{2026}, October, day{14}};

// The milliseconds allow a moment just before a step, such as 07:29:59.999.
Zaman program_ani(Gun g, int sa, int dk, int sn = 0, int ms = 0) {
  return zaman_yap(g, sa, dk, sn) + milliseconds{ms};
}

// Passes the text through adimlar, so the other tests work on a normalised list: sorted by minute,
// with one step per minute.
std::vector<Adim> program(const char* json) { return adimlar(Json::parse(json)); }

struct NormalDurumu {
  const char* girdi;     // raw JSON
  const char* beklenen;  // the normalised program in its stored form
};

// Volumes lose their decimals first, are rounded to the nearest multiple of 5 and stay within 0 to
// 100: 47.9 becomes 47 and then 45, 3 becomes 5, 103 becomes 100 and -7 becomes 0. Even 1e300 ends
// at 100.
TEST(Adimlar, Normallestirme) {
  // Minutes are cut toward zero and, unlike volumes, are dropped when out of range: 1439.9 gives
  // 1439 and -0.5 gives 0, but 1440 and -1 disappear. Numeric text is accepted with spaces or a
  // plus sign, booleans are not numbers, and elements after the second are ignored.
  const NormalDurumu durumlar[] = {
      // The later entry for a minute wins; 33 becomes 35.
      {R"([[450, 12], [450, 33]])", R"([[450,35]])"},
      {R"([["480", "50"]])", R"([[480,50]])"},
      {R"([[" 30 ", "+40"]])", R"([[30,40]])"},
      {R"([[1440, 50], [-1, 50], [90.9, 50]])", R"([[90,50]])"},
      {R"([[1439.9, 50], [-0.5, 50]])", R"([[0,50],[1439,50]])"},
      {R"([[600, 2], [610, 3], [620, 98], [630, 103], [640, -7], [650, 47.9]])",
       R"([[600,0],[610,5],[620,100],[630,100],[640,0],[650,45]])"},
      {R"([[5, 1e300], [6, -1e300], [7, "99999999999999999999"], [1e300, 5]])",
       R"([[5,100],[6,0],[7,100]])"},
      // Unreadable entries are skipped without touching the others.
      {R"([[100], 5, [200, 40], "300,50", null, {"a": 1}, [], [[1, 2]]])", R"([[200,40]])"},
      {R"([[true, 50], [60, false], [null, 5], ["12a", 5], ["", 5], [{}, 5], [5, [1]]])", R"([])"},
      {R"([[10, 20, "fazla", null]])", R"([[10,20]])"},
      {R"([[600, 30], [60, 40], [300, 0]])", R"([[60,40],[300,0],[600,30]])"},
      // Shapes that are no program at all give an empty program.
      {R"(null)", R"([])"},
      {R"([])", R"([])"},
      {R"({"program": [[450, 20]]})", R"([])"},
      {R"("[[450, 20]]")", R"([])"},
      {R"(450)", R"([])"},
  };
  for (const auto& d : durumlar) {
    // ham turns the steps back into their stored JSON form, so the comparison also covers order
    // and duplicates.
    EXPECT_EQ(ham(program(d.girdi)), Json::parse(d.beklenen)) << d.girdi;
  }
}

TEST(Adimlar, DerinIcIceGirdiAtlanir) {
  Json derin = Json::array();
  // Each round wraps the previous value as the first of two elements. The result looks like a step
  // whose minute is an array nested 200 deep; it must be skipped without losing the valid entry
  // after it.
  for (int i = 0; i < 200; ++i) derin = Json::array({derin, derin.size()});
  Json girdi = Json::array({derin, Json::array({10, 20})});
  EXPECT_EQ(ham(adimlar(girdi)), Json::parse("[[10,20]]"));
}

// The default program must already be in normal form; otherwise reading and storing it would
// change it.
TEST(Adimlar, VarsayilanProgramOlduguGibiKalir) {
  EXPECT_EQ(ham(adimlar(VARSAYILAN_PROGRAM)), VARSAYILAN_PROGRAM);
}

// 450 minutes are 7 * 60 + 30, thus 07:30. A step closes only at volume 0; the smallest other
// volume, 5, does not.
TEST(Adim, SaatVeKapanis) {
  EXPECT_EQ((Adim{450, 20}).saat(), "07:30");
  EXPECT_EQ((Adim{0, 0}).saat(), "00:00");
  EXPECT_TRUE((Adim{1395, 0}).kapanis());
  EXPECT_FALSE((Adim{1395, 5}).kapanis());
}

struct ZamanDurumu {
  const char* ad;
  const char* program;
  Zaman simdi;
  // Holds the step with the date and time it took effect; empty only for an empty program.
  std::optional<ZamanliAdim> gecerli;
  std::optional<ZamanliAdim> sonraki;
};

class GecerliVeSonraki : public ::testing::TestWithParam<ZamanDurumu> {};

TEST_P(GecerliVeSonraki, Adim) {
  const auto& d = GetParam();
  const auto liste = program(d.program);
  EXPECT_EQ(gecerli_zaman(liste, d.simdi), d.gecerli);
  EXPECT_EQ(sonraki(liste, d.simdi), d.sonraki);
  // gecerli has to return the same step as gecerli_zaman, just without its time.
  std::optional<Adim> yalniz;
  if (d.gecerli) yalniz = d.gecerli->adim;
  EXPECT_EQ(gecerli(liste, d.simdi), yalniz);
}

// 07:30 at volume 20 and 23:15 at volume 0; the single step below is at 10:00.
constexpr const char* IKI_ADIM = "[[450, 20], [1395, 0]]";
constexpr const char* TEK_ADIM = "[[600, 50]]";

// A step is in force from its exact instant, and the next one is strictly later. At 07:30:00 the
// 07:30 step applies and 23:15 follows; one millisecond earlier yesterday's 23:15 still applies. A
// single step follows itself: at 10:00 it is in force today and next due tomorrow.
const ZamanDurumu ZAMAN_DURUMLARI[] = {
    {"GeceKapanisSurer", IKI_ADIM, program_ani(PROGRAM_BUGUN, 3, 0),
     ZamanliAdim{{1395, 0}, program_ani(PROGRAM_DUN, 23, 15)},
     ZamanliAdim{{450, 20}, program_ani(PROGRAM_BUGUN, 7, 30)}},
    {"GeceYarisi", IKI_ADIM, program_ani(PROGRAM_BUGUN, 0, 0),
     ZamanliAdim{{1395, 0}, program_ani(PROGRAM_DUN, 23, 15)},
     ZamanliAdim{{450, 20}, program_ani(PROGRAM_BUGUN, 7, 30)}},
    {"AdimdanHemenOnce", IKI_ADIM, program_ani(PROGRAM_BUGUN, 7, 29, 59, 999),
     ZamanliAdim{{1395, 0}, program_ani(PROGRAM_DUN, 23, 15)},
     ZamanliAdim{{450, 20}, program_ani(PROGRAM_BUGUN, 7, 30)}},
    {"AdiminTamAninda", IKI_ADIM, program_ani(PROGRAM_BUGUN, 7, 30),
     ZamanliAdim{{450, 20}, program_ani(PROGRAM_BUGUN, 7, 30)},
     ZamanliAdim{{1395, 0}, program_ani(PROGRAM_BUGUN, 23, 15)}},
    {"SonAdimdanSonra", IKI_ADIM, program_ani(PROGRAM_BUGUN, 23, 20),
     ZamanliAdim{{1395, 0}, program_ani(PROGRAM_BUGUN, 23, 15)},
     ZamanliAdim{{450, 20}, program_ani(PROGRAM_YARIN, 7, 30)}},
    {"TekAdimOnce", TEK_ADIM, program_ani(PROGRAM_BUGUN, 3, 0),
     ZamanliAdim{{600, 50}, program_ani(PROGRAM_DUN, 10, 0)},
     ZamanliAdim{{600, 50}, program_ani(PROGRAM_BUGUN, 10, 0)}},
    {"TekAdimTamAninda", TEK_ADIM, program_ani(PROGRAM_BUGUN, 10, 0),
     ZamanliAdim{{600, 50}, program_ani(PROGRAM_BUGUN, 10, 0)},
     ZamanliAdim{{600, 50}, program_ani(PROGRAM_YARIN, 10, 0)}},
    {"TekAdimSonra", TEK_ADIM, program_ani(PROGRAM_BUGUN, 23, 59, 59),
     ZamanliAdim{{600, 50}, program_ani(PROGRAM_BUGUN, 10, 0)},
     ZamanliAdim{{600, 50}, program_ani(PROGRAM_YARIN, 10, 0)}},
    {"BosProgram", "[]", program_ani(PROGRAM_BUGUN, 12, 0), std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Durumlar, GecerliVeSonraki, ::testing::ValuesIn(ZAMAN_DURUMLARI),
                         [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

struct BaslatanDurumu {
  const char* program;
  std::vector<int> baslatanlar;  // minutes of the starters, in order
};

// A step starts the music when its volume is above 0 and the step before it is 0. The list wraps
// around, so the first step looks at the last: 450 is a starter in the first row because 1395
// closes the day. A lone step is its own predecessor and never starts anything.
TEST(Baslatan, BaslatanAdimlar) {
  const BaslatanDurumu durumlar[] = {
      {"[[450,20],[510,40],[540,100],[1320,40],[1380,10],[1395,0]]", {450}},
      {"[[450, 20], [600, 40]]", {}},
      {"[[0, 0], [5, 0]]", {}},
      {"[[0, 0], [5, 0], [480, 30]]", {480}},
      {"[[600, 0]]", {}},
      {"[[600, 50]]", {}},
      {"[[100, 0], [200, 50], [300, 0], [400, 20]]", {200, 400}},
      {"[[100, 50], [200, 0]]", {100}},
      {"[]", {}},
  };
  for (const auto& d : durumlar) {
    const auto liste = program(d.program);
    std::vector<int> bulunan;
    for (std::size_t i = 0; i < liste.size(); ++i) {
      if (baslatan_mi(liste, i)) bulunan.push_back(liste[i].dakika);
    }
    EXPECT_EQ(bulunan, d.baslatanlar) << d.program;
    // An index just past the end answers false instead of reading outside the list.
    EXPECT_FALSE(baslatan_mi(liste, liste.size())) << d.program;
    auto ilk = ilk_baslatan(liste);
    if (d.baslatanlar.empty()) {
      EXPECT_FALSE(ilk.has_value()) << d.program;
    } else {
      ASSERT_TRUE(ilk.has_value()) << d.program;
      EXPECT_EQ(ilk->dakika, d.baslatanlar.front()) << d.program;
    }
  }
}

// The default program's first step qualifies only through that wrap-around, since no step precedes
// it on the same day.
TEST(Baslatan, VarsayilanProgramdaIlkBaslatan) {
  EXPECT_EQ(ilk_baslatan(adimlar(VARSAYILAN_PROGRAM)), (Adim{450, 20}));
}

struct KapaliDurumu {
  Json acik;  // program_acik of the settings; null leaves the key out
  Json kapali_durum;
  bool beklenen;
};

// The program counts as closed only if both values are true in the loose sense: 1 and "evet" pass,
// while 0, an empty text and a missing program_acik do not.
TEST(Kapali, AcikVeKapaliBirlikte) {
  const KapaliDurumu durumlar[] = {
      {true, true, true},     {true, false, false}, {false, true, false}, {false, false, false},
      {nullptr, true, false}, {1, "evet", true},    {0, true, false},     {"", true, false},
  };
  // Declared before the store, so it is destroyed after it.
  test::GeciciKlasor klasor;
  Depo durum_deposu = durum_yukle();
  for (const auto& d : durumlar) {
    Json cfg = VARSAYILAN_AYARLAR;
    if (d.acik.is_null()) {
      cfg.erase("program_acik");
    } else {
      cfg["program_acik"] = d.acik;
    }
    Json durum = VARSAYILAN_DURUM;
    durum["program_kapali"] = d.kapali_durum;
    // The same value goes into the store and the plain JSON, because both overloads of kapali must
    // agree.
    durum_deposu.guncelle({{"program_kapali", d.kapali_durum}});
    EXPECT_EQ(kapali(ayar_ozeti(cfg), durum), d.beklenen) << d.acik << " " << d.kapali_durum;
    EXPECT_EQ(kapali(ayar_ozeti(cfg), durum_deposu), d.beklenen) << d.acik << " " << d.kapali_durum;
  }
  // Settings or a state that are not objects count as not closed, even when the other side says
  // true.
  EXPECT_FALSE(kapali(ayar_ozeti(Json::array()), Json::parse(R"({"program_kapali": true})")));
  EXPECT_FALSE(kapali(ayar_ozeti(Json::parse(R"({"program_acik": true})")), Json()));
}

}  // namespace
}  // namespace telvaru
