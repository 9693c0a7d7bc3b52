// Data folder, JSON file form, atomic writes, device identifier and the Depo store.
#include "telvaru/temel/dosyalar.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/ortam_degiskeni.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace telvaru {
namespace {

namespace fs = std::filesystem;
using test::GeciciKlasor;

// The folder named by the variable is used as it stands, with no "Telvaru" part added, and both
// missing levels are created by asking for it.
TEST(VeriKlasoru, OrtamDegiskeniKlasoruDegistirmedenVerir) {
  GeciciKlasor k;
  test::ortam_koy("TELVARU_VERI", k.yol() / "alt" / "klasor");
  EXPECT_EQ(veri_klasoru(), k.yol() / "alt" / "klasor");
  EXPECT_TRUE(fs::is_directory(k.yol() / "alt" / "klasor"));
  EXPECT_EQ(yol("ayarlar.json"), k.yol() / "alt" / "klasor" / "ayarlar.json");
}

TEST(VeriKlasoru, BosDegiskendeAyarKlasorunaDuser) {
  GeciciKlasor k;
  // An empty value counts as not set, so the lookup goes on to the system's settings folder, where
  // a "Telvaru" folder is used.
  test::ortam_koy("TELVARU_VERI", "");
  // The system's settings folder: XDG_CONFIG_HOME on Linux, APPDATA on Windows; a user folder
  // with Turkish letters, which the ANSI code page of an English Windows cannot hold.
  const fs::path ayar = k.yol() / fs::path(u8"Işıl Ağaoğlu") / "AppData";
  test::OrtamDegiskeni xdg("XDG_CONFIG_HOME", nullptr);
  test::OrtamDegiskeni appdata("APPDATA", nullptr);
  // Both variables get the same folder, so the one expectation below holds on Linux and on
  // Windows.
  test::ortam_koy("XDG_CONFIG_HOME", ayar);
  test::ortam_koy("APPDATA", ayar);
  EXPECT_EQ(veri_klasoru(), ayar / "Telvaru");
  json_yaz("ayarlar.json", Json{{"ilce_adi", "İSTANBUL"}});
  EXPECT_EQ(json_oku("ayarlar.json"), (Json{{"ilce_adi", "İSTANBUL"}}));
  EXPECT_TRUE(fs::is_regular_file(ayar / "Telvaru" / "ayarlar.json"));
}

TEST(VeriKlasoru, SilinenKlasorSonrakiErisimdeYenidenKurulur) {
  GeciciKlasor k;
  json_yaz("a.json", Json{{"x", 1}});
  // Removes the folder behind the program's back. The next write must create it again, so its
  // existence may not be remembered from the first one.
  fs::remove_all(k.yol());
  json_yaz("a.json", Json{{"x", 2}});
  EXPECT_EQ(json_oku("a.json"), (Json{{"x", 2}}));
}

TEST(VeriKlasoru, AsciiDisiHarfliKlasorYazilirVeOkunur) {
  GeciciKlasor k;
  const fs::path klasor = k.yol() / fs::path(u8"Işık Ayşe") / fs::path(u8"Дом");
  test::ortam_koy("TELVARU_VERI", klasor);
  json_yaz("ayarlar.json", Json{{"ilce_adi", "İSTANBUL"}});
  EXPECT_EQ(json_oku("ayarlar.json"), (Json{{"ilce_adi", "İSTANBUL"}}));
  const std::string kimlik = cihaz_kimligi();
  // The second call must find the identifier that the first one saved, which covers both writing
  // and reading back under this path.
  EXPECT_EQ(cihaz_kimligi(), kimlik);
  EXPECT_TRUE(fs::is_regular_file(klasor / "cihaz.json"));
}

TEST(JsonOku, BozukBaytlarVarsayilaniVerir) {
  GeciciKlasor k;
  // Nothing but opening brackets, so the reader has to give up at its depth limit instead of
  // following 100000 levels.
  std::string derin(100000, '[');
  // Each entry must give the caller's default and not throw. The file derin_kapali is balanced,
  // valid JSON, so only the depth limit can turn it down, and siniri_bir_asan tests the first
  // depth past that limit. A byte order mark and a broken UTF-8 sequence are refused too. The
  // explicit length 10 in nul_sonrasi keeps the two zero bytes after the 8 characters of JSON, so
  // data after a complete value also counts as damage.
  struct {
    const char* ad;
    std::string icerik;
  } durumlar[] = {
      {"bos", ""},
      {"yarim", "{\"a\": [1, 2"},
      {"bom", "\xEF\xBB\xBF{\"a\": 1}"},
      {"utf8", "{\"a\": \"\xC3\x28\"}"},
      {"cop", "\x00\x01\x02garbage"},
      {"derin", derin},
      {"derin_kapali", std::string(600, '[') + std::string(600, ']')},
      {"siniri_bir_asan",
       std::string(DOSYA_DERINLIK_SINIRI + 1, '[') + std::string(DOSYA_DERINLIK_SINIRI + 1, ']')},
      {"nul_sonrasi", std::string("{\"a\": 1}\0\0", 10)},
  };
  Json varsayilan{{"varsayilan", true}};
  for (const auto& d : durumlar) {
    k.yaz(d.ad, d.icerik);
    EXPECT_EQ(json_oku(d.ad, varsayilan), varsayilan) << d.ad;
  }
  EXPECT_EQ(json_oku("yok.json", varsayilan), varsayilan);
  // With no default given, a missing file reads as null.
  EXPECT_EQ(json_oku("yok.json"), Json(nullptr));
}

// The reader does not insist on an object; lists and bare numbers come back as they are. Rejecting
// a wrong top level is left to the callers, as Depo and the device identifier do.
TEST(JsonOku, HerJsonTuruOlduguGibiDoner) {
  GeciciKlasor k;
  k.yaz("dizi.json", "[1, \"İ\", null]");
  k.yaz("sayi.json", "42");
  EXPECT_EQ(json_oku("dizi.json"), Json::parse("[1, \"İ\", null]"));
  EXPECT_EQ(json_oku("sayi.json"), Json(42));
  // The deepest file that is read, exactly at the limit.
  const std::string sinirda =
      std::string(DOSYA_DERINLIK_SINIRI, '[') + "1" + std::string(DOSYA_DERINLIK_SINIRI, ']');
  k.yaz("sinirda.json", sinirda);
  EXPECT_EQ(json_oku("sinirda.json"), Json::parse(sinirda));
}

TEST(JsonYaz, PrograminDosyaBiciminiYazar) {
  GeciciKlasor k;
  // Keys deliberately out of alphabetical order, to show that the order of insertion is kept. The
  // empty object and list must stay on one line, and only the quote and the backslash are escaped.
  Json veri = Json::parse(R"({"b": "İSTANBUL", "a": [1, [2, 3]], "bos": {}, "liste": [],
                              "ic": {"x": true}, "kesir": 1.5, "yol": "a\"b\\c"})");
  json_yaz("bicim.json", veri);
  EXPECT_EQ(k.oku("bicim.json"),
            "{\n"
            " \"b\": \"İSTANBUL\",\n"
            " \"a\": [\n"
            "  1,\n"
            "  [\n"
            "   2,\n"
            "   3\n"
            "  ]\n"
            " ],\n"
            " \"bos\": {},\n"
            " \"liste\": [],\n"
            " \"ic\": {\n"
            "  \"x\": true\n"
            " },\n"
            " \"kesir\": 1.5,\n"
            " \"yol\": \"a\\\"b\\\\c\"\n"
            "}");
  // The temporary file must be gone after a successful write, since it is moved onto the target.
  EXPECT_FALSE(fs::exists(k.yol() / "bicim.json.tmp"));
}

TEST(JsonYaz, BasarisizYazmaHataVerirOncekiDosyaKalir) {
  GeciciKlasor k;
  json_yaz("hedef.json", Json{{"eski", true}});
  // The temporary file's place is taken by a folder, so the write cannot even start.
  fs::create_directory(k.yol() / "hedef.json.tmp");
  // A failed write is reported by an exception and leaves the earlier file readable.
  // Depo::guncelle, tested below, does not pass such a failure on.
  EXPECT_THROW(json_yaz("hedef.json", Json{{"yeni", true}}), std::exception);
  EXPECT_EQ(json_oku("hedef.json"), (Json{{"eski", true}}));

  // A target that is a non-empty folder cannot be replaced.
  fs::create_directories(k.yol() / "klasor.json" / "ic");
  EXPECT_THROW(json_yaz("klasor.json", Json{{"x", 1}}), std::exception);
  EXPECT_TRUE(fs::is_directory(k.yol() / "klasor.json"));
}

TEST(CihazKimligi, BirKezSurum4UuidUretirVeSaklar) {
  GeciciKlasor k;
  std::string kimlik = cihaz_kimligi();
  ASSERT_EQ(kimlik.size(), 36u);
  // In the 36-character form, index 14 holds the version digit and index 19 the variant, whose top
  // bits 10 allow only 8, 9, a or b.
  EXPECT_EQ(kimlik[14], '4');
  EXPECT_NE(std::string("89ab").find(kimlik[19]), std::string::npos);
  for (char c : kimlik) EXPECT_TRUE(c == '-' || std::isdigit(c) || (c >= 'a' && c <= 'f'));
  EXPECT_EQ(json_oku("cihaz.json"), (Json{{"cihaz", kimlik}}));
  EXPECT_EQ(cihaz_kimligi(), kimlik);
  EXPECT_NE(yeni_uuid(), yeni_uuid());
}

// A stored identifier in upper case, in braces, with the urn prefix or without hyphens is returned
// as written and not normalised, so the device keeps the same text. Anything else, including a
// damaged file, is replaced by a new identifier that is saved at once.
TEST(CihazKimligi, KayitliUuidBicimleriAynenKalirDigerleriDegisir) {
  struct {
    std::string icerik;
    std::string korunan;  // empty: a new identifier is expected
  } durumlar[] = {
      {R"({"cihaz": "0F8FAD5B-D9CB-469F-A165-70867728950E"})",
       "0F8FAD5B-D9CB-469F-A165-70867728950E"},
      {R"({"cihaz": "{0f8fad5b-d9cb-469f-a165-70867728950e}"})",
       "{0f8fad5b-d9cb-469f-a165-70867728950e}"},
      {R"({"cihaz": "urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e"})",
       "urn:uuid:0f8fad5b-d9cb-469f-a165-70867728950e"},
      {R"({"cihaz": "0f8fad5bd9cb469fa16570867728950e"})", "0f8fad5bd9cb469fa16570867728950e"},
      {R"({"cihaz": "bir-cihaz"})", ""},
      {R"({"cihaz": ""})", ""},
      {R"({"cihaz": 12})", ""},
      {R"({"baska": 1})", ""},
      {R"(null)", ""},
      {R"([1, 2])", ""},
      {R"("metin")", ""},
      {"bozuk{", ""},
  };
  for (const auto& d : durumlar) {
    GeciciKlasor k;
    k.yaz("cihaz.json", d.icerik);
    std::string kimlik = cihaz_kimligi();
    if (d.korunan.empty()) {
      EXPECT_EQ(kimlik.size(), 36u) << d.icerik;
      EXPECT_EQ(json_oku("cihaz.json"), (Json{{"cihaz", kimlik}})) << d.icerik;
    } else {
      EXPECT_EQ(kimlik, d.korunan);
      EXPECT_EQ(k.oku("cihaz.json"), d.icerik) << "a valid identifier is never rewritten";
    }
  }
}

class DepoTest : public ::testing::Test {
 protected:
  GeciciKlasor k;
  // Holds a number, a map, a list and a nested object, so the tests can tell merged values from
  // replaced ones.
  Json varsayilan = Json::parse(R"({"a": 1, "ic": {"x": true, "y": true}, "liste": [1, 2],
                                    "nesne": {"z": 1}})");
};

TEST_F(DepoTest, DosyasizVarsayilanlariTutarVeHicYazmaz) {
  Depo d("depo.json", varsayilan);
  EXPECT_EQ(d.kopya(), varsayilan);
  EXPECT_FALSE(fs::exists(k.yol() / "depo.json"));
}

TEST_F(DepoTest, TekDuzeyBirlestirirVarsayilanSirasiniKorur) {
  k.yaz("depo.json",
        R"({"yeni": "İ", "liste": [], "ic": {"y": false, "w": {"q": 1}}, "nesne": null, "a": 5})");
  Depo d("depo.json", varsayilan);
  // Comparing the text also checks the key order: defaults first, the extra "yeni" last. Only maps
  // are merged, and one level deep: "ic" keeps x from the defaults, takes y from the file and
  // gains w. The empty list and the null replace their defaults.
  EXPECT_EQ(d.kopya().dump(), Json::parse(R"({"a": 5, "ic": {"x": true, "y": false, "w": {"q": 1}},
                                              "liste": [], "nesne": null, "yeni": "İ"})")
                                  .dump());
  EXPECT_EQ(d.get("yok", 7), Json(7));
  EXPECT_EQ(d["yok"], Json(nullptr));
  EXPECT_EQ(d["a"], Json(5));

  d.guncelle({{"a", 6}});
  EXPECT_EQ(json_oku("depo.json").dump(), d.kopya().dump()) << "extra keys are written back";
  EXPECT_NE(k.oku("depo.json").find("\"yeni\": \"İ\""), std::string::npos);
}

TEST_F(DepoTest, NesneOlmayanUstDegerYokSayilir) {
  for (const char* icerik : {"[1, 2]", "\"metin\"", "3", "null", "bozuk"}) {
    k.yaz("depo.json", icerik);
    Depo d("depo.json", varsayilan);
    EXPECT_EQ(d.kopya(), varsayilan) << icerik;
    // The unusable file is overwritten by the first update, which must write the defaults along
    // with the changed key.
    d.guncelle({{"a", 2}});
    EXPECT_EQ(json_oku("depo.json")["ic"], varsayilan["ic"]) << "overwritten with the full record";
  }
}

TEST_F(DepoTest, GuncelleDegerleriButunDegistirirKopyaBagimsizdir) {
  Depo d("depo.json", varsayilan);
  // An update replaces a map whole, unlike the merge on loading: "ic" loses y in memory. A store
  // loaded again from this file would get y back from the defaults.
  d.guncelle({{"ic", {{"x", false}}}, {"b", "yeni"}});
  Json kopya = d.kopya();
  EXPECT_EQ(kopya["ic"], (Json{{"x", false}}));
  // Changing the copy must not reach the store, whose "a" stays 1.
  kopya["a"] = 99;
  EXPECT_EQ(d["a"], Json(1));
  Depo tekrar("depo.json", varsayilan);
  EXPECT_EQ(tekrar["b"], Json("yeni"));
}

TEST_F(DepoTest, BasarisizYazmadaDegerlerBellekteKalirSonraYazilir) {
  Depo d("depo.json", varsayilan);
  fs::create_directory(k.yol() / "depo.json.tmp");
  // The write fails because a folder sits at the temporary name, but the caller sees no error and
  // the new value stays in use.
  EXPECT_NO_THROW(d.guncelle({{"a", 2}}));
  EXPECT_EQ(d["a"], Json(2));
  EXPECT_FALSE(fs::exists(k.yol() / "depo.json"));
  fs::remove(k.yol() / "depo.json.tmp");
  // This update names only "b", yet "a" must reach the disk too: each save writes the full record,
  // so it makes up for the failed one.
  d.guncelle({{"b", 3}});
  EXPECT_EQ(json_oku("depo.json")["a"], Json(2));
}

}  // namespace
}  // namespace telvaru
