// The times store and the place lists over a recording transport, a hand-driven wall clock and
// calendar and a temporary data folder: the refresh rule, the merge with its threshold, the
// validity of days and times, the cache files and their fallbacks, and bad input of every shape.
#include "telvaru/vakit/vakitler.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/sahte_tasima.hpp"
#include "telvaru/temel/dosyalar.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace telvaru {
namespace {

using namespace std::chrono;
using test::GeciciKlasor;
using test::SahteTasima;

// The fixture's transport cuts this prefix off the request address and looks up the rest, such as
// "/iller", in its answers.
const std::string VAKITLER_TABANI = "https://ornek.test/api/v1";
constexpr Gun EKIM_13{year{2026}, month{10}, day{13}};
constexpr double T0 = 1'791'000'000;  // a wall-clock time in seconds, around the test dates

// A valid day with the five required codes. Just the first and the last time can be chosen; tests
// of broken days alter or erase Yatsi afterwards.
Json gun_nesnesi(const std::string& imsak = "05:41", const std::string& yatsi = "19:55") {
  return Json{{"Imsak", imsak},
              {"Ogle", "13:05"},
              {"Ikindi", "16:10"},
              {"Aksam", "18:40"},
              {"Yatsi", yatsi}};
}

// Builds the day key used in answers and cache files, zero-padded so that text order is date
// order. The ten characters and the terminator fit in the 16 bytes.
std::string tarih(Gun g) {
  char metin[16];
  std::snprintf(metin, sizeof metin, "%04d-%02u-%02u", static_cast<int>(g.year()),
                static_cast<unsigned>(g.month()), static_cast<unsigned>(g.day()));
  return metin;
}

// Goes through sys_days so that month and year ends carry over: 13 October plus 62 days is 14
// December, plus 63 is 15 December.
Gun kaydir(Gun g, int gun) { return Gun{sys_days{g} + days{gun}}; }

// A store over a transport that answers per path from `cevaplar` (404 otherwise), or fails with
// a network error while `ag_yok` is set; the clock and the calendar are the fixture's fields.
class VakitDeposuTest : public testing::Test {
 protected:
  // The lambdas capture the fixture and read its fields at call time, so a test can change the
  // answers, the network state, the clock or the day after the store is built.
  VakitDeposuTest()
      : tasima(std::make_shared<SahteTasima>([this](const SahteTasima::Istek& istek) -> Yanit {
          // A request that fails here has already been recorded by the transport, so istek_sayisi
          // counts failed attempts too.
          if (ag_yok) throw AgHatasi("Could not resolve host");
          auto it = cevaplar.find(istek.adres.substr(VAKITLER_TABANI.size()));
          if (it == cevaplar.end()) return Yanit{404, R"({"kod": "yok", "hata": "Yok"})"};
          return it->second;
        })),
        sunucu(VAKITLER_TABANI, tasima),
        depo(
            sunucu, [this] { return simdi; }, [this] { return bugun; }) {}

  // A second call for the same path replaces the earlier answer, which lets one test serve a good
  // answer first and a bad one later.
  void cevap(const std::string& yol, const Json& govde, int durum = 200) {
    cevaplar[yol] = Yanit{durum, govde.dump()};
  }
  void vakitler_cevabi(const Json& gunler) { cevap("/vakitler/9541", Json{{"gunler", gunler}}); }

  // Writes the district's cache file with these days and this download time.
  void onbellek(const Json& gunler, double guncelleme = T0, const std::string& ilce = "9541") {
    // The file takes effect through yukle, so tests write it before they load the district.
    json_yaz("vakitler_" + ilce + ".json",
             Json{{"ilce_id", ilce}, {"guncelleme", guncelleme}, {"gunler", gunler}});
  }

  std::size_t istek_sayisi() const { return tasima->istekler().size(); }

  // Members are initialised in this order, whatever the constructor's list says: tasima must exist
  // before sunucu, and sunucu before depo, which is built over it.
  GeciciKlasor klasor;
  std::map<std::string, Yanit> cevaplar;
  bool ag_yok = false;
  // The clock and the calendar day are independent: moving simdi past midnight doesn't move bugun,
  // so a test can check the time rules with "today" held still.
  double simdi = T0;
  Gun bugun = EKIM_13;
  std::shared_ptr<SahteTasima> tasima;
  Sunucu sunucu;
  VakitDeposu depo;
};

// ---- Place lists ----

TEST_F(VakitDeposuTest, IllerAgdanGelirVeOnbellegeYazilir) {
  // One identifier is a number and the other a text. The list must come back, and be cached, with
  // both as they are.
  Json liste =
      Json::array({Json{{"id", 34}, {"ad", "İSTANBUL"}}, Json{{"id", "6"}, {"ad", "ANKARA"}}});
  cevap("/iller", liste);
  EXPECT_EQ(iller(sunucu), liste);
  EXPECT_EQ(json_oku("iller.json"), liste);

  ag_yok = true;  // the cache serves when the service can't be reached
  EXPECT_EQ(iller(sunucu), liste);
}

TEST_F(VakitDeposuTest, IllerOnbelleksizBaglantiHatasi) {
  ag_yok = true;
  try {
    iller(sunucu);
    FAIL();
  } catch (const SunucuHatasi& hata) {
    EXPECT_EQ(hata.kod, "baglanti");
  }
}

TEST_F(VakitDeposuTest, DiziOlmayanListeBeklenmeyenYanit) {
  // The array sits inside an object instead of being the answer itself, so the form is wrong
  // although the status is 200.
  cevap("/iller", Json{{"iller", Json::array()}});
  try {
    iller(sunucu);
    FAIL();
  } catch (const SunucuHatasi& hata) {
    EXPECT_EQ(hata.kod, "sunucu");
    EXPECT_EQ(hata.mesaj, "Beklenmeyen yanıt");
    // 0 marks an error found in the content of the answer, not one reported by an HTTP status.
    EXPECT_EQ(hata.http, 0);
  }
  // With a cache, its content comes back as it is, whatever its form.
  json_yaz("iller.json", Json{{"eski", true}});
  EXPECT_EQ(iller(sunucu), (Json{{"eski", true}}));
  EXPECT_EQ(json_oku("iller.json"), (Json{{"eski", true}}));  // a bad answer is not cached
}

// Place lists far longer than the country's places are bad answers: the cache serves instead.
TEST_F(VakitDeposuTest, AsiriUzunYerListesiBeklenmeyenYanit) {
  auto liste = [](std::size_t n) {
    Json l = Json::array();
    for (std::size_t i = 1; i <= n; ++i) l.push_back(Json{{"id", i}, {"ad", "YER"}});
    return l;
  };
  struct Vaka {
    std::string yol;
    // The call as a function, so one loop checks both kinds of list, each with its own path and
    // limit.
    std::function<Json()> iste;
    std::size_t en_cok;
  };
  const std::vector<Vaka> vakalar = {
      {"/iller", [this] { return iller(sunucu); }, EN_COK_IL},
      {"/ilceler/34", [this] { return ilceler(sunucu, 34); }, EN_COK_ILCE},
  };
  // Pinned as numbers because the loop below follows the constants and would pass with any other
  // limit.
  EXPECT_EQ(EN_COK_IL, 100u);
  EXPECT_EQ(EN_COK_ILCE, 1000u);
  for (const auto& v : vakalar) {
    // The list at the limit has to come first: it fills the cache, and its size then tells the
    // cached list from the refused one. For provinces, 100 entries come back after answers of 101
    // and 200.
    cevap(v.yol, liste(v.en_cok));
    EXPECT_EQ(v.iste().size(), v.en_cok) << v.yol << ": a list at the limit is taken";
    for (std::size_t n : {v.en_cok + 1, 2 * v.en_cok}) {
      cevap(v.yol, liste(n));
      // The last good list is cached and comes back.
      EXPECT_EQ(v.iste().size(), v.en_cok) << v.yol << " with " << n;
    }
  }
  // With the cache gone there is nothing to fall back on, so the refusal surfaces as an error, and
  // the refused list must not become the new cache.
  std::filesystem::remove(klasor / "iller.json");
  cevap("/iller", liste(2000));
  try {
    iller(sunucu);
    FAIL() << "a 2000-entry province list was taken";
  } catch (const SunucuHatasi& hata) {
    EXPECT_EQ(hata.kod, "sunucu");
    EXPECT_EQ(hata.mesaj, "Beklenmeyen yanıt");
    EXPECT_FALSE(std::filesystem::exists(klasor / "iller.json"));
  }
}

TEST_F(VakitDeposuTest, IlcelerKimligiTamSayiyaCevrilir) {
  Json liste = Json::array({Json{{"id", 1}, {"ad", "ÇANKAYA"}}});
  cevap("/ilceler/6", liste);
  // Each form converts to 6. The number 6.9 is cut off, not rounded to 7, and a text may carry a
  // leading zero, a plus sign or spaces around it.
  for (const Json& il_id : {Json("06"), Json(6), Json(6.9), Json(" 6 "), Json("+6")}) {
    EXPECT_EQ(ilceler(sunucu, il_id), liste) << il_id.dump();
  }
  for (const auto& yol : tasima->yollar(VAKITLER_TABANI)) EXPECT_EQ(yol, "/ilceler/6");
  // The file name comes from the converted number, so "06" and 6 share one cache file.
  EXPECT_EQ(json_oku("ilceler_6.json"), liste);
  EXPECT_FALSE(std::filesystem::exists(klasor / "ilceler_06.json"));
}

TEST_F(VakitDeposuTest, IlcelerGecersizKimlikIstektenOnceReddedilir) {
  // A text must be a whole number from end to end: "6.5" fails here although the number 6.9 is
  // accepted above. "../6" fails too and so reaches neither the request path nor a file name.
  for (const Json& il_id : {Json("abc"), Json("6.5"), Json(""), Json("6a"), Json("../6")}) {
    EXPECT_THROW(ilceler(sunucu, il_id), std::invalid_argument) << il_id.dump();
  }
  for (const Json& il_id : {Json(nullptr), Json(true), Json::array({6}), Json::object()}) {
    try {
      ilceler(sunucu, il_id);
      FAIL() << il_id.dump();
    } catch (const std::invalid_argument&) {
      FAIL() << "null or a structure is not a conversion failure: " << il_id.dump();
    } catch (const std::logic_error&) {
    }
  }
  EXPECT_EQ(istek_sayisi(), 0u);
}

TEST_F(VakitDeposuTest, ListeOnbellegiYazilamazsaDosyaHatasi) {
  cevap("/iller", Json::array());
  // A folder under the temporary file's name makes the write fail, even for a user whom file
  // permissions don't stop.
  std::filesystem::create_directory(klasor / "iller.json.tmp");
  // The list was downloaded, yet the failed write reaches the caller and isn't hidden.
  EXPECT_THROW(iller(sunucu), std::filesystem::filesystem_error);
}

// ---- Refresh rule ----

// One call of gerekirse_guncelle at a time relative to T0, and whether a request goes out.
struct IndirmeAdimi {
  // Seconds from T0; negative when the clock has been set back before the download.
  double saniye;
  bool istek;
};

struct KuralVakasi {
  const char* ad;
  bool bugun_var;  // today's times are in the cache file written at T0
  // The steps run in order on one store, so each result depends on the attempts made before it.
  std::vector<IndirmeAdimi> adimlar;
};

// WithParamInterface instead of TestWithParam, because the fixture already derives from
// testing::Test and a second copy of that base would clash.
class YenilemeKurali : public VakitDeposuTest, public testing::WithParamInterface<KuralVakasi> {};

TEST_P(YenilemeKurali, SinirlarTamOlarak) {
  const auto& v = GetParam();
  Json gunler = Json::object();
  // In the other case the file holds tomorrow, so the store isn't empty and just today's times are
  // missing.
  gunler[tarih(v.bugun_var ? EKIM_13 : kaydir(EKIM_13, 1))] = gun_nesnesi();
  onbellek(gunler, T0);
  depo.yukle("9541");
  ag_yok = true;  // every attempt fails, so only the attempt time moves
  for (const auto& adim : v.adimlar) {
    // The time may jump backwards between steps. An attempt then lies in the future, and the next
    // one still waits until 15 minutes after it.
    simdi = T0 + adim.saniye;
    std::size_t once = istek_sayisi();
    if (adim.istek) {
      // With the network down, a due call shows itself by throwing, while a call that isn't due
      // returns false without a request.
      EXPECT_THROW(depo.gerekirse_guncelle(), SunucuHatasi) << "t=" << adim.saniye;
    } else {
      EXPECT_FALSE(depo.gerekirse_guncelle()) << "t=" << adim.saniye;
    }
    EXPECT_EQ(istek_sayisi() - once, adim.istek ? 1u : 0u) << "t=" << adim.saniye;
  }
}

constexpr double SAAT = 3600;
constexpr double DAKIKA = 60;

// With today's times present, a download is due 20 hours after the last one; without them that
// wait falls away. In both cases attempts stay 15 minutes apart. In the first case the attempt at
// 20 h fails, 20 h 10 min is too early and 20 h 15 min tries again. In the last, an attempt at 1 h
// followed by a clock set back to 0 holds further ones until 1 h 15 min.
INSTANTIATE_TEST_SUITE_P(
    VakitDeposu, YenilemeKurali,
    testing::Values(KuralVakasi{"bugun_var_19_20_saat",
                                true,
                                {{0, false},
                                 {19 * SAAT, false},
                                 {20 * SAAT - 1, false},
                                 {20 * SAAT, true},
                                 {20 * SAAT + 10 * DAKIKA, false},
                                 {20 * SAAT + 15 * DAKIKA, true}}},
                    KuralVakasi{"bugun_yok_10_15_dakika",
                                false,
                                {{0, true},
                                 {10 * DAKIKA, false},
                                 {15 * DAKIKA - 1, false},
                                 {15 * DAKIKA, true},
                                 {25 * DAKIKA, false},
                                 {30 * DAKIKA, true}}},
                    KuralVakasi{"saat_geri_alindi_bugun_var",
                                true,
                                {{20 * SAAT, true},
                                 {-5 * SAAT, false},
                                 {19 * SAAT, false},
                                 {20 * SAAT + 14 * DAKIKA, false},
                                 {20 * SAAT + 15 * DAKIKA, true}}},
                    KuralVakasi{
                        "saat_geri_alindi_bugun_yok",
                        false,
                        {{SAAT, true}, {0, false}, {SAAT - 1, false}, {SAAT + 15 * DAKIKA, true}}}),
    [](const testing::TestParamInfo<KuralVakasi>& bilgi) { return std::string{bilgi.param.ad}; });

TEST_F(VakitDeposuTest, IlkAcilistaAgYokken) {
  ag_yok = true;
  depo.yukle("9541");
  EXPECT_EQ(depo.kalan_gun(), 0);
  EXPECT_TRUE(depo.vakit_listesi(EKIM_13).empty());
  EXPECT_THROW(depo.gerekirse_guncelle(), SunucuHatasi);
  // One minute short of the 15-minute pause after the failed attempt, so no second request goes
  // out.
  simdi += 14 * DAKIKA;
  EXPECT_FALSE(depo.gerekirse_guncelle());
  EXPECT_EQ(istek_sayisi(), 1u);
}

TEST_F(VakitDeposuTest, IlceYokkenIlceHatasiVeDenemeSayilir) {
  for (const Json& ilce : {Json(nullptr), Json("")}) {
    // Loading a district forgets the last attempt. Without that, the second round would return
    // false at the unchanged time instead of throwing.
    depo.yukle(ilce);
    try {
      depo.gerekirse_guncelle();
      FAIL();
    } catch (const SunucuHatasi& hata) {
      EXPECT_EQ(hata.kod, "ilce");
      EXPECT_EQ(hata.mesaj, "İlçe seçilmedi");
      EXPECT_EQ(hata.http, 0);
    }
    EXPECT_FALSE(depo.gerekirse_guncelle());  // the failed attempt counts
  }
  EXPECT_EQ(istek_sayisi(), 0u);
}

TEST_F(VakitDeposuTest, TamSayiOlmayanIlceIstektenOnceReddedilir) {
  depo.yukle("abc");
  // The conversion failure keeps its own type and isn't turned into a SunucuHatasi, so a caller
  // that catches just that type won't see it.
  EXPECT_THROW(depo.guncelle(), std::invalid_argument);
  EXPECT_EQ(istek_sayisi(), 0u);
  depo.yukle(9541);  // a number becomes its decimal text
  EXPECT_EQ(depo.ilce_id(), "9541");
}

// ---- Download, merge and threshold ----

TEST_F(VakitDeposuTest, On3EkimdeBirlestirmeVeEsik) {
  Json eski = Json::object();
  // Around today, the 13th, the merge keeps days from three days back: 8 and 9 October go, 10
  // October is the edge and stays. 12 October is missing on purpose.
  for (int g : {8, 9, 10, 11, 13, 20})
    eski[tarih(Gun{year{2026}, month{10}, day{unsigned(g)}})] = gun_nesnesi();
  eski["2026-10-11"]["Gunes"] = "07:02";  // a stored day is kept whole
  // Today is in the cache, so the download is due only because this one is more than 20 hours old.
  onbellek(eski, T0 - 30 * SAAT);
  depo.yukle("9541");

  Json yeni = Json::object();
  // The codes come in another order and with an extra "Gunes", to show below that the stored day
  // is rebuilt and not copied.
  yeni["2026-10-13"] = Json{{"Yatsi", "20:00"},  {"Gunes", "07:05"}, {"Aksam", "18:41"},
                            {"Ikindi", "16:11"}, {"Ogle", "13:06"},  {"Imsak", "05:42"}};
  yeni["2026-10-14"] = gun_nesnesi("05:43");
  yeni["2026-10-15"] = gun_nesnesi("05:44");
  vakitler_cevabi(yeni);

  // The fraction checks that the download time is stored without rounding to whole seconds.
  simdi = T0 + 12.25;
  EXPECT_TRUE(depo.gerekirse_guncelle());
  EXPECT_EQ(tasima->yollar(VAKITLER_TABANI), std::vector<std::string>{"/vakitler/9541"});

  EXPECT_EQ(depo.gun(Gun{year{2026}, month{10}, day{9}}), nullptr);
  EXPECT_EQ(depo.gun(Gun{year{2026}, month{10}, day{8}}), nullptr);
  ASSERT_NE(depo.gun(Gun{year{2026}, month{10}, day{10}}), nullptr);
  // The 11th isn't in the answer, so its stored object survives with the extra code that
  // downloaded days lose.
  EXPECT_EQ((*depo.gun(Gun{year{2026}, month{10}, day{11}}))["Gunes"], "07:02");
  ASSERT_NE(depo.gun(Gun{year{2026}, month{10}, day{20}}), nullptr);
  // The downloaded day replaces the stored one, reduced to the five codes in their order.
  Json on3 = *depo.gun(EKIM_13);
  EXPECT_EQ(on3.dump(),
            R"({"Imsak":"05:42","Ogle":"13:06","Ikindi":"16:11","Aksam":"18:41","Yatsi":"20:00"})");
  // The 13th, 14th and 15th count; the 20th is stored but lies behind a gap.
  EXPECT_EQ(depo.kalan_gun(), 3);

  Json dosya = json_oku("vakitler_9541.json");
  std::vector<std::string> anahtarlar;
  for (const auto& [k, d] : dosya.items()) anahtarlar.push_back(k);
  EXPECT_EQ(anahtarlar, (std::vector<std::string>{"ilce_id", "guncelleme", "gunler"}));
  EXPECT_EQ(dosya["ilce_id"], "9541");
  EXPECT_DOUBLE_EQ(dosya["guncelleme"].get<double>(), T0 + 12.25);
  std::vector<std::string> gunler;
  for (const auto& [k, d] : dosya["gunler"].items()) gunler.push_back(k);
  EXPECT_EQ(gunler, (std::vector<std::string>{"2026-10-10", "2026-10-11", "2026-10-13",
                                              "2026-10-14", "2026-10-15", "2026-10-20"}));
  EXPECT_EQ(dosya["gunler"]["2026-10-13"], on3);

  // After a restart the cached download time still holds the next download back.
  VakitDeposu yeniden(
      sunucu, [this] { return simdi; }, [this] { return bugun; });
  yeniden.yukle("9541");
  EXPECT_EQ(yeniden.kalan_gun(), 3);
  // 19 hours after the download, one short of the 20. The new store can know that time only from
  // the file.
  simdi = T0 + 12.25 + 19 * SAAT;
  EXPECT_FALSE(yeniden.gerekirse_guncelle());
  EXPECT_EQ(istek_sayisi(), 1u);
}

// Day keys that are no date, or lie outside the kept window (3 days back to 62 ahead), are
// ignored with one log line per answer; the merge keeps only the window's days, so repeated
// hostile answers cannot grow the store or its file.
TEST_F(VakitDeposuTest, GunAnahtarlariTarihVePencereIcindeOlmali) {
  std::vector<std::string> kayit;
  // A store of its own, because the fixture's depo is built without the log function.
  VakitDeposu d(
      sunucu, [this] { return simdi; }, [this] { return bugun; }, std::nullopt,
      [&](const std::string& satir) { kayit.push_back(satir); });
  // The first rows are malformed or name impossible days. The last row has well-formed dates
  // outside the window, with 9 October one day too early and 15 December one day too late.
  const std::vector<std::string> kotu = {
      "yarin",      "2026-1-05",  "2026/10/15", "20261015",   "2026-10-15x", " 2026-10-15",
      "2026-02-30", "2026-13-01", "2026-00-10", "2026-10-00", "2026-10-1a",  "+026-10-15",
      "2026-10-09", "2026-12-15", "9999-12-31", "1900-01-01", "0000-01-01",  ""};
  // Stored days beyond the window, from an older cache, go at the next merge.
  Json eski = Json::object();
  // 12 October lies inside the window and must survive the merge; the two far days must not.
  for (const char* t : {"2026-10-12", "2027-06-01", "9999-12-30"}) eski[t] = gun_nesnesi();
  onbellek(eski, T0 - 30 * SAAT);
  d.yukle("9541");

  Json yeni = Json::object();
  for (const auto& k : kotu) yeni[k] = gun_nesnesi();
  // Both edges of the window and today: 10 October is 3 days back, 14 December 62 days ahead.
  for (const char* t : {"2026-10-10", "2026-10-13", "2026-12-14"}) yeni[t] = gun_nesnesi();
  vakitler_cevabi(yeni);
  ASSERT_TRUE(d.guncelle());

  const Json dosya = json_oku("vakitler_9541.json");
  std::vector<std::string> gunler;
  for (const auto& [k, g] : dosya["gunler"].items()) gunler.push_back(k);
  EXPECT_EQ(gunler,
            (std::vector<std::string>{"2026-10-10", "2026-10-12", "2026-10-13", "2026-12-14"}));
  EXPECT_EQ(d.gun(Gun{year{2026}, month{12}, day{15}}), nullptr);
  EXPECT_EQ(d.gun(Gun{year{9999}, month{12}, day{31}}), nullptr);
  // The 18 refused keys share one line that carries their count, so a long bad answer can't flood
  // the log.
  ASSERT_EQ(kayit.size(), 1u);
  EXPECT_EQ(kayit[0],
            "Vakit yanıtında tarih olmayan ya da 2026-10-10 ile 2026-12-14 arasının "
            "dışında kalan " +
                std::to_string(kotu.size()) + " gün yok sayıldı.");

  // A huge answer of future days, twice: nothing of it is kept, the file stays small. (Written as
  // text: an ordered JSON object is slow to build key by key.)
  const std::string gun = gun_nesnesi().dump();
  // Tomorrow is the one usable day; without it the answer would be refused as empty and nothing
  // would be merged.
  std::string cok = "{\"gunler\": {\"" + tarih(kaydir(EKIM_13, 1)) + "\": " + gun;
  // Starts at 63, the first day past the window, so that none of the 5000 days may be kept.
  for (int g = 63; g < 63 + 5000; ++g) cok += ", \"" + tarih(kaydir(EKIM_13, g)) + "\": " + gun;
  cok += "}}";
  cevaplar["/vakitler/9541"] = Yanit{200, cok};
  for (int tur = 0; tur < 2; ++tur) {
    simdi += 16 * 60;
    ASSERT_TRUE(d.guncelle());
  }
  // The four days from before and 14 October. The second round adds nothing.
  EXPECT_EQ(json_oku("vakitler_9541.json")["gunler"].size(), 5u);
  EXPECT_LT(std::filesystem::file_size(klasor / "vakitler_9541.json"), 4096u);
  // One line from the first answer and one from each of the two rounds.
  EXPECT_EQ(kayit.size(), 3u) << "one line per answer";

  // An answer with no day inside the window holds no valid day.
  Json disarida = Json::object();
  // The day objects themselves are valid, so the keys alone make this answer empty.
  for (const auto& k : kotu) disarida[k] = gun_nesnesi();
  vakitler_cevabi(disarida);
  try {
    d.guncelle();
    FAIL() << "an answer without a day of the window was stored";
  } catch (const SunucuHatasi& hata) {
    EXPECT_EQ(hata.kod, "bos");
  }
  EXPECT_EQ(json_oku("vakitler_9541.json")["gunler"].size(), 5u);
}

TEST_F(VakitDeposuTest, YatsisizGunAtilirDigerleriKalir) {
  Json yeni = Json::object();
  yeni["2026-10-13"] = gun_nesnesi();
  yeni["2026-10-14"] = gun_nesnesi();
  // One missing code makes the whole day invalid, but not the days around it.
  yeni["2026-10-14"].erase("Yatsi");
  yeni["2026-10-15"] = gun_nesnesi();
  vakitler_cevabi(yeni);
  depo.yukle("9541");
  EXPECT_TRUE(depo.guncelle());
  EXPECT_NE(depo.gun(EKIM_13), nullptr);
  EXPECT_EQ(depo.gun(kaydir(EKIM_13, 1)), nullptr);
  EXPECT_NE(depo.gun(kaydir(EKIM_13, 2)), nullptr);
  // The dropped 14th leaves a gap, so the count ends after today although the 15th is stored.
  EXPECT_EQ(depo.kalan_gun(), 1);
}

// Time texts: which pass the form check, and which of those are clock times.
TEST_F(VakitDeposuTest, SaatBicimiVeGecerliSaat) {
  // Two checks are told apart: the form decides whether the day is accepted at all, the clock
  // range whether that single time is listed.
  struct Vaka {
    Json yatsi;
    bool gun_gecerli;
    std::optional<int> dakika;  // of Yatsi in vakit_listesi, nothing when left out
  };
  // The form is one or two digits, a colon and two digits, with nothing around them. So "25:70"
  // passes it and is left out later as no clock time, while "19:5", a trailing line break,
  // non-ASCII digits and the number 1955 cost the day.
  const std::vector<Vaka> vakalar = {{"19:55", true, 19 * 60 + 55},
                                     {"5:07", true, 5 * 60 + 7},
                                     {"00:00", true, 0},
                                     {"23:59", true, 23 * 60 + 59},
                                     {"24:00", true, std::nullopt},
                                     {"25:70", true, std::nullopt},
                                     {"19:60", true, std::nullopt},
                                     {"99:99", true, std::nullopt},
                                     {"19:5", false, {}},
                                     {"195:00", false, {}},
                                     {"19.55", false, {}},
                                     {" 19:55", false, {}},
                                     {"19:55\n", false, {}},
                                     {"1955", false, {}},
                                     {"", false, {}},
                                     {"١٩:٥٥", false, {}},
                                     {"19:5a", false, {}},
                                     {1955, false, {}},
                                     {nullptr, false, {}},
                                     {Json::array({19, 55}), false, {}}};
  depo.yukle("9541");
  for (const auto& v : vakalar) {
    Json yeni = Json::object();
    Json gun = gun_nesnesi();
    gun["Yatsi"] = v.yatsi;
    yeni[tarih(EKIM_13)] = gun;
    vakitler_cevabi(yeni);
    if (!v.gun_gecerli) {
      // The bad day is the only one in the answer, so dropping it leaves no valid day and the
      // download fails.
      EXPECT_THROW(depo.guncelle(), SunucuHatasi) << v.yatsi.dump();
      continue;
    }
    ASSERT_TRUE(depo.guncelle()) << v.yatsi.dump();
    // The day counts even when its Yatsi is no clock time.
    EXPECT_EQ(depo.kalan_gun(), 1) << v.yatsi.dump();
    auto liste = depo.vakit_listesi(EKIM_13);
    if (v.dakika) {
      ASSERT_EQ(liste.size(), 5u);
      // For "19:55" this is 19 * 60 + 55 = 1195 minutes after the start of the day.
      EXPECT_EQ(liste[4].zaman, gun_basi(EKIM_13) + minutes{*v.dakika});
    } else {
      ASSERT_EQ(liste.size(), 4u) << v.yatsi.dump();
      EXPECT_EQ(liste[3].kod, "Aksam");
    }
  }
}

TEST_F(VakitDeposuTest, VakitListesiSiraAdVeZaman) {
  Json gunler = Json::object();
  gunler[tarih(EKIM_13)] = gun_nesnesi("5:41", "24:00");
  onbellek(gunler);
  depo.yukle("9541");
  auto liste = depo.vakit_listesi(EKIM_13);
  // The entries follow the order of the day and carry the display name beside the code; Imsak is
  // shown as "Sabah". Yatsi is missing because "24:00" is no clock time.
  std::vector<VakitGirdisi> beklenen = {
      {"Imsak", "Sabah", zaman_yap(EKIM_13, 5, 41)},
      {"Ogle", "Öğle", zaman_yap(EKIM_13, 13, 5)},
      {"Ikindi", "İkindi", zaman_yap(EKIM_13, 16, 10)},
      {"Aksam", "Akşam", zaman_yap(EKIM_13, 18, 40)},
  };
  EXPECT_EQ(liste, beklenen);
  EXPECT_EQ(depo.kalan_gun(), 1);  // the day still counts
  EXPECT_TRUE(depo.vakit_listesi(kaydir(EKIM_13, 1)).empty());
}

TEST_F(VakitDeposuTest, KalanGunBosluktaDururVe400deKesilir) {
  Json gunler = Json::object();
  // Yesterday doesn't count, today and the next two days give 3, and the missing day 3 ends the
  // run before 4 and 5.
  for (int g : {-1, 0, 1, 2, 4, 5}) gunler[tarih(kaydir(EKIM_13, g))] = gun_nesnesi();
  onbellek(gunler);
  depo.yukle("9541");
  EXPECT_EQ(depo.kalan_gun(), 3);
  // Now today itself is the gap, so the count is 0 with later days still stored. No reload is
  // needed: the calendar is asked at the call.
  bugun = kaydir(EKIM_13, 3);
  EXPECT_EQ(depo.kalan_gun(), 0);

  Json uzun = Json::object();
  // Loading a cache file doesn't apply the 62-day window of the merge, so a run this long does
  // reach the count and its limit of 400.
  for (int g = 0; g < 450; ++g) uzun[tarih(kaydir(EKIM_13, g))] = gun_nesnesi();
  onbellek(uzun);
  depo.yukle("9541");
  bugun = EKIM_13;
  EXPECT_EQ(depo.kalan_gun(), 400);
}

// Answers of the service without a valid day: "bos", nothing stored, the attempt counted.
TEST_F(VakitDeposuTest, GecerliGunYoksaBos) {
  // Wrong types at each level: the whole answer, "gunler", a day and its times. The trailing
  // underscore keeps the name apart from the fixture's cevaplar, which the loop fills.
  const std::vector<std::string> cevaplar_ = {R"([])",
                                              R"("metin")",
                                              R"(5)",
                                              R"({})",
                                              R"({"gunler": null})",
                                              R"({"gunler": []})",
                                              R"({"gunler": [{"Imsak": "05:41"}]})",
                                              R"({"gunler": "2026-10-13"})",
                                              R"({"gunler": {}})",
                                              R"({"gunler": {"2026-10-13": 5}})",
                                              R"({"gunler": {"2026-10-13": {"Imsak": "05:41"}}})",
                                              R"({"Gunler": {}})"};
  Json gunler = Json::object();
  gunler[tarih(EKIM_13)] = gun_nesnesi();
  // Today is cached, but 21 hours is past the 20-hour wait, so each round does send a request.
  onbellek(gunler, T0 - 21 * SAAT);
  std::string once = klasor.oku("vakitler_9541.json");
  for (const auto& govde : cevaplar_) {
    // Loading again clears the attempt of the previous round; otherwise the 15-minute pause would
    // skip the next body.
    depo.yukle("9541");
    cevaplar["/vakitler/9541"] = Yanit{200, govde};
    try {
      depo.gerekirse_guncelle();
      FAIL() << govde;
    } catch (const SunucuHatasi& hata) {
      EXPECT_EQ(hata.kod, "bos") << govde;
      EXPECT_EQ(hata.mesaj, "Sunucu boş vakit listesi döndürdü");
      EXPECT_EQ(hata.http, 0);
    }
    EXPECT_FALSE(depo.gerekirse_guncelle()) << govde;  // the attempt counts
    // The refused answer leaves both the loaded day and the file's bytes as they were.
    EXPECT_EQ(depo.kalan_gun(), 1);
    EXPECT_EQ(klasor.oku("vakitler_9541.json"), once);
  }
}

TEST_F(VakitDeposuTest, HizmetHatasiOlduguGibiGecer) {
  // The body is empty, so the error code has to come from the status 429.
  cevaplar["/vakitler/9541"] = Yanit{429, ""};
  depo.yukle("9541");
  try {
    depo.guncelle();
    FAIL();
  } catch (const SunucuHatasi& hata) {
    EXPECT_EQ(hata.kod, "cok_fazla_deneme");
  }
}

// Cache files of any content give their valid days or none, never an error.
TEST_F(VakitDeposuTest, OnbellekDosyasininHerIcerigi) {
  const std::string gecerli = gun_nesnesi().dump();
  struct Vaka {
    std::string icerik;
    // The expected kalan_gun, which counts from today: a file whose only valid day is tomorrow
    // gives 0.
    int kalan;
  };
  // Content that doesn't parse, a leading byte order mark included, gives no days. When "gunler"
  // is an object, its days are judged one by one, so a bad key or a bad day doesn't cost the valid
  // ones. The last row nests 5000 arrays, which must not end in an error either.
  const std::vector<Vaka> vakalar = {
      {"", 0},
      {"null", 0},
      {"[]", 0},
      {"[1, 2]", 0},
      {"\"metin\"", 0},
      {"17", 0},
      {"{", 0},
      {"\xEF\xBB\xBF{\"gunler\": {\"2026-10-13\": " + gecerli + "}}", 0},
      {"{\"gunler\": []}", 0},
      {"{\"gunler\": [" + gecerli + "]}", 0},
      {"{\"gunler\": \"x\"}", 0},
      {"{\"gunler\": {\"2026-10-13\": 5, \"2026-10-14\": " + gecerli + "}}", 0},
      {"{\"gunler\": {\"2026-10-13\": " + gecerli + ", \"2026-10-14\": {}}}", 1},
      {"{\"guncelleme\": \"dun\", \"gunler\": {\"2026-10-13\": " + gecerli + "}}", 1},
      {"{\"guncelleme\": [1], \"gunler\": {\"2026-10-13\": " + gecerli + "}}", 1},
      {"{\"gunler\": {\"yarin\": " + gecerli + ", \"2026-10-13\": " + gecerli + "}}", 1},
      {std::string(5000, '[') + std::string(5000, ']'), 0},
  };
  for (const auto& v : vakalar) {
    klasor.yaz("vakitler_9541.json", v.icerik);
    depo.yukle("9541");
    EXPECT_EQ(depo.kalan_gun(), v.kalan) << v.icerik.substr(0, 80);
  }
  // A download time that isn't a number counts as none: the download is due at once.
  klasor.yaz("vakitler_9541.json",
             "{\"guncelleme\": \"dun\", \"gunler\": {\"2026-10-13\": " + gecerli + "}}");
  depo.yukle("9541");
  ag_yok = true;
  // Throwing shows that a request was tried: today's times are present, so a usable download time
  // of T0 would have held it back.
  EXPECT_THROW(depo.gerekirse_guncelle(), SunucuHatasi);
}

TEST_F(VakitDeposuTest, OnbellekYazilamazsaGunlerYineKullanilir) {
  Json yeni = Json::object();
  yeni[tarih(EKIM_13)] = gun_nesnesi();
  vakitler_cevabi(yeni);
  Json eski = Json::object();
  eski[tarih(kaydir(EKIM_13, 1))] = gun_nesnesi();
  // The cache holds tomorrow alone, so the count of 2 below needs the downloaded day and the
  // cached one together.
  onbellek(eski, T0 - 30 * SAAT);
  std::string once = klasor.oku("vakitler_9541.json");
  depo.yukle("9541");
  // Blocks the write of the cache file, so the download succeeds and the saving after it fails.
  std::filesystem::create_directory(klasor / "vakitler_9541.json.tmp");

  // The error reaches the caller only after the days are merged in memory, and the old file stays
  // whole.
  EXPECT_THROW(depo.gerekirse_guncelle(), std::filesystem::filesystem_error);
  EXPECT_EQ(depo.kalan_gun(), 2);
  EXPECT_EQ(klasor.oku("vakitler_9541.json"), once);
  simdi += 19 * SAAT;  // the download counts: the next one waits 20 hours
  EXPECT_FALSE(depo.gerekirse_guncelle());
  EXPECT_EQ(istek_sayisi(), 1u);
}

TEST_F(VakitDeposuTest, DosyaAdinaYaramayanIlceDosyaKullanmaz) {
  // An identifier that could leave the data folder is never used as a file name.
  std::filesystem::create_directories(klasor / "vakitler_x");
  // Written under the plain name "x" and then moved to where "vakitler_" + "x/y" + ".json" would
  // point. The file exists and holds today, so a store that used the identifier as a path would
  // count 1 instead of 0.
  onbellek(Json{{tarih(EKIM_13), gun_nesnesi()}}, T0, "x");
  std::filesystem::rename(klasor / "vakitler_x.json", klasor / "vakitler_x" / "y.json");
  depo.yukle("x/y");
  EXPECT_EQ(depo.kalan_gun(), 0);
}

}  // namespace
}  // namespace telvaru
