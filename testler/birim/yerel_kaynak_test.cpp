// The built-in times source: the built-in place data and its id rules, the three resources and the
// error bodies, and the times client and times store running unchanged over the in-process
// transport with a fixed calendar.
#include "telvaru/vakit/yerel_kaynak.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/ortam.hpp"
#include "destek/sahte_tasima.hpp"
#include "telvaru/temel/metin.hpp"
#include "telvaru/vakit/vakit_hesabi.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

namespace telvaru {
namespace {

using namespace std::chrono;

// The date sits close to the year's end on purpose of the window: 31 days from here run to
// 2027-01-14, so the times answer has to cross both a month and a year.
constexpr Gun ARALIK_15{year{2026}, month{12}, day{15}};

// The calendar function holds its own copy of `bugun`, because the transport calls it after this
// function has returned; a reference to the parameter would dangle.
Sunucu yerel_sunucu(Gun bugun = ARALIK_15) {
  return Sunucu(std::string{YEREL_TABAN}, std::make_shared<YerelTasima>([bugun] { return bugun; }));
}

TEST(YerVerisi, IllerVeIlcelerKurallaraUyar) {
  const YerVerisi& v = yer_verisi();
  ASSERT_EQ(v.iller.size(), 81u);
  std::size_t ilce_sayisi = 0;
  // Declared outside the province loop, so a district id repeated under another province is caught
  // as well as one repeated within its own.
  std::set<int> kimlikler;
  for (std::size_t i = 0; i < v.iller.size(); ++i) {
    const YerIl& il = v.iller[i];
    // A province's id follows from its place in the list: index 39 must hold 539 and the last,
    // index 80, must hold 580. Inserting or moving an entry shifts the ids behind it.
    EXPECT_EQ(il.id, 500 + static_cast<int>(i)) << il.ad;
    EXPECT_EQ(buyuk(il.ad), il.ad);
    ASSERT_FALSE(il.ilceler.empty()) << il.ad;
    for (const YerIlce& ilce : il.ilceler) {
      ++ilce_sayisi;
      EXPECT_TRUE(kimlikler.insert(ilce.id).second) << ilce.id;
      // District ids are the province id followed by two digits, so integer division by 100 gives
      // the province back. The one exception is 9541, where 9541 / 100 is 95; its province is
      // known only through `il_id`, which is checked further down.
      EXPECT_TRUE(ilce.id == 9541 || ilce.id / 100 == il.id) << ilce.ad << " " << ilce.id;
      EXPECT_EQ(ilce.il_id, il.id);
      // Inside Turkey's bounding box.
      EXPECT_TRUE(ilce.enlem > 35.8 && ilce.enlem < 42.2 && ilce.boylam > 25.6 &&
                  ilce.boylam < 44.9)
          << ilce.ad << " " << ilce.enlem << "," << ilce.boylam;
    }
  }
  EXPECT_EQ(ilce_sayisi, 973u);

  struct Beklenen {
    int id;
    const char* ad;
  };
  for (auto [id, ad] :
       {Beklenen{500, "ADANA"}, Beklenen{501, "ADIYAMAN"}, Beklenen{539, "İSTANBUL"},
        Beklenen{547, "KİLİS"}, Beklenen{548, "KIRIKKALE"}, Beklenen{580, "ZONGULDAK"}}) {
    ASSERT_NE(v.il(id), nullptr) << id;
    EXPECT_EQ(v.il(id)->ad, ad);
  }
  ASSERT_NE(v.ilce(9541), nullptr);
  EXPECT_EQ(v.ilce(9541)->ad, "FATİH");
  EXPECT_EQ(v.ilce(9541)->il_id, 539);
}

TEST(YerVerisi, BozukVeriAnlasilirHataVerir) {
  // In order: no text at all, an array where an object is expected, a province without its name
  // and districts, a district whose id is text, and two provinces sharing id 1.
  for (const char* metin : {"", "[]", R"({"iller": [{"id": 1}]})",
                            R"({"iller": [{"id": 1, "ad": "A", "ilceler": [{"id": "x"}]}]})",
                            R"({"iller": [{"id": 1, "ad": "A", "ilceler": []},
                                          {"id": 1, "ad": "B", "ilceler": []}]})"}) {
    // The type matters: an exception that does not derive from std::runtime_error fails the test,
    // so an error of the JSON reader has to arrive as one that does.
    EXPECT_THROW(yer_verisi_oku(metin), std::runtime_error) << metin;
  }
}

TEST(YerelKaynak, ListelerVeVakitler) {
  const Sunucu s = yerel_sunucu();
  const Json iller = s.get("/iller");
  ASSERT_TRUE(iller.is_array());
  ASSERT_EQ(iller.size(), 81u);
  // Comparing whole objects also pins the set of fields: an entry with anything besides `id` and
  // `ad` would be unequal.
  EXPECT_EQ(iller[39], (Json{{"id", 539}, {"ad", "İSTANBUL"}}));

  const Json ilceler = s.get("/ilceler/539");
  ASSERT_EQ(ilceler.size(), 39u);
  bool fatih = false;
  for (const Json& i : ilceler) fatih = fatih || i == Json{{"id", 9541}, {"ad", "FATİH"}};
  EXPECT_TRUE(fatih) << ilceler;

  const Json vakitler = s.get("/vakitler/9541");
  const Json& gunler = vakitler.at("gunler");
  // The first day counts: 17 days from 15 to 31 December and 14 in January make 31, which is why
  // 14 January is present and 15 January is not.
  ASSERT_EQ(gunler.size(), 31u);
  EXPECT_TRUE(gunler.contains("2026-12-15"));
  EXPECT_TRUE(gunler.contains("2027-01-14"));
  EXPECT_FALSE(gunler.contains("2027-01-15"));
  const YerIlce& ilce = *yer_verisi().ilce(9541);
  // The expected times are calculated afresh from the district's own coordinates for a day in the
  // second year of the window, so an answer that kept using the first day or the first year would
  // differ.
  const GunVakitleri v = vakit_hesapla(year{2027} / 1 / 1, ilce.enlem, ilce.boylam);
  const Json& gun = gunler.at("2027-01-01");
  // Code and time are paired by position: `HESAP_KODLARI[k]` names the value in `v[k]`, so the two
  // orders must change together.
  for (std::size_t k = 0; k < HESAP_KODLARI.size(); ++k) {
    EXPECT_EQ(gun.at(std::string{HESAP_KODLARI[k]}), dakika_saat(v[k]));
  }
}

// The day keys of a times answer for any year a date can hold: four digits at least, a sign for
// years before zero, never a byte outside the digits.
TEST(YerelKaynak, GunAnahtariHerYilIcin) {
  struct Ornek {
    Gun gun;
    const char* anahtar;
  };
  // The width of four applies to the digits without the sign, so year -1 gives "-0001", while
  // five-digit years are written in full. The years -32767 and 32767 are the ends of what
  // std::chrono::year can hold.
  const Ornek ornekler[] = {
      {Gun{year{2026}, month{12}, day{15}}, "2026-12-15"},
      {Gun{year{1900}, month{1}, day{1}}, "1900-01-01"},
      {Gun{year{999}, month{3}, day{9}}, "0999-03-09"},
      {Gun{year{0}, month{12}, day{31}}, "0000-12-31"},
      {Gun{year{-1}, month{1}, day{1}}, "-0001-01-01"},
      {Gun{year{-32767}, month{1}, day{1}}, "-32767-01-01"},
      {Gun{year{12345}, month{6}, day{30}}, "12345-06-30"},
      {Gun{year{32767}, month{12}, day{31}}, "32767-12-31"},
  };
  const YerIlce& ilce = *yer_verisi().ilce(9541);
  for (const Ornek& o : ornekler) {
    // A window of one day leaves a single key to compare, and for 32767-12-31 it avoids a
    // following day whose year could not be represented.
    const std::string govde = vakitler_govdesi(ilce, o.gun, 1);
    // Searched in the raw body before parsing, so a stray zero byte is reported as such and not as
    // a parse error.
    EXPECT_EQ(govde.find('\0'), std::string::npos) << o.anahtar;
    const Json j = Json::parse(govde);
    ASSERT_EQ(j.at("gunler").size(), 1u) << o.anahtar;
    EXPECT_EQ(j.at("gunler").begin().key(), o.anahtar);
  }
}

struct HataOrnegi {
  const char* yol;
  int http;
  const char* kod;
};

// Carries no state of its own; each parameter builds a new client, so no case depends on another.
class YerelKaynakHata : public testing::TestWithParam<HataOrnegi> {};

TEST_P(YerelKaynakHata, ServisinHataGovdesiVeDurumu) {
  const HataOrnegi& o = GetParam();
  try {
    yerel_sunucu().get(o.yol);
    // Reached only when `get` returns normally; without it a path that wrongly succeeds would pass
    // unnoticed.
    ADD_FAILURE() << o.yol << " hata vermedi";
  } catch (const SunucuHatasi& h) {
    EXPECT_EQ(h.kod, o.kod) << o.yol;
    EXPECT_EQ(h.http, o.http) << o.yol;
    EXPECT_FALSE(h.mesaj.empty());
  }
}

// A well-formed id that names nothing gives 404, while a malformed one gives 400: a leading zero,
// no digits, a sign, ten digits or a further path segment. Percent escapes are not decoded, so
// "%39541" is malformed although %39 stands for 9. A province id such as 539 is no district, and
// the trailing slash makes "/iller/" a different, unknown resource.
INSTANTIATE_TEST_SUITE_P(Yollar, YerelKaynakHata,
                         testing::Values(HataOrnegi{"/ilceler/499", 404, "il_yok"},
                                         HataOrnegi{"/ilceler/0539", 400, "gecersiz_kimlik"},
                                         HataOrnegi{"/ilceler/", 400, "gecersiz_kimlik"},
                                         HataOrnegi{"/ilceler/-1", 400, "gecersiz_kimlik"},
                                         HataOrnegi{"/ilceler/5391234567", 400, "gecersiz_kimlik"},
                                         HataOrnegi{"/vakitler/9542", 404, "ilce_yok"},
                                         HataOrnegi{"/vakitler/539", 404, "ilce_yok"},
                                         HataOrnegi{"/vakitler/9541/x", 400, "gecersiz_kimlik"},
                                         HataOrnegi{"/vakitler/%39541", 400, "gecersiz_kimlik"},
                                         HataOrnegi{"/ilce/539", 404, "kaynak_yok"},
                                         HataOrnegi{"", 404, "kaynak_yok"},
                                         HataOrnegi{"/iller/", 404, "kaynak_yok"}));

TEST(YerelKaynak, UzunYolYontemVeYabanciAdres) {
  try {
    // The id is far too long to be valid too, so this also fixes the order of the checks: the
    // length of the address is judged before the id, giving 414 and not 400.
    yerel_sunucu().get("/vakitler/" + std::string(2000, '1'));
    ADD_FAILURE();
  } catch (const SunucuHatasi& h) {
    EXPECT_EQ(h.kod, "uzun_adres");
    EXPECT_EQ(h.http, 414);
  }
  try {
    yerel_sunucu().post("/iller", Json::object());
    ADD_FAILURE();
  } catch (const SunucuHatasi& h) {
    EXPECT_EQ(h.kod, "yontem");
    EXPECT_EQ(h.http, 405);
  }
  // The scheme is right but the host is not. "yerelx" makes sure that the host is compared whole
  // and not just by its beginning. These fail as a connection would, unlike the wrong version
  // below, which reaches the source and gets its 404.
  for (const char* taban : {"telvaru://baska/api/v1", "telvaru://yerelx/api/v1", "telvaru:/"}) {
    try {
      Sunucu(taban, std::make_shared<YerelTasima>([] { return ARALIK_15; })).get("/iller");
      ADD_FAILURE() << taban;
    } catch (const SunucuHatasi& h) {
      EXPECT_EQ(h.kod, "baglanti") << taban;
    }
  }
  try {
    Sunucu("telvaru://yerel/api/v2", std::make_shared<YerelTasima>([] { return ARALIK_15; }))
        .get("/iller");
    ADD_FAILURE();
  } catch (const SunucuHatasi& h) {
    EXPECT_EQ(h.kod, "kaynak_yok");
    EXPECT_EQ(h.http, 404);
  }
}

TEST(YerelKaynak, IptaldenSonraBaglantiHatasi) {
  const Sunucu s = yerel_sunucu();
  s.iptal();
  EXPECT_THROW(s.get("/iller"), SunucuHatasi);
}

// Without TELVARU_API the client's default base address and transport reach the built-in source.
TEST(YerelKaynak, VarsayilanTabanYerlesikKaynak) {
  const char* onceki = std::getenv("TELVARU_API");
  // Copied into a string before the variable is changed, since the pointer from getenv may not
  // survive a change to the environment.
  const std::optional<std::string> eski =
      onceki ? std::optional<std::string>{onceki} : std::nullopt;
  test::ortam_koy("TELVARU_API", nullptr);
  EXPECT_EQ(taban_adres(), YEREL_TABAN);
  const Sunucu s;
  EXPECT_EQ(s.get("/iller").size(), 81u);
  EXPECT_EQ(s.get("/vakitler/9541").at("gunler").size(), 31u);
  if (eski) test::ortam_koy("TELVARU_API", eski->c_str());
}

// The default transport sends telvaru:// to the built-in source and everything else on.
TEST(YerelKaynak, YonlendirenTasimaSemayaGoreAyirir) {
  // The remote side answers everything with a list of one, so a request sent the wrong way shows
  // up against the 81 provinces.
  auto uzak = std::make_shared<test::SahteTasima>([](const test::SahteTasima::Istek&) {
    return Yanit{200, "[1]"};
  });
  Sunucu yerel(std::string{YEREL_TABAN},
               std::make_shared<YonlendirenTasima>(
                   std::make_shared<YerelTasima>([] { return ARALIK_15; }), uzak));
  EXPECT_EQ(yerel.get("/iller").size(), 81u);
  // Shares the first client's transport, which leaves the address as the only thing that can
  // decide the route.
  Sunucu disari("https://ornek.test/api/v1", yerel.tasiyici);
  EXPECT_EQ(disari.get("/iller"), Json::parse("[1]"));
  // One recorded request means that the earlier "/iller" never reached the remote side.
  EXPECT_EQ(uzak->istekler().size(), 1u);
}

// The times store, the place lists and their caches run unchanged over the built-in source.
TEST(YerelKaynak, VakitDeposuDegismedenCalisir) {
  test::GeciciKlasor klasor;
  Gun bugun = ARALIK_15;
  double simdi = 1'797'000'000;
  // Captured by reference, unlike in `yerel_sunucu`: the source and the store must see the same
  // date when the test moves `bugun` later.
  Sunucu s(std::string{YEREL_TABAN}, std::make_shared<YerelTasima>([&] { return bugun; }));
  VakitDeposu depo(
      s, [&] { return simdi; }, [&] { return bugun; });
  EXPECT_EQ(iller(s).size(), 81u);
  // The source itself refuses "/ilceler/0539", so the leading zero has to be dropped before the
  // request; the cache file's name also uses 539.
  EXPECT_EQ(ilceler(s, "0539").size(), 39u);
  EXPECT_NE(klasor.oku("ilceler_539.json").find("FATİH"), std::string::npos);

  depo.yukle("9541");
  EXPECT_TRUE(depo.gerekirse_guncelle());
  EXPECT_EQ(depo.kalan_gun(), 31);
  EXPECT_EQ(depo.vakit_listesi(ARALIK_15).size(), 5u);
  EXPECT_FALSE(depo.gerekirse_guncelle());

  // A day later and 20 hours on, the store refreshes and the window moves with the calendar.
  bugun = Gun{sys_days{ARALIK_15} + days{1}};
  simdi += 72000;
  EXPECT_TRUE(depo.gerekirse_guncelle());
  // Without new data only 30 days would be left, 16 December to 14 January; 31 shows that the
  // window now ends on 15 January.
  EXPECT_EQ(depo.kalan_gun(), 31);

  // "12" has the form of an id but names no district, so the source's own 404 must come through
  // the store to the caller.
  depo.yukle("12");
  try {
    depo.guncelle();
    ADD_FAILURE();
  } catch (const SunucuHatasi& h) {
    EXPECT_EQ(h.kod, "ilce_yok");
    EXPECT_EQ(h.http, 404);
  }
}

}  // namespace
}  // namespace telvaru
