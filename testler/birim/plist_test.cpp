// Tests of the XML property-list writer and reader: escaping, key order, round trips, and
// refusal of everything that is not a valid property list.
#include "telvaru/otomatik/plist.hpp"

#include <gtest/gtest.h>

#include <random>
#include <system_error>

namespace telvaru {
namespace {

// Keys are inserted as b, Z, a, Bos and must come out in byte order, where capitals precede small
// letters: Bos, Z, a, b. The comparison covers the full text, so it also fixes the header, one tab
// per nesting level, the self-closing form of an empty dictionary and the final newline.
TEST(Plist, YaziciAnahtarlariSiralarVeKacisYapar) {
  Json d = Json::object();
  d["b"] = "a & b < c > d \" e ' f";
  d["Z"] = true;
  d["a"] = Json::array({"x", 7, false});
  d["Bos"] = Json::object();
  EXPECT_EQ(plist_yaz(d),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>Bos</key>\n"
            "\t<dict/>\n"
            "\t<key>Z</key>\n"
            "\t<true/>\n"
            "\t<key>a</key>\n"
            "\t<array>\n"
            "\t\t<string>x</string>\n"
            "\t\t<integer>7</integer>\n"
            "\t\t<false/>\n"
            "\t</array>\n"
            "\t<key>b</key>\n"
            "\t<string>a &amp; b &lt; c &gt; d &quot; e &apos; f</string>\n"
            "</dict>\n"
            "</plist>\n");
}

TEST(Plist, XmlKacisBesKarakteriYazar) {
  EXPECT_EQ(xml_kacis("&<>\"'x"), "&amp;&lt;&gt;&quot;&apos;x");
  // Text that already looks escaped is escaped again, so a value must pass through xml_kacis
  // exactly once.
  EXPECT_EQ(xml_kacis("&amp;"), "&amp;amp;");
}

class GidisDonus : public ::testing::TestWithParam<Json> {};

TEST_P(GidisDonus, OkunanYazilanaEsittir) {
  // The value is compared after reading, not the text, so this holds for whatever layout the
  // writer chooses as long as the reader inverts it.
  std::optional<Json> geri = plist_oku(plist_yaz(GetParam()));
  ASSERT_TRUE(geri.has_value());
  EXPECT_EQ(*geri, GetParam());
}

// The two large integers are the signed and unsigned 64-bit maxima, so the reader has to go beyond
// the signed range. 0.1 and -2.5e300 come back equal only if reals are written with enough digits.
// An XML reader turns a raw carriage return into a line feed, so the string with "\r\n" and "\r"
// survives only if the writer encodes them. The "]]>" string checks that markup inside text stays
// text.
INSTANTIATE_TEST_SUITE_P(
    Plist, GidisDonus,
    ::testing::Values(
        Json::object(), Json::array(), Json(""), Json(true), Json(false), Json(-42),
        Json(9223372036854775807LL), Json(18446744073709551615ULL), Json(0.1), Json(-2.5e300),
        Json("/Users/ayşe/Uygulamalar/Telvaru & <Co> \"yeni\" 'sürüm'.app/Contents/MacOS/Telvaru"),
        Json("satır\r\nsonları\rve\tsekme\n"), Json("]]> <![CDATA[ x ]]>"), Json("😀 ğüşiöçİ"),
        Json{{"ProgramArguments", Json::array({"/a b/c", "--gizli"})},
             {"İç", Json{{"derin", Json::array({Json::object(), Json::array({1, 2})})}}}}));

TEST(Plist, YaziciXmlinTasiyamadiginiReddeder) {
  // XML 1.0 cannot hold the control characters 1 and 2, in values or in keys. "\xff\xfe" is not
  // UTF-8 and "\xC0\x80" is an overlong form of zero. Property lists have no element for null, at
  // the top or inside an array. The writer must throw instead of producing a file that its reader
  // would refuse.
  for (const Json& kotu : {Json("bir\x01iki"), Json("\xff\xfe"), Json("\xC0\x80"), Json(nullptr),
                           Json::array({nullptr}), Json{{"a\x02", 1}}}) {
    // The failure message dumps with the replace handler, because the default strict one throws on
    // invalid UTF-8 itself.
    EXPECT_THROW(plist_yaz(kotu), std::system_error)
        << kotu.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

TEST(Plist, OkuyucuGecerliBicimleriKabulEder) {
  struct Durum {
    const char* ad;
    std::string metin;
    Json beklenen;
  };
  const std::string bas = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // Line ends are normalised, so "1\r\n2" reads as "1\n2", and a byte order mark is skipped.
  // Comments may stand before, inside and after the root. Character references work in decimal and
  // hex: &#65; is A, &#x42; is B, and &#x1F600; becomes the four bytes F0 9F 98 80. CDATA joins
  // the text around it. Integers may have spaces around them or be hexadecimal, 0x1F being 31.
  // Dates and data come back as strings, data with its white space removed.
  const Durum durumlar[] = {
      {"yalin", "<plist><string>x</string></plist>", Json("x")},
      {"bom_ve_crlf",
       "\xEF\xBB\xBF" + bas +
           "<plist version='1.0'>\r\n<dict>\r\n<key>a</key><string>1\r\n2</string>"
           "</dict>\r\n</plist>\r\n",
       Json{{"a", "1\n2"}}},
      {"yorumlar",
       bas + "<!-- baş --><!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">"
             "<!-- a --><dict><!-- b --><key>k</key><!-- c --><true/></dict></plist><!-- son -->\n",
       Json{{"k", true}}},
      {"varliklar", "<plist><string>&#65;&#x42;&#x1F600;&amp;&lt;&gt;&quot;&apos;</string></plist>",
       Json("AB\xF0\x9F\x98\x80&<>\"'")},
      {"cdata", "<plist><string>a<![CDATA[<&>]]>b</string></plist>", Json("a<&>b")},
      {"bos_ogeler",
       "<plist><array><string/><string></string><true></true><false/><dict/><array/></array>"
       "</plist>",
       Json::array({"", "", true, false, Json::object(), Json::array()})},
      {"sayilar",
       "<plist><array><integer> -12 </integer><integer>0x1F</integer><real>2.5</real>"
       "<real>-1e3</real></array></plist>",
       Json::array({-12, 31, 2.5, -1000.0})},
      {"tarih_ve_veri",
       "<plist><array><date>2024-01-02T03:04:05Z</date><data>\n  AAEC\n  Aw==\n</data></array>"
       "</plist>",
       Json::array({"2024-01-02T03:04:05Z", "AAECAw=="})},
      {"kapanista_bosluk", "<plist ><true/></plist >", Json(true)},
  };
  for (const Durum& d : durumlar) {
    std::optional<Json> sonuc = plist_oku(d.metin);
    // The row's name is the only clue to which input failed, since the loop shares one test.
    ASSERT_TRUE(sonuc.has_value()) << d.ad;
    EXPECT_EQ(*sonuc, d.beklenen) << d.ad;
  }
}

TEST(Plist, OkuyucuGecersizIcinYokVerir) {
  // A hundred nested arrays are well formed, so this input is refused for its depth alone.
  std::string derin = "<plist>";
  for (int i = 0; i < 100; ++i) derin += "<array>";
  for (int i = 0; i < 100; ++i) derin += "</array>";
  derin += "</plist>";

  // Several rows sit just past a limit: 18446744073709551616 is one above the unsigned maximum,
  // -9223372036854775809 one below the signed minimum, &#x110000; one past the last code point,
  // and 1e999 overflows a double. &#xD800; is a surrogate and no character of its own. "\xC3\x28"
  // lacks its continuation byte, and "\xC0\xAF" is an overlong slash. A repeated key is refused
  // instead of letting one value win.
  const std::pair<const char*, std::string> durumlar[] = {
      {"bos", ""},
      {"cop", "bu bir plist değil"},
      {"json", "{\"Label\": \"x\"}"},
      {"kok_yok", "<dict/>"},
      {"bos_kok", "<plist/>"},
      {"deger_yok", "<plist></plist>"},
      {"iki_deger", "<plist><true/><false/></plist>"},
      {"yarim", "<plist><dict><key>a</key><string>b</string>"},
      {"kapanmamis_metin", "<plist><string>abc</plist>"},
      {"yanlis_kapanis", "<plist><dict></array></plist>"},
      {"anahtarsiz_deger", "<plist><dict><string>b</string></dict></plist>"},
      {"degersiz_anahtar", "<plist><dict><key>a</key></dict></plist>"},
      {"yinelenen_anahtar", "<plist><dict><key>a</key><true/><key>a</key><false/></dict></plist>"},
      {"sozlukte_metin", "<plist><dict>x<key>a</key><true/></dict></plist>"},
      {"dizide_metin", "<plist><array><true/>x</array></plist>"},
      {"bilinmeyen_oge", "<plist><foo/></plist>"},
      {"anahtar_disarida", "<plist><key>a</key></plist>"},
      {"bilinmeyen_varlik", "<plist><string>&nbsp;</string></plist>"},
      {"yarim_varlik", "<plist><string>a & b</string></plist>"},
      {"sifir_karakter", "<plist><string>&#0;</string></plist>"},
      {"vekil_karakter", "<plist><string>&#xD800;</string></plist>"},
      {"cok_buyuk_karakter", "<plist><string>&#x110000;</string></plist>"},
      {"denetim_karakteri", "<plist><string>a\x01</string></plist>"},
      {"gecersiz_utf8", "<plist><string>\xC3\x28</string></plist>"},
      {"fazla_uzun_utf8", "<plist><string>\xC0\xAF</string></plist>"},
      {"ic_altkume", "<!DOCTYPE plist [<!ENTITY x \"y\">]><plist><string>&x;</string></plist>"},
      {"sondaki_cop", "<plist><true/></plist>fazla"},
      {"ikinci_kok", "<plist><true/></plist><plist><true/></plist>"},
      {"tasan_tamsayi", "<plist><integer>18446744073709551616</integer></plist>"},
      {"tasan_eksi", "<plist><integer>-9223372036854775809</integer></plist>"},
      {"tamsayi_degil", "<plist><integer>12a</integer></plist>"},
      {"bos_tamsayi", "<plist><integer/></plist>"},
      {"gercel_degil", "<plist><real>abc</real></plist>"},
      {"sonsuz", "<plist><real>1e999</real></plist>"},
      {"icerikli_true", "<plist><true>x</true></plist>"},
      {"tirnaksiz_nitelik", "<plist version=1.0><true/></plist>"},
      {"bitmemis_yorum", "<plist><!-- <true/></plist>"},
      {"cdata_sonu", "<plist><string>a]]>b</string></plist>"},
      {"derin", derin},
  };
  for (const auto& [ad, metin] : durumlar) {
    EXPECT_FALSE(plist_oku(metin).has_value()) << ad;
  }
}

TEST(Plist, AltmisDortKatDerinlikKabulEdilir) {
  // Together with the refusal at 100 levels, this places the reader's limit somewhere from 64 to
  // 99 nested arrays.
  std::string metin = "<plist>";
  for (int i = 0; i < 64; ++i) metin += "<array>";
  for (int i = 0; i < 64; ++i) metin += "</array>";
  metin += "</plist>";
  EXPECT_TRUE(plist_oku(metin).has_value());
}

TEST(Plist, BozulmusDosyalarCokertmez) {
  // Bounded random damage to a real agent file: every answer is either absent or a value that
  // writes and reads back unchanged.
  const std::string asil =
      plist_yaz(Json{{"Label", "com.telvaru.masaustu"},
                     {"ProgramArguments", Json::array({"/A & <B>/Telvaru", "--gizli"})},
                     {"RunAtLoad", true},
                     {"Sayilar", Json::array({1, -2, 2.5})}});
  // The set contains a zero byte, so its length comes from sizeof less the terminator; strlen
  // would stop early and lose the last two bytes.
  const char parcalar[] = "<>/&;!-[]\"'=x#\0\xff\xc3";
  // The seed is fixed and the standard defines this generator's sequence, so a failing round comes
  // back on the next run.
  std::mt19937 rastgele(20240601);
  int gecerli = 0;
  for (int tur = 0; tur < 3000; ++tur) {
    std::string metin = asil;
    int degisiklik = 1 + static_cast<int>(rastgele() % 4);
    // Cuts and deletions can leave the text empty, and the remainder by size() below would then
    // divide by zero.
    for (int i = 0; i < degisiklik && !metin.empty(); ++i) {
      std::size_t yer = rastgele() % metin.size();
      switch (rastgele() % 4) {
        case 0:
          metin[yer] = parcalar[rastgele() % (sizeof parcalar - 1)];
          break;
        case 1:
          // The count may reach past the end; erase then removes only what is left.
          metin.erase(yer, 1 + rastgele() % 8);
          break;
        case 2:
          metin.insert(yer, 1, parcalar[rastgele() % (sizeof parcalar - 1)]);
          break;
        default:
          metin.resize(yer);
      }
    }
    std::optional<Json> sonuc = plist_oku(metin);
    if (!sonuc) continue;
    ++gecerli;
    // Anything the reader accepts must also be writable: an exception from plist_yaz here fails
    // the test.
    std::optional<Json> yeniden = plist_oku(plist_yaz(*sonuc));
    ASSERT_TRUE(yeniden.has_value()) << metin;
    // Dictionaries compare without regard to key order.
    EXPECT_EQ(nlohmann::json::parse(yeniden->dump()), nlohmann::json::parse(sonuc->dump()))
        << metin;
  }
  // At least one damaged text must have been refused, otherwise the reader would be accepting
  // everything.
  EXPECT_LT(gecerli, 3000);
}

}  // namespace
}  // namespace telvaru
