// telvaru-konsol end to end: the real executable with a temporary data folder (TELVARU_VERI) and a
// local times service (TELVARU_API), talked to line by line over its standard input and output.
// It takes the program's fixed single-instance port, so CTest runs this test alone.
#include "telvaru/kopru/konsol.hpp"
#include "destek/gecici_klasor.hpp"
#include "destek/konsol_sureci.hpp"
#include "destek/yerel_sunucu.hpp"
#include "telvaru/kopru/arayuz_api.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/metin.hpp"
#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/vakit_hesabi.hpp"
#include "telvaru/vakit/yerel_kaynak.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace telvaru {
namespace {

using namespace std::chrono_literals;
using test::KonsolSureci;

std::optional<std::string> servis_cevabi(const test::HttpIstegi& i) {
  if (i.yol == "/api/v1/iller") {
    return test::http_yaniti(
        200,
        R"([{"id": 34, "ad": "İSTANBUL"}, {"ad": "KİMLİKSİZ"}, 7, {"id": "6", "ad": "ANKARA"}])");
  }
  if (i.yol == "/api/v1/ilceler/539") {
    return test::http_yaniti(200, R"([{"id": 9541, "ad": "ESENYURT"}])");
  }
  return test::http_yaniti(404, R"({"hata": "Bulunamadı", "kod": "yok"})");
}

class KonsolTesti : public testing::Test {
 protected:
  std::unique_ptr<KonsolSureci> baslat() {
    return std::make_unique<KonsolSureci>(
        program, std::vector<std::string>{},
        std::map<std::string, std::string>{{"TELVARU_VERI", klasor.yol().string()},
                                           {"TELVARU_API", servis.adres() + "/api/v1"},
                                           // Saving the settings writes or removes the start-at-
                                           // login entry: never the user's own.
                                           {"XDG_CONFIG_HOME", (klasor.yol() / "xdg").string()}});
  }

  // Sends one line and reads its one answer as JSON (a failure when none came in 10 seconds).
  static Json sor(KonsolSureci& k, const std::string& satir) {
    auto cevap = k.sor(satir);
    if (!cevap) {
      ADD_FAILURE() << "cevap gelmedi: " << satir.substr(0, 80);
      return nullptr;
    }
    Json j = Json::parse(*cevap, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << *cevap;
    return j;
  }

  std::string kayit() const { return klasor.oku("kayit.txt"); }

  bool kayitta_bekle(const std::string& metin, std::chrono::seconds sure) const {
    const auto son = std::chrono::steady_clock::now() + sure;
    while (std::chrono::steady_clock::now() < son) {
      if (kayit().find(metin) != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // Ends the console with ["cikis"] and checks that it ended cleanly.
  void cik(KonsolSureci& k) {
    EXPECT_EQ(sor(k, R"(["cikis"])"), (Json{{"ok", true}}));
    EXPECT_EQ(k.bitisi_bekle(20s), 0);
  }

  test::GeciciKlasor klasor{false};
  test::YerelSunucu servis{servis_cevabi};
  const std::string program = TELVARU_KONSOL;
};

Json red(std::string_view mesaj) { return Json{{"ok", false}, {"mesaj", mesaj}}; }

// What process `pid` has mapped (its /proc maps), or nothing where the system has no such file.
std::optional<std::string> haritasi(long pid) {
  std::ifstream giris("/proc/" + std::to_string(pid) + "/maps");
  if (!giris) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(giris), std::istreambuf_iterator<char>());
}

TEST_F(KonsolTesti, Oturum) {
  auto k = baslat();

  Json b = sor(*k, R"(["baslangic"])");
  EXPECT_EQ(b["ok"], true);
  const std::string cihaz = b.value("cihaz", "");
  ASSERT_EQ(cihaz.size(), 8u);
  for (char h : cihaz) EXPECT_FALSE(h >= 'a' && h <= 'z') << cihaz;

  Json d = sor(*k, R"(["durum"])");
  EXPECT_TRUE(d.contains("saat") && d.contains("ezan")) << d;

  EXPECT_EQ(sor(*k, R"(["ilceler", "abc"])"), red(ILCE_LISTESI_ALINAMADI));
  EXPECT_EQ(kayit().find("Arayüz hatası"), std::string::npos) << kayit();
  EXPECT_EQ(sor(*k, R"(["ilceler", null])"), red(BEKLENMEYEN_HATA));
  EXPECT_NE(kayit().find("Arayüz hatası (ilceler): "), std::string::npos) << kayit();

  EXPECT_EQ(sor(*k, R"(["iller"])"),
            (Json{{"ok", true},
                  {"liste",
                   {{{"id", "34"}, {"ad", "İSTANBUL"}, {"gorunen", "İstanbul"}},
                    {{"id", "6"}, {"ad", "ANKARA"}, {"gorunen", "Ankara"}}}}}));
  // The network transport was loaded for the service.
  if (auto harita = haritasi(k->pid())) {
    EXPECT_NE(harita->find("/telvaru-ag.so"), std::string::npos);
  }
  EXPECT_EQ(sor(*k, R"(["ilceler", 539])")["liste"][0]["gorunen"], "Esenyurt");

  EXPECT_EQ(sor(*k, R"(["ayarlar_kaydet", {"ilce_id": "abc"}])"), red("Lütfen il ve ilçe seçin."));
  EXPECT_EQ(sor(*k, R"(["ayarlar_kaydet", {"ilce_id": "9206", "once_dk": 5}])"),
            (Json{{"ok", true}, {"mesaj", "Kaydedildi, vakitler indiriliyor…"}, {"uyari", false}}));
  EXPECT_EQ(sor(*k, R"(["ayarlar_kaydet", {"ilce_id": "9206"}])"),
            (Json{{"ok", true}, {"mesaj", "Kaydedildi."}, {"uyari", false}}));
  Json a = sor(*k, R"(["ayarlar"])");
  EXPECT_EQ(a["ayarlar"]["once_dk"], 5);
  EXPECT_EQ(a["ayarlar"]["otomatik_baslat"], false);

  EXPECT_EQ(sor(*k, R"(["program_kaydet", [[480, 40], [480, 60]], true, false])"),
            (Json{{"ok", true}, {"adimlar", {{480, 60}}}}));
  EXPECT_EQ(sor(*k, R"(["gizle"])"), (Json{{"ok", true}}));
  EXPECT_EQ(sor(*k, R"(["otomasyon_ac"])"), (Json{{"ok", true}}));

  // Answers are compact UTF-8 with the Turkish letters written as themselves.
  auto ham = k->sor(R"(["ayarlar_kaydet", {"ilce_id": ""}])");
  ASSERT_TRUE(ham.has_value());
  EXPECT_EQ(*ham, R"({"ok":false,"mesaj":"Lütfen il ve ilçe seçin."})");

  cik(*k);
  EXPECT_NE(kayit().find("Telvaru kapandı."), std::string::npos) << kayit();
}

// Without TELVARU_API the console uses the built-in times source: the place lists and the chosen
// district's times of today come without any network, within seconds.
TEST_F(KonsolTesti, YerlesikKaynaklaAgsizVakitler) {
  KonsolSureci k(program, {},
                 {{"TELVARU_VERI", klasor.yol().string()},
                  {"TELVARU_API", ""},
                  {"http_proxy", "http://127.0.0.1:1"},
                  {"https_proxy", "http://127.0.0.1:1"}});
  const Json iller = sor(k, R"(["iller"])");
  ASSERT_EQ(iller["ok"], true) << iller;
  ASSERT_EQ(iller["liste"].size(), 81u);
  EXPECT_EQ(iller["liste"][39], (Json{{"id", "539"}, {"ad", "İSTANBUL"}, {"gorunen", "İstanbul"}}));
  const Json ilceler = sor(k, R"(["ilceler", "539"])");
  ASSERT_EQ(ilceler["liste"].size(), 39u) << ilceler;
  bool fatih = false;
  for (const Json& i : ilceler["liste"])
    fatih = fatih || (i["id"] == "9541" && i["gorunen"] == "Fatih");
  EXPECT_TRUE(fatih) << ilceler;

  ASSERT_EQ(sor(k, R"(["ayarlar_kaydet", {"sehir_id": "500", "ilce_id": "50001"}])")["ok"], true);
  const YerIlce& ilce = *yer_verisi().ilce(50001);
  const auto son = std::chrono::steady_clock::now() + 15s;
  Json satirlar;
  while (std::chrono::steady_clock::now() < son) {
    satirlar = sor(k, R"(["durum"])")["vakitler"];
    if (satirlar.is_array() && !satirlar.empty() && satirlar[0]["saat"].is_string()) break;
    std::this_thread::sleep_for(200ms);
  }
  ASSERT_TRUE(satirlar.is_array() && satirlar.size() == 5 && satirlar[0]["saat"].is_string())
      << satirlar << "\n"
      << kayit();
  // Today's times as the calculation gives them (tomorrow's too, should midnight pass meanwhile).
  auto beklenen = [&](Gun g) {
    const GunVakitleri v = vakit_hesapla(g, ilce.enlem, ilce.boylam);
    return std::vector<std::string>{dakika_saat(v[0]), dakika_saat(v[2]), dakika_saat(v[3]),
                                    dakika_saat(v[4]), dakika_saat(v[5])};
  };
  std::vector<std::string> gelen;
  for (const Json& s : satirlar) gelen.push_back(s["saat"].get<std::string>());
  const Gun bugun = gunu(yerel_simdi());
  const Gun yarin{std::chrono::sys_days{bugun} + std::chrono::days{1}};
  EXPECT_TRUE(gelen == beklenen(bugun) || gelen == beklenen(yarin)) << satirlar;
  EXPECT_NE(kayit().find("Vakitler güncellendi (31 günlük veri)."), std::string::npos) << kayit();
  // Nor was the network transport (libcurl and its TLS libraries) ever loaded.
  if (auto harita = haritasi(k.pid())) {
    EXPECT_EQ(harita->find("/telvaru-ag.so"), std::string::npos);
    EXPECT_EQ(harita->find("libcurl"), std::string::npos);
  }
  cik(k);
}

// With the built-in times source the very first status of a fresh data folder has the day's
// times and no warning about missing times: for the default district, for the district of a
// settings file written before the start, and right after a district is chosen.
struct IlkDurum {
  const char* ad;
  std::optional<int> dosyadaki_ilce;  // the district in ayarlar.json before the start
  std::optional<int> secilen_ilce;    // chosen with ayarlar_kaydet before the first status
  int beklenen_ilce;
};

void PrintTo(const IlkDurum& d, std::ostream* os) { *os << d.ad; }

class KonsolIlkDurumTesti : public KonsolTesti, public testing::WithParamInterface<IlkDurum> {};

TEST_P(KonsolIlkDurumTesti, IlkDurumdaVakitlerVar) {
  const IlkDurum& d = GetParam();
  auto il = [](int ilce) { return std::to_string(ilce / 100); };
  if (d.dosyadaki_ilce) {
    klasor.yaz("ayarlar.json", Json{{"sehir_id", il(*d.dosyadaki_ilce)},
                                    {"ilce_id", std::to_string(*d.dosyadaki_ilce)}}
                                   .dump());
  }
  KonsolSureci k(program, {},
                 {{"TELVARU_VERI", klasor.yol().string()},
                  {"TELVARU_API", ""},
                  {"http_proxy", "http://127.0.0.1:1"},
                  {"https_proxy", "http://127.0.0.1:1"}});
  if (d.secilen_ilce) {
    const Json kayit_cevabi = sor(k, Json::array({"ayarlar_kaydet",
                                                  {{"sehir_id", il(*d.secilen_ilce)},
                                                   {"ilce_id", std::to_string(*d.secilen_ilce)}}})
                                         .dump());
    ASSERT_EQ(kayit_cevabi["ok"], true) << kayit_cevabi;
  }
  const Json durum = sor(k, R"(["durum"])");
  const Json& satirlar = durum["vakitler"];
  ASSERT_TRUE(satirlar.is_array() && satirlar.size() == 5) << durum << "\n" << kayit();
  std::vector<std::string> gelen;
  for (const Json& s : satirlar) gelen.push_back(s.value("saat", "?"));
  const YerIlce& ilce = *yer_verisi().ilce(d.beklenen_ilce);
  auto beklenen = [&](Gun g) {
    const GunVakitleri v = vakit_hesapla(g, ilce.enlem, ilce.boylam);
    return std::vector<std::string>{dakika_saat(v[0]), dakika_saat(v[2]), dakika_saat(v[3]),
                                    dakika_saat(v[4]), dakika_saat(v[5])};
  };
  // Today's times (yesterday's, should midnight have passed since the status was made).
  const Gun bugun = gunu(yerel_simdi());
  const Gun dun{std::chrono::sys_days{bugun} - std::chrono::days{1}};
  EXPECT_TRUE(gelen == beklenen(bugun) || gelen == beklenen(dun)) << durum;
  for (const Json& u : durum["uyarilar"]) EXPECT_NE(u.value("tur", ""), "vakit") << durum;
  cik(k);
}

INSTANTIATE_TEST_SUITE_P(Durumlar, KonsolIlkDurumTesti,
                         testing::Values(IlkDurum{"TazeKlasor", std::nullopt, std::nullopt, 9541},
                                         IlkDurum{"AyarDosyasindakiIlce", 50001, std::nullopt,
                                                  50001},
                                         IlkDurum{"IlceSecilince", std::nullopt, 50001, 50001}),
                         [](const auto& bilgi) { return std::string{bilgi.param.ad}; });

TEST_F(KonsolTesti, TestPenceresiAcilirVeOnBesSaniyedeBiter) {
  auto k = baslat();
  EXPECT_EQ(sor(*k, R"(["test"])"), (Json{{"ok", true}}));
  ASSERT_TRUE(kayitta_bekle("Test ezanı: ", 10s)) << kayit();
  Json ezan = sor(*k, R"(["durum"])")["ezan"];
  ASSERT_TRUE(ezan.is_object()) << ezan;
  EXPECT_EQ(ezan["test"], true);

  EXPECT_TRUE(kayitta_bekle("Test ezanı bitti.", 30s)) << kayit();
  EXPECT_TRUE(sor(*k, R"(["durum"])")["ezan"].is_null());
  cik(*k);
}

enum class Bitis { CIKIS, GIRDI_SONU, KESME, SONLANDIRMA };

class KonsolBitisTesti : public KonsolTesti, public testing::WithParamInterface<Bitis> {};

TEST_P(KonsolBitisTesti, TemizlikYapipSifirlaBiter) {
  auto k = baslat();
  // A pause window in force, which the clean-up must end.
  EXPECT_EQ(sor(*k, R"(["test"])"), (Json{{"ok", true}}));
  ASSERT_TRUE(kayitta_bekle("Test ezanı: ", 10s)) << kayit();

  switch (GetParam()) {
    case Bitis::CIKIS:
      EXPECT_EQ(sor(*k, R"(["cikis"])"), (Json{{"ok", true}}));
      break;
    case Bitis::GIRDI_SONU:
      k->girdiyi_kapat();
      break;
    case Bitis::KESME:
      k->sinyal(SIGINT);
      break;
    case Bitis::SONLANDIRMA:
      k->sinyal(SIGTERM);
      break;
  }
  EXPECT_EQ(k->bitisi_bekle(20s), 0);
  EXPECT_NE(kayit().find("Telvaru kapandı."), std::string::npos) << kayit();
  // The port is free again: the next copy starts and answers.
  auto sonraki = baslat();
  EXPECT_EQ(sor(*sonraki, R"(["gizle"])"), (Json{{"ok", true}}));
  cik(*sonraki);
}

INSTANTIATE_TEST_SUITE_P(Yollar, KonsolBitisTesti,
                         testing::Values(Bitis::CIKIS, Bitis::GIRDI_SONU, Bitis::KESME,
                                         Bitis::SONLANDIRMA));

#if !defined(_WIN32) && !defined(__APPLE__)
TEST_F(KonsolTesti, OtomatikBaslatmaXdgGirdisiniYazarVeSiler) {
  auto k = baslat();
  EXPECT_EQ(sor(*k, R"(["baslangic"])")["otomatik_destek"], true);
  const std::string girdi = "xdg/autostart/telvaru.desktop";
  EXPECT_EQ(sor(*k, R"(["ayarlar_kaydet", {"ilce_id": "9206", "otomatik_baslat": true}])")["ok"],
            true);
  // The entry starts the program that lives hidden, `telvaru` beside the console (or in bin/ below
  // it in a build folder), not the console itself.
  const std::filesystem::path klasoru = std::filesystem::path(program).parent_path();
  const std::string telvaru = std::filesystem::is_regular_file(klasoru / "bin" / "telvaru")
                                  ? (klasoru / "bin" / "telvaru").string()
                                  : (klasoru / "telvaru").string();
  EXPECT_NE(klasor.oku(girdi).find("\nExec=\"" + telvaru + "\" --gizli\n"), std::string::npos)
      << klasor.oku(girdi);
  EXPECT_EQ(sor(*k, R"(["ayarlar"])")["ayarlar"]["otomatik_baslat"], true);

  EXPECT_EQ(sor(*k, R"(["ayarlar_kaydet", {"ilce_id": "9206", "otomatik_baslat": false}])")["ok"],
            true);
  EXPECT_FALSE(std::filesystem::exists(klasor / girdi));
  EXPECT_EQ(sor(*k, R"(["ayarlar"])")["ayarlar"]["otomatik_baslat"], false);
  cik(*k);
}
#endif

TEST_F(KonsolTesti, IkinciKopyaBirleBiter) {
  auto ilk = baslat();
  EXPECT_EQ(sor(*ilk, R"(["gizle"])"), (Json{{"ok", true}}));  // the first holds the lock now
  auto ikinci = baslat();
  EXPECT_EQ(ikinci->bitisi_bekle(20s), 1);
  EXPECT_NE(ikinci->hata_ciktisi().find("Telvaru zaten çalışıyor"), std::string::npos)
      << ikinci->hata_ciktisi();
  EXPECT_EQ(ikinci->satir_oku(100ms), std::nullopt);
  cik(*ilk);
}

TEST_F(KonsolTesti, CopGirdiyeHerSatiraBirCevap) {
  auto k = baslat();
  EXPECT_EQ(sor(*k, R"(["ayarlar_kaydet", {"once_dk": 3}])")["ok"], true);
  const std::string once = klasor.oku("ayarlar.json");
  std::vector<std::string> satirlar = {
      "",
      "   ",
      "durum",
      "{\"islem\": \"durum\"}",
      "[]",
      "[42]",
      "[\"bilinmeyen\"]",
      "[\"_guvenli\", \"x\"]",
      "[\"durum\", 1, 2]",
      "[\"ilceler\"]",
      "[\"ilceler\", {\"a\": [1]}]",
      "[\"ilceler\", \"539\", \"fazla\"]",
      "[\"ayarlar_kaydet\"]",
      "[\"ayarlar_kaydet\", \"metin\"]",
      "[\"ayarlar_kaydet\", [1, 2]]",
      "[\"ayarlar_kaydet\", {\"once_dk\": [[[]]], \"vakitler\": \"x\", \"mod\": 5}]",
      "[\"ayarlar_kaydet\", {\"ilce_id\": {\"a\": 1}}]",
      "[\"ayarlar_kaydet\", {\"sehir_adi\": \"\\u0000\\ud800\"}]",
      "[\"program_kaydet\", \"x\", true, true]",
      "[\"program_kaydet\", [[1e308, -1e308], [null, {}]], {}]",
      "[\"test\", null]",
      "[\"cikis\", 1]",
      "[\"durum\"",
      "[\"d\xc3\x28\"]",
      "\xff\xfe\xfd",
      std::string(SATIR_SINIRI + 10, 'a'),
      "[\"durum\", " + std::string(200000, '[') + std::string(200000, ']') + "]",
      std::string(500000, '{'),
  };
  std::mt19937 rastgele(20260310);
  for (int i = 0; i < 40; ++i) {
    std::string s(1 + rastgele() % 300, '\0');
    for (char& h : s) {
      do {
        h = static_cast<char>(rastgele() % 256);
      } while (h == '\n');
    }
    satirlar.push_back(s);
  }

  for (const auto& satir : satirlar) {
    Json cevap = sor(*k, satir);
    ASSERT_TRUE(cevap.is_object()) << satir.substr(0, 80);
    EXPECT_EQ(cevap["ok"], false) << satir.substr(0, 80) << " -> " << cevap;
    EXPECT_TRUE(cevap["mesaj"].is_string());
  }
  EXPECT_EQ(sor(*k, std::string(SATIR_SINIRI + 10, 'a')), red(KONSOL_COK_UZUN));

  // No line got a second answer.
  EXPECT_EQ(k->satir_oku(300ms), std::nullopt);
  // Still serving, the settings file still valid.
  EXPECT_TRUE(sor(*k, R"(["durum"])").contains("saat"));
  Json ayarlar = Json::parse(klasor.oku("ayarlar.json"), nullptr, false);
  ASSERT_TRUE(ayarlar.is_object()) << klasor.oku("ayarlar.json");
  EXPECT_EQ(ayarlar["once_dk"], 3);
  EXPECT_EQ(klasor.oku("ayarlar.json"), once);
  cik(*k);
}

}  // namespace
}  // namespace telvaru
