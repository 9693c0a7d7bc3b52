// The bridge in process: a real core (not started) over a fake times service and the null media
// backend, a fake shell that records hides and quits, and the start-at-login entry of a pretend
// macOS in a temporary home folder or a fake entry that records what it is asked.
#include "telvaru/kopru/arayuz_api.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/sahte_tasima.hpp"
#include "telvaru/cekirdek/aylik.hpp"
#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/ortak/paket.hpp"
#include "telvaru/otomatik/otomatik.hpp"
#include "telvaru/platform/sistem.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace telvaru {
namespace {

const std::string API_TABANI = "https://vakit.test/api/v1";

class SahteKabuk : public Kabuk {
 public:
  explicit SahteKabuk(Cekirdek& c) : c(c) {}
  Cekirdek& c;
  int gizlenen = 0;
  int cikilan = 0;
  Cekirdek& cekirdek() override { return c; }
  void gizle() override { ++gizlenen; }
  void cikis() override { ++cikilan; }
};

class ApiTesti : public testing::Test {
 protected:
  std::shared_ptr<test::SahteTasima> sahte_servis() {
    return std::make_shared<test::SahteTasima>([this](const test::SahteTasima::Istek& i) {
      auto bulunan = cevaplar.find(i.adres.substr(API_TABANI.size()));
      if (bulunan == cevaplar.end()) throw AgHatasi("bağlantı yok");
      return Yanit{200, bulunan->second};
    });
  }
  std::unique_ptr<Cekirdek> yeni_cekirdek() {
    return std::make_unique<Cekirdek>(
        Sunucu(API_TABANI, tasima), std::make_unique<medya::Arka>(),
        [] { return zaman_yap(Gun{std::chrono::year{2026} / 3 / 10}, 12, 0); });
  }

  OtomatikOrtam mac() const {
    OtomatikOrtam o;
    o.sistem = Sistem::mac;
    o.ev = klasor / "ev";
    o.program = "/Applications/Telvaru.app/Contents/MacOS/Telvaru";
    return o;
  }

  std::string kayit() const { return klasor.oku("kayit.txt"); }
  Json ayar_dosyasi() const { return Json::parse(klasor.oku("ayarlar.json")); }

  test::GeciciKlasor klasor;
  std::map<std::string, std::string> cevaplar;  // path -> body of a 200 answer; else no network
  std::shared_ptr<test::SahteTasima> tasima = sahte_servis();
  std::unique_ptr<Cekirdek> cekirdek = yeni_cekirdek();
  SahteKabuk kabuk{*cekirdek};
  Api api{kabuk, otomatik_baslatma(OtomatikOrtam{})};
};

Json red(std::string_view mesaj) { return Json{{"ok", false}, {"mesaj", mesaj}}; }

TEST_F(ApiTesti, IslemlerBildirildigiSirada) {
  const std::array<std::string_view, 13> beklenen{
      "baslangic",      "durum",          "iller", "ilceler", "ayarlar",
      "ayarlar_kaydet", "program_kaydet", "test",  "devam",   "otomasyon_ac",
      "gizle",          "cikis",          "aylik"};
  EXPECT_EQ(api_islemleri(), beklenen);
}

TEST_F(ApiTesti, BaslangicSekizBuyukHarfliCihaz) {
  Json b = api.baslangic();
  EXPECT_EQ(b["ok"], true);
  EXPECT_EQ(b["platform"], std::string{PLATFORM});
  EXPECT_EQ(b["surum"], "1.0.0");
  EXPECT_EQ(b["otomatik_destek"], false);
  const std::string cihaz = b["cihaz"];
  ASSERT_EQ(cihaz.size(), 8u);
  for (char h : cihaz) EXPECT_FALSE(h >= 'a' && h <= 'z') << cihaz;
  std::string beklenen = cekirdek->cihaz().substr(0, 8);
  for (char& h : beklenen) h = static_cast<char>(std::toupper(static_cast<unsigned char>(h)));
  EXPECT_EQ(cihaz, beklenen);
  EXPECT_EQ(Api(kabuk, otomatik_baslatma(mac())).baslangic()["otomatik_destek"], true);
}

TEST_F(ApiTesti, DurumOzetinKendisi) {
  Json d = api.durum();
  EXPECT_FALSE(d.contains("ok"));
  EXPECT_TRUE(d.contains("saat"));
  EXPECT_TRUE(d.contains("ezan"));
}

TEST_F(ApiTesti, YerListesiNesneVeIdOlmayanlariAtlar) {
  cevaplar["/iller"] = R"([{"id": 34, "ad": "İSTANBUL"}, {"ad": "KİMLİKSİZ"}, 5, "x", null,
                          {"id": null, "ad": "BOŞ"}, {"id": "06", "ad": "ANKARA", "ek": 1}])";
  EXPECT_EQ(api.iller(), (Json{{"ok", true},
                               {"liste",
                                {{{"id", "34"}, {"ad", "İSTANBUL"}, {"gorunen", "İstanbul"}},
                                 {{"id", "06"}, {"ad", "ANKARA"}, {"gorunen", "Ankara"}}}}}));
  EXPECT_EQ(kayit(), "");
}

TEST_F(ApiTesti, AdsizKayitSarmalayiciyaDuser) {
  cevaplar["/ilceler/539"] = R"([{"id": 1, "ad": "A"}, {"id": 2}])";
  EXPECT_EQ(api.ilceler("539"), red(BEKLENMEYEN_HATA));
  EXPECT_NE(kayit().find("Arayüz hatası (ilceler): "), std::string::npos) << kayit();
}

TEST_F(ApiTesti, ServisYokkenOnbellekYoksaRet) {
  EXPECT_EQ(api.iller(), red(IL_LISTESI_ALINAMADI));
  EXPECT_EQ(api.ilceler(539), red(ILCE_LISTESI_ALINAMADI));
  EXPECT_EQ(kayit(), "");
  // With a cached copy the list still comes.
  klasor.yaz("iller.json", R"([{"id": 1, "ad": "ADANA"}])");
  EXPECT_EQ(api.iller()["liste"][0]["gorunen"], "Adana");
}

TEST_F(ApiTesti, IlceKimligi) {
  cevaplar["/ilceler/6"] = R"([{"id": 9206, "ad": "ÇANKAYA"}])";
  EXPECT_EQ(api.ilceler("06")["liste"][0]["gorunen"], "Çankaya");
  EXPECT_EQ(tasima->yollar(API_TABANI), std::vector<std::string>{"/ilceler/6"});

  // Not a whole number: the district list's refusal, no request, no log line.
  for (const Json& id : {Json("abc"), Json(""), Json("6.5")}) {
    EXPECT_EQ(api.ilceler(id), red(ILCE_LISTESI_ALINAMADI)) << id;
  }
  EXPECT_EQ(tasima->yollar(API_TABANI).size(), 1u);
  EXPECT_EQ(kayit(), "");

  // Null and other kinds of value: the wrapper, with its log line each.
  int satir = 0;
  for (const Json& id : {Json(nullptr), Json(true), Json::array(), Json::object()}) {
    EXPECT_EQ(api.ilceler(id), red(BEKLENMEYEN_HATA)) << id;
    ++satir;
  }
  const std::string k = kayit();
  std::size_t bulunan = 0;
  for (auto i = k.find("Arayüz hatası (ilceler): "); i != std::string::npos;
       i = k.find("Arayüz hatası (ilceler): ", i + 1)) {
    ++bulunan;
  }
  EXPECT_EQ(bulunan, static_cast<std::size_t>(satir)) << k;
}

TEST_F(ApiTesti, AyarlarKaydetIlceMesajlari) {
  EXPECT_EQ(api.ayarlar_kaydet({{"ilce_id", "abc"}}), red("Lütfen il ve ilçe seçin."));
  EXPECT_EQ(api.ayarlar_kaydet({{"ilce_id", "9206"}, {"sehir_id", 6}}),
            (Json{{"ok", true}, {"mesaj", "Kaydedildi, vakitler indiriliyor…"}, {"uyari", false}}));
  EXPECT_EQ(api.ayarlar_kaydet({{"ilce_id", 9206}}),
            (Json{{"ok", true}, {"mesaj", "Kaydedildi."}, {"uyari", false}}));
  EXPECT_EQ(ayar_dosyasi()["ilce_id"], "9206");
  EXPECT_EQ(kayit(), "");
}

TEST_F(ApiTesti, BildirimAyariKaydedilirYoksaKorunur) {
  EXPECT_EQ(api.ayarlar()["ayarlar"]["bildirim"], true);
  EXPECT_EQ(api.ayarlar_kaydet({{"bildirim", false}})["ok"], true);
  EXPECT_EQ(ayar_dosyasi()["bildirim"], false);
  // A page that sends no "bildirim" leaves the stored choice as it was.
  EXPECT_EQ(api.ayarlar_kaydet({{"once_dk", 2}})["ok"], true);
  EXPECT_EQ(ayar_dosyasi()["bildirim"], false);
  EXPECT_EQ(api.ayarlar()["ayarlar"]["bildirim"], false);
  EXPECT_EQ(api.ayarlar_kaydet({{"bildirim", 1}})["ok"], true);
  EXPECT_EQ(ayar_dosyasi()["bildirim"], true);
}

TEST_F(ApiTesti, AyarlarKaydetVeriTurleri) {
  const Json once = cekirdek->ayarlar().kopya();
  // Empty values stand for an empty object: the stored settings are saved again.
  for (const Json& bos : {Json(nullptr), Json(false), Json(0), Json(""), Json::array()}) {
    EXPECT_EQ(api.ayarlar_kaydet(bos)["mesaj"], "Kaydedildi.") << bos;
  }
  // Any other value that is not an object fails into the wrapper and saves nothing.
  for (const Json& kotu : {Json("x"), Json(5), Json(true), Json::array({1})}) {
    EXPECT_EQ(api.ayarlar_kaydet(kotu), red(BEKLENMEYEN_HATA)) << kotu;
  }
  // A minute that is no whole number: the core's own text, nothing saved.
  Json cevap = api.ayarlar_kaydet({{"once_dk", "7.5"}});
  EXPECT_EQ(cevap["ok"], false);
  EXPECT_NE(cevap["mesaj"], BEKLENMEYEN_HATA);
  EXPECT_EQ(cekirdek->ayarlar().kopya(), once);
  EXPECT_EQ(ayar_dosyasi(), once);
}

TEST_F(ApiTesti, OtomatikDesteklenmezseUyarmazVeYanlisGosterir) {
  EXPECT_EQ(api.ayarlar_kaydet({{"otomatik_baslat", true}})["uyari"], false);
  EXPECT_EQ(cekirdek->ayarlar()["otomatik_baslat"], true);
  Json a = api.ayarlar();
  EXPECT_EQ(a["ok"], true);
  EXPECT_EQ(a["ayarlar"]["otomatik_baslat"], false);
  EXPECT_EQ(a["ayarlar"]["ilce_id"], "9541");
}

TEST_F(ApiTesti, OtomatikGirisMacte) {
  Api m(kabuk, otomatik_baslatma(mac()));
  const auto plist = plist_yolu(mac());
  EXPECT_EQ(m.ayarlar_kaydet({{"otomatik_baslat", true}})["mesaj"], "Kaydedildi.");
  EXPECT_TRUE(std::filesystem::exists(plist));
  EXPECT_EQ(m.ayarlar()["ayarlar"]["otomatik_baslat"], true);

  // A bad district leaves the entry alone.
  EXPECT_EQ(m.ayarlar_kaydet({{"ilce_id", "abc"}, {"otomatik_baslat", false}})["ok"], false);
  EXPECT_TRUE(std::filesystem::exists(plist));

  // Without the field: the entry goes, the stored choice stays, the page sees false.
  EXPECT_EQ(m.ayarlar_kaydet({{"once_dk", 5}})["uyari"], false);
  EXPECT_FALSE(std::filesystem::exists(plist));
  EXPECT_EQ(cekirdek->ayarlar()["otomatik_baslat"], true);
  EXPECT_EQ(cekirdek->ayarlar()["once_dk"], 5);
  EXPECT_EQ(m.ayarlar()["ayarlar"]["otomatik_baslat"], false);
}

TEST_F(ApiTesti, OtomatikYazilamazsaUyariVeAyarlarKaydedilir) {
  Api m(kabuk, otomatik_baslatma(mac()));
  // A file where the LaunchAgents folder should be makes every write fail.
  std::filesystem::create_directories(klasor / "ev" / "Library");
  std::ofstream(klasor / "ev" / "Library" / "LaunchAgents") << "dosya";
  Json cevap = m.ayarlar_kaydet({{"otomatik_baslat", true}, {"once_dk", 9}});
  EXPECT_EQ(cevap["ok"], true);
  EXPECT_EQ(cevap["uyari"], true);
  const std::string mesaj = cevap["mesaj"];
  EXPECT_EQ(mesaj.rfind("Otomatik başlatma ayarlanamadı: ", 0), 0u) << mesaj;
  EXPECT_GT(mesaj.size(), std::string("Otomatik başlatma ayarlanamadı: ").size());
  EXPECT_EQ(cekirdek->ayarlar()["once_dk"], 9);
}

// The start-at-login entry as a fake that records what the bridge asks of it: no file, no
// registry. Each row: whether the system has the entry, whether writing it fails, the page's
// choice; then what the bridge wrote and what it answered.
TEST_F(ApiTesti, OtomatikGirisVerilenKatmandan) {
  struct Durum {
    bool destek;
    bool yazilamaz;
    Json secim;
    std::vector<bool> beklenen_yazilan;
    bool beklenen_uyari;
    bool beklenen_sayfa;  // otomatik_baslat in ayarlar() afterwards
  };
  const Durum durumlar[] = {
      {true, false, true, {true}, false, true},
      {true, false, false, {false}, false, false},
      {true, false, nullptr, {false}, false, false},  // an absent choice removes the entry
      {true, true, true, {true}, true, false},
      {false, false, true, {}, false, false},  // no start at login: nothing is written
  };
  for (const auto& d : durumlar) {
    std::vector<bool> yazilan;
    bool acik = false;
    OtomatikBaslatma sahte{
        [&] { return d.destek; }, [&] { return acik; },
        [&](bool istenen) {
          yazilan.push_back(istenen);
          if (d.yazilamaz) {
            throw std::system_error(std::make_error_code(std::errc::permission_denied));
          }
          acik = istenen;
        }};
    Api m(kabuk, sahte);
    Json veri = Json::object();
    if (!d.secim.is_null()) veri["otomatik_baslat"] = d.secim;
    const Json cevap = m.ayarlar_kaydet(veri);
    const std::string satir =
        veri.dump() + (d.destek ? " destek" : "") + (d.yazilamaz ? " yazilamaz" : "");
    EXPECT_EQ(cevap["ok"], true) << satir;
    EXPECT_EQ(cevap["uyari"], d.beklenen_uyari) << satir;
    EXPECT_EQ(yazilan, d.beklenen_yazilan) << satir;
    EXPECT_EQ(m.baslangic()["otomatik_destek"], d.destek) << satir;
    EXPECT_EQ(m.ayarlar()["ayarlar"]["otomatik_baslat"], d.beklenen_sayfa) << satir;
  }
  // A bridge given no entry at all has no start at login.
  Api bos(kabuk, OtomatikBaslatma{});
  EXPECT_EQ(bos.baslangic()["otomatik_destek"], false);
  EXPECT_EQ(bos.ayarlar_kaydet({{"otomatik_baslat", true}})["uyari"], false);
}

TEST_F(ApiTesti, ProgramKaydet) {
  EXPECT_EQ(api.program_kaydet(Json::parse("[[600, 50], [600, 32], [1500, 10], \"x\"]"), 1, ""),
            (Json{{"ok", true}, {"adimlar", {{600, 30}}}}));
  EXPECT_EQ(cekirdek->ayarlar()["program"], Json::parse("[[600, 30]]"));
  EXPECT_EQ(cekirdek->ayarlar()["program_acik"], true);
  EXPECT_EQ(cekirdek->ayarlar()["program_baslat"], false);
  EXPECT_EQ(api.program_kaydet(Json::parse("[[-1, 5], [1]]"), true, true)["adimlar"],
            Json::array());
  EXPECT_EQ(api.program_kaydet(nullptr, false, false)["adimlar"], Json::array());
  EXPECT_EQ(api.program_kaydet("x", true, true), red(BEKLENMEYEN_HATA));
  EXPECT_EQ(cekirdek->ayarlar()["program_acik"], false);
}

TEST_F(ApiTesti, KomutlarVeKabuk) {
  EXPECT_EQ(api.test(), (Json{{"ok", true}}));
  EXPECT_EQ(api.devam(), (Json{{"ok", true}}));
  EXPECT_EQ(api.otomasyon_ac(), (Json{{"ok", true}}));
  EXPECT_EQ(api.gizle(), (Json{{"ok", true}}));
  EXPECT_EQ(api.cikis(), (Json{{"ok", true}}));
  EXPECT_EQ(kabuk.gizlenen, 1);
  EXPECT_EQ(kabuk.cikilan, 1);
  EXPECT_EQ(kayit(), "");
}

TEST_F(ApiTesti, AdlaCagri) {
  EXPECT_FALSE(api_cagir(api, "yok", Json::array()).has_value());
  EXPECT_FALSE(api_cagir(api, "_guvenli", Json::array()).has_value());
  EXPECT_FALSE(api_cagir(api, "Durum", Json::array()).has_value());
  EXPECT_EQ(api_cagir(api, "gizle", Json::array()), (Json{{"ok", true}}));
  EXPECT_EQ(kabuk.gizlenen, 1);

  cevaplar["/ilceler/539"] = R"([{"id": 1, "ad": "A"}])";
  EXPECT_EQ((*api_cagir(api, "ilceler", Json::array({"539"})))["liste"].size(), 1u);

  // A wrong number of arguments is a failure that the wrapper logs and answers.
  EXPECT_EQ(api_cagir(api, "ilceler", Json::array()), red(BEKLENMEYEN_HATA));
  EXPECT_EQ(api_cagir(api, "gizle", Json::array({1})), red(BEKLENMEYEN_HATA));
  EXPECT_EQ(api_cagir(api, "program_kaydet", Json::array({Json::array(), true})),
            red(BEKLENMEYEN_HATA));
  EXPECT_EQ(api_cagir(api, "durum", Json::object()), red(BEKLENMEYEN_HATA));
  EXPECT_EQ(kabuk.gizlenen, 1);
  const std::string k = kayit();
  EXPECT_NE(k.find("Arayüz hatası (ilceler): 1 argüman bekleniyordu, 0 geldi"), std::string::npos)
      << k;
  EXPECT_NE(k.find("Arayüz hatası (program_kaydet): 3 argüman bekleniyordu, 2 geldi"),
            std::string::npos);
}

TEST_F(ApiTesti, SarmalayiciHerHatayiYakalar) {
  EXPECT_EQ(api._guvenli("deneme", []() -> Json { throw std::runtime_error("patladı"); }),
            red(BEKLENMEYEN_HATA));
  EXPECT_EQ(api._guvenli("deneme", []() -> Json { throw 42; }), red(BEKLENMEYEN_HATA));
  const std::string k = kayit();
  const std::string son{platform::SATIR_SONU};
  EXPECT_NE(k.find("  Arayüz hatası (deneme): patladı" + son), std::string::npos) << k;
  EXPECT_NE(k.find("  Arayüz hatası (deneme): bilinmeyen hata" + son), std::string::npos) << k;
}

// The district's cache file with `kac` days from `ilk` on (the times of every day alike; Güneş
// only with `gunes`), loaded into the store as the network worker would have left it.
void vakit_dosyasi(const test::GeciciKlasor& klasor, Cekirdek& c, Gun ilk, int kac, bool gunes) {
  Json gunler = Json::object();
  for (int i = 0; i < kac; ++i) {
    const Gun g{std::chrono::sys_days{ilk} + std::chrono::days{i}};
    char ad[16];
    std::snprintf(ad, sizeof ad, "%04d-%02u-%02u", static_cast<int>(g.year()),
                  static_cast<unsigned>(g.month()), static_cast<unsigned>(g.day()));
    Json gun = {{"Imsak", "5:48"},
                {"Ogle", "13:20"},
                {"Ikindi", "16:40"},
                {"Aksam", "19:15"},
                {"Yatsi", "20:35"}};
    if (gunes) gun["Gunes"] = i == 3 ? "25:00" : "07:12";  // an odd stored text shows as none
    gunler[ad] = gun;
  }
  klasor.yaz("vakitler_9541.json", Json{{"gunler", gunler}, {"guncelleme", 0}}.dump());
  c.vakitler().yukle("9541");
}

TEST_F(ApiTesti, AylikBugundenItibarenDepodakiGunler) {
  using std::chrono::year;
  // The clock stands at Tuesday 10 March 2026, 12:00; the file holds 9 March to 13 April.
  vakit_dosyasi(klasor, *cekirdek, Gun{year{2026} / 3 / 9}, 36, true);
  const Json c = api.aylik();
  ASSERT_EQ(c["ok"], true) << c;
  EXPECT_EQ(c["konum"], "İstanbul");
  EXPECT_EQ(c["sutunlar"], (Json{{{"kod", "Imsak"}, {"ad", "Sabah"}},
                                 {{"kod", "Gunes"}, {"ad", "Güneş"}},
                                 {{"kod", "Ogle"}, {"ad", "Öğle"}},
                                 {{"kod", "Ikindi"}, {"ad", "İkindi"}},
                                 {{"kod", "Aksam"}, {"ad", "Akşam"}},
                                 {{"kod", "Yatsi"}, {"ad", "Yatsı"}}}));
  ASSERT_EQ(c["gunler"].size(), 31u);
  EXPECT_EQ(c["gun_sayisi"], 31);
  EXPECT_EQ(c["uyari"], nullptr);
  EXPECT_EQ(c["gunler"][0],
            (Json{{"iso", "2026-03-10"},
                  {"tarih", "10 Mart Salı"},
                  {"gun", "10 Mart"},
                  {"hafta_gunu", "Salı"},
                  {"bugun", true},
                  {"cuma", false},
                  {"saatler", {"05:48", "07:12", "13:20", "16:40", "19:15", "20:35"}}}));
  // The third day of the file (12 March) holds "25:00" as Güneş; 13 March is a Friday.
  EXPECT_EQ(c["gunler"][2]["saatler"][1], nullptr);
  EXPECT_EQ(c["gunler"][3]["hafta_gunu"], "Cuma");
  EXPECT_EQ(c["gunler"][3]["cuma"], true);
  EXPECT_EQ(c["gunler"][3]["bugun"], false);
  EXPECT_EQ(c["gunler"][30]["iso"], "2026-04-09");
  EXPECT_EQ(c["gunler"][30]["tarih"], "9 Nisan Perşembe");
  EXPECT_TRUE(tasima->yollar(API_TABANI).empty()) << "the table asks the network for nothing";
  EXPECT_EQ(kayit(), "");
}

TEST_F(ApiTesti, AylikEksikDepoVeIlceYok) {
  using std::chrono::year;
  struct Durum {
    const char* ad;
    Json ilce;       // the district the store holds
    int gun_sayisi;  // days in its file from today on
    Json beklenen;   // the answer without its rows
  };
  const Durum durumlar[] = {
      {"ilçe yok", nullptr, 20, red(AYLIK_ILCE_YOK)},
      {"ilçe boş", "", 20, red(AYLIK_ILCE_YOK)},
      {"gün yok", "9541", 0, red(AYLIK_VAKIT_YOK)},
      {"12 gün",
       "9541",
       12,
       {{"ok", true},
        {"konum", "İstanbul"},
        {"sutunlar",
         {{{"kod", "Imsak"}, {"ad", "Sabah"}},
          {{"kod", "Ogle"}, {"ad", "Öğle"}},
          {{"kod", "Ikindi"}, {"ad", "İkindi"}},
          {{"kod", "Aksam"}, {"ad", "Akşam"}},
          {{"kod", "Yatsi"}, {"ad", "Yatsı"}}}},
        {"gun_sayisi", 12},
        {"uyari",
         "Bilgisayarda 12 günlük vakit var; sonraki günler internete bağlanınca indirilecek."}}},
  };
  for (const auto& d : durumlar) {
    klasor.yaz("vakitler_9541.json", "{}");
    vakit_dosyasi(klasor, *cekirdek, Gun{year{2026} / 3 / 10}, d.gun_sayisi, false);
    cekirdek->vakitler().yukle(d.ilce);
    Json c = api.aylik();
    if (c["ok"] == true) {
      ASSERT_EQ(c["gunler"].size(), static_cast<std::size_t>(d.gun_sayisi)) << d.ad;
      EXPECT_EQ(c["gunler"].back()["iso"], "2026-03-21") << d.ad;
      EXPECT_EQ(c["gunler"][0]["saatler"].size(), 5u) << d.ad;
      c.erase("gunler");
    }
    EXPECT_EQ(c, d.beklenen) << d.ad;
  }
  EXPECT_EQ(kayit(), "");
}

}  // namespace
}  // namespace telvaru
