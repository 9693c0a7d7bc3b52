// Tests of start at login: the macOS half against a temporary home folder, the Windows half
// against a fake registry layer, and the harmless behaviour on other systems (the XDG half has
// its own file, otomatik_xdg_test.cpp).
#include "telvaru/otomatik/otomatik.hpp"
#include "telvaru/otomatik/plist.hpp"

#include "destek/gecici_klasor.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace telvaru {
namespace {

namespace fs = std::filesystem;

// The Run key in memory; records every write and delete it was asked for.
class SahteKayitDefteri : public KayitDefteri {
 public:
  // A missing value and an unreadable one give the same empty answer, so the caller cannot tell
  // them apart.
  std::optional<std::string> oku(std::string_view ad) override {
    if (okunamaz) return std::nullopt;
    auto yer = degerler.find(std::string{ad});
    if (yer == degerler.end()) return std::nullopt;
    return yer->second;
  }
  // The check for a closed key comes first, so a failed write changes neither the value nor the
  // record. Only the name is recorded, once for each write, and an existing value is replaced.
  void yaz(std::string_view ad, std::string_view deger) override {
    if (acilamaz) throw std::system_error(5, std::system_category(), "Run anahtarı açılamadı");
    yazilanlar.emplace_back(ad);
    degerler[std::string{ad}] = std::string{deger};
  }
  // Removing a name that is not there is no error, but the request is still recorded. A test can
  // therefore prove that nothing was asked for at all.
  void sil(std::string_view ad) override {
    if (acilamaz) throw std::system_error(5, std::system_category(), "Run anahtarı açılamadı");
    silinenler.emplace_back(ad);
    degerler.erase(std::string{ad});
  }

  // Tests put values here directly, which leaves yazilanlar untouched.
  std::map<std::string, std::string> degerler;
  std::vector<std::string> yazilanlar;
  std::vector<std::string> silinenler;
  bool okunamaz = false;  // the value exists but cannot be read (access refused, other type)
  bool acilamaz = false;  // the key cannot be opened for writing
};

// The space in the path makes the quotes in the command matter.
constexpr const char* WIN_PROGRAM = "C:\\Program Files\\Telvaru\\Telvaru.exe";
constexpr const char* MAC_PROGRAM = "/Applications/Telvaru.app/Contents/MacOS/Telvaru";

// Binary mode keeps line ends as they are, so texts compare byte for byte. A file that cannot be
// opened gives an empty text.
std::string dosyayi_oku(const fs::path& yer) {
  std::ifstream f(yer, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Sets a file's modification time two days back, so that a later write shows in it.
void eskit(const fs::path& yer) {
  fs::last_write_time(yer, fs::file_time_type::clock::now() - std::chrono::hours{48});
}

// Makes missing parent folders and replaces old content. The stream is a temporary, so the file is
// closed before the function returns.
void dosyaya_yaz(const fs::path& yer, const std::string& metin) {
  fs::create_directories(yer.parent_path());
  std::ofstream(yer, std::ios::binary) << metin;
}

class Otomatik : public ::testing::Test {
 protected:
  // Each call builds a new value, but all of them share ev and defter, so separate calls in one
  // test see the same files and registry.
  OtomatikOrtam windows() { return {Sistem::windows, ev.yol(), WIN_PROGRAM, &defter, {}}; }
  OtomatikOrtam mac() { return {Sistem::mac, ev.yol(), MAC_PROGRAM, nullptr, {}}; }

  test::GeciciKlasor ev{false};
  SahteKayitDefteri defter;
};

TEST_F(Otomatik, KomutVeYollar) {
  EXPECT_EQ(baslatma_komutu(mac()), (std::vector<std::string>{MAC_PROGRAM, "--gizli"}));
  // The Run key holds one command line, so the program is quoted there, while the agent file keeps
  // the program and its argument as separate entries.
  EXPECT_EQ(win_komutu(windows()), "\"C:\\Program Files\\Telvaru\\Telvaru.exe\" --gizli");
  EXPECT_EQ(plist_yolu(mac()),
            ev.yol() / "Library" / "LaunchAgents" / "com.telvaru.masaustu.plist");
  EXPECT_TRUE(destekleniyor(mac()));
  EXPECT_TRUE(destekleniyor(windows()));
}

TEST_F(Otomatik, AjanDosyasiAnahtarlariAlfabetikYazar) {
  ayarla(mac(), true);
  EXPECT_EQ(dosyayi_oku(plist_yolu(mac())),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "\t<key>Label</key>\n"
            "\t<string>com.telvaru.masaustu</string>\n"
            "\t<key>LimitLoadToSessionType</key>\n"
            "\t<string>Aqua</string>\n"
            "\t<key>ProcessType</key>\n"
            "\t<string>Interactive</string>\n"
            "\t<key>ProgramArguments</key>\n"
            "\t<array>\n"
            "\t\t<string>/Applications/Telvaru.app/Contents/MacOS/Telvaru</string>\n"
            "\t\t<string>--gizli</string>\n"
            "\t</array>\n"
            "\t<key>RunAtLoad</key>\n"
            "\t<true/>\n"
            "</dict>\n"
            "</plist>\n");
  // Reading the file back gives the same content it was made from. The comparisons after esitle
  // further down depend on this.
  EXPECT_EQ(mac_oku(mac()), plist_icerik(mac()));
  EXPECT_FALSE(fs::exists(plist_yolu(mac()).string() + ".tmp"));
}

TEST_F(Otomatik, OzelKarakterliYolKacislanirVeGeriOkunur) {
  OtomatikOrtam o = mac();
  // Holds all five characters that XML escapes, plus a letter outside ASCII, which has to survive
  // as it is.
  o.program = "/Users/ayşe/A & B <C> \"D\" 'E'.app/Contents/MacOS/Telvaru";
  ayarla(o, true);
  std::string metin = dosyayi_oku(plist_yolu(o));
  EXPECT_NE(metin.find("A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;.app"), std::string::npos);
  std::optional<Json> okunan = mac_oku(o);
  ASSERT_TRUE(okunan.has_value());
  EXPECT_EQ((*okunan)["ProgramArguments"][0], o.program);
  // Already up to date: nothing is written.
  eskit(plist_yolu(o));
  // Taken after the file has been aged, so even a write within the same clock tick would show as a
  // jump of two days.
  const auto once = fs::last_write_time(plist_yolu(o));
  esitle(o, true);
  EXPECT_EQ(fs::last_write_time(plist_yolu(o)), once);
}

// Both supported systems, through the same operations.
class IkiSistem : public Otomatik, public ::testing::WithParamInterface<Sistem> {
 protected:
  OtomatikOrtam ortam() { return GetParam() == Sistem::windows ? windows() : mac(); }
  // What the entry starts now, read back from the system's own form.
  std::optional<std::string> kayitli_program() {
    if (GetParam() == Sistem::windows) {
      std::optional<std::string> deger = win_oku(ortam());
      if (!deger) return std::nullopt;
      // Takes the text between the first and last quote. For "C:\a.exe" --gizli the last quote is
      // at index 9, so 8 characters from index 1 give C:\a.exe. This works because the argument
      // after the program has no quotes.
      return deger->substr(1, deger->rfind('"') - 1);
    }
    std::optional<Json> icerik = mac_oku(ortam());
    if (!icerik) return std::nullopt;
    return (*icerik)["ProgramArguments"][0].get<std::string>();
  }
  // A mark that changes whenever the entry is written.
  std::string iz() {
    if (GetParam() == Sistem::windows) return std::to_string(defter.yazilanlar.size());
    // The error code form keeps a missing file from throwing.
    std::error_code e;
    return std::to_string(fs::last_write_time(plist_yolu(ortam()), e).time_since_epoch().count());
  }
  void izi_sifirla() {
    // Windows needs no reset, because its mark counts writes and each one changes it. A file time
    // could stay equal if two writes came close together.
    if (GetParam() == Sistem::mac) eskit(plist_yolu(ortam()));
  }
};

TEST_P(IkiSistem, AyarlaKurarVeKaldirir) {
  OtomatikOrtam o = ortam();
  ayarla(o, false);  // nothing there: not an error
  EXPECT_FALSE(acik_mi(o));
  ayarla(o, true);
  EXPECT_TRUE(acik_mi(o));
  EXPECT_EQ(kayitli_program(), o.program);
  ayarla(o, true);  // overwriting is fine
  EXPECT_TRUE(acik_mi(o));
  ayarla(o, false);
  EXPECT_FALSE(acik_mi(o));
  ayarla(o, false);
  EXPECT_FALSE(acik_mi(o));
}

TEST_P(IkiSistem, EsitleTasinanProgramiIzlerAyniyselYazmaz) {
  OtomatikOrtam o = ortam();
  ayarla(o, true);
  // The order matters: the file is aged first and its mark taken afterwards, otherwise the ageing
  // itself would look like a write.
  izi_sifirla();
  std::string once = iz();
  esitle(o, true);
  EXPECT_EQ(iz(), once) << "an up-to-date entry is not written again";

  o.program = GetParam() == Sistem::windows ? "D:\\Yeni Yer\\Telvaru2.exe"
                                            : "/Users/ali/Uygulamalar/Telvaru.app/Contents/MacOS/T";
  esitle(o, false);
  EXPECT_EQ(iz(), once) << "esitle(false) does nothing";
  // The entry still names the old place, which shows that esitle(false) neither updates nor
  // removes it.
  EXPECT_NE(kayitli_program(), o.program);
  esitle(o, true);
  EXPECT_NE(iz(), once);
  EXPECT_EQ(kayitli_program(), o.program);
}

TEST_P(IkiSistem, EsitleEksikGirdiyiYazar) {
  OtomatikOrtam o = ortam();
  esitle(o, true);
  EXPECT_TRUE(acik_mi(o));
  EXPECT_EQ(kayitli_program(), o.program);
}

INSTANTIATE_TEST_SUITE_P(Otomatik, IkiSistem, ::testing::Values(Sistem::windows, Sistem::mac),
                         [](const auto& bilgi) {
                           // These names become part of the test names, where GoogleTest accepts
                           // only letters, digits and underscores.
                           return bilgi.param == Sistem::windows ? "windows" : "mac";
                         });

TEST_F(Otomatik, WindowsHarfVeTirnakFarkiniYenidenYazar) {
  const std::string dogru = win_komutu(windows());
  // The stored text is compared exactly. Several of these would start the same program, such as
  // the one in lower case or the one with two spaces, but each is rewritten to the single form
  // that win_komutu makes.
  const std::string farkli[] = {
      "\"c:\\program files\\telvaru\\telvaru.exe\" --gizli",
      "C:\\Program Files\\Telvaru\\Telvaru.exe --gizli",
      "'C:\\Program Files\\Telvaru\\Telvaru.exe' --gizli",
      "\"C:\\Program Files\\Telvaru\\Telvaru.exe\"  --gizli",
      "\"C:\\Program Files\\Telvaru\\Telvaru.exe\" --GIZLI",
      "\"C:\\Program Files\\Telvaru\\Telvaru.exe\" \"--gizli\"",
      "\"C:\\Program Files\\Telvaru\\Telvaru.exe\" --gizli ",
      "\"C:\\Program Files\\Telvaru\\Telvaru.exe\"",
      "",
  };
  for (const std::string& eski : farkli) {
    defter.degerler["Telvaru"] = eski;
    // Cleared in every round, so the check below proves exactly one write for this value.
    defter.yazilanlar.clear();
    esitle(windows(), true);
    EXPECT_EQ(defter.degerler["Telvaru"], dogru) << eski;
    EXPECT_EQ(defter.yazilanlar, std::vector<std::string>{"Telvaru"}) << eski;
  }
  // The last round left the right command in place, so another esitle has nothing to write.
  defter.yazilanlar.clear();
  esitle(windows(), true);
  EXPECT_TRUE(defter.yazilanlar.empty());
}

TEST_F(Otomatik, WindowsOkunamayanDegerYokSayilir) {
  // The stored command is already right, so the write below can only come from its being
  // unreadable.
  defter.degerler["Telvaru"] = win_komutu(windows());
  defter.okunamaz = true;
  EXPECT_FALSE(acik_mi(windows()));
  EXPECT_FALSE(win_oku(windows()).has_value());
  esitle(windows(), true);
  EXPECT_EQ(defter.yazilanlar.size(), 1u);

  OtomatikOrtam katmansiz = windows();
  // Without a registry layer, reading says off while writing throws: a question gets a harmless
  // answer, but a change that cannot be made is reported.
  katmansiz.kayit_defteri = nullptr;
  EXPECT_FALSE(acik_mi(katmansiz));
  EXPECT_THROW(ayarla(katmansiz, true), std::system_error);
}

TEST_F(Otomatik, WindowsYazmaHatasiCagiranaUlasir) {
  defter.acilamaz = true;
  EXPECT_THROW(ayarla(windows(), true), std::system_error);
  EXPECT_THROW(ayarla(windows(), false), std::system_error);
  EXPECT_THROW(esitle(windows(), true), std::system_error);
  // esitle(false) returns without touching the registry, so the closed key goes unnoticed.
  // ayarla(false) above does try to delete, and fails.
  EXPECT_NO_THROW(esitle(windows(), false));
}

TEST_F(Otomatik, MacAyarlaLaunchAgentsKlasorunuKurar) {
  EXPECT_FALSE(fs::exists(ev.yol() / "Library"));
  ayarla(mac(), true);
  EXPECT_TRUE(fs::is_directory(ev.yol() / "Library" / "LaunchAgents"));
  EXPECT_TRUE(acik_mi(mac()));
}

TEST_F(Otomatik, MacGecersizAjanDosyasiYokSayilirVeEsitleDegistirir) {
  // Covers an empty file, invalid bytes, a plist of the wrong shape, one cut off in the middle and
  // JSON in place of XML. Each must read as no entry, without an exception, and be replaced by a
  // complete file.
  const std::string kotuler[] = {
      "",
      "bozuk \xff\xfe",
      "<plist><array><string>/x</string></array></plist>",  // valid, but not a dictionary
      "<?xml version=\"1.0\"?><plist><dict><key>Label</key>",
      "{\"ProgramArguments\": [\"/x\", \"--gizli\"]}",
  };
  for (const std::string& kotu : kotuler) {
    dosyaya_yaz(plist_yolu(mac()), kotu);
    EXPECT_FALSE(acik_mi(mac())) << kotu;
    esitle(mac(), true);
    EXPECT_TRUE(acik_mi(mac())) << kotu;
    EXPECT_EQ(mac_oku(mac()), plist_icerik(mac())) << kotu;
  }
}

TEST_F(Otomatik, MacEsitleYalnizcaProgramArgumentsaBakar) {
  Json icerik = plist_icerik(mac());
  // A changed setting outside ProgramArguments survives esitle, because the file counts as up to
  // date while its command matches.
  icerik["RunAtLoad"] = false;
  dosyaya_yaz(plist_yolu(mac()), plist_yaz(icerik));
  esitle(mac(), true);
  EXPECT_EQ((*mac_oku(mac()))["RunAtLoad"], false);

  // The command now lacks --gizli. That causes a rewrite of the whole file, which also brings
  // RunAtLoad back to true.
  icerik["ProgramArguments"] = Json::array({MAC_PROGRAM});
  dosyaya_yaz(plist_yolu(mac()), plist_yaz(icerik));
  esitle(mac(), true);
  EXPECT_EQ(mac_oku(mac()), plist_icerik(mac()));

  dosyaya_yaz(plist_yolu(mac()), plist_yaz(Json{{"Label", "x"}}));
  // A dictionary without any command still counts as switched on, so acik_mi says nothing about
  // what would be started. esitle is what notices the missing command.
  EXPECT_TRUE(acik_mi(mac()));
  esitle(mac(), true);
  EXPECT_EQ(mac_oku(mac()), plist_icerik(mac()));
}

TEST_F(Otomatik, MacEskiGeciciDosyaninUzerineYazilir) {
  fs::path gecici = plist_yolu(mac());
  gecici += ".tmp";
  // Longer than the agent file, so writing over it without truncating would leave a tail of x
  // characters and the content would not match.
  dosyaya_yaz(gecici, std::string(5000, 'x'));
  ayarla(mac(), true);
  EXPECT_FALSE(fs::exists(gecici));
  EXPECT_EQ(mac_oku(mac()), plist_icerik(mac()));
}

TEST_F(Otomatik, MacYazmaHatasiCagiranaUlasirEskiDosyaKalir) {
  // LaunchAgents is a file: the folder cannot be made.
  dosyaya_yaz(ev.yol() / "Library" / "LaunchAgents", "dosya");
  EXPECT_THROW(ayarla(mac(), true), std::system_error);
  EXPECT_FALSE(acik_mi(mac()));
  fs::remove(ev.yol() / "Library" / "LaunchAgents");

  // The agent's place is taken by a folder with something in it: the rename fails and the
  // folder stays as it was.
  fs::create_directories(plist_yolu(mac()) / "icerik");
  EXPECT_THROW(ayarla(mac(), true), std::system_error);
  // Removal fails as well, because the folder is not empty. It must not be deleted with its
  // contents.
  EXPECT_THROW(ayarla(mac(), false), std::system_error);
  EXPECT_TRUE(fs::is_directory(plist_yolu(mac()) / "icerik"));

  OtomatikOrtam evsiz = mac();
  // With no home folder there is no place for the agent file: asking gives false and switching on
  // throws.
  evsiz.ev.clear();
  EXPECT_FALSE(acik_mi(evsiz));
  EXPECT_THROW(ayarla(evsiz, true), std::system_error);
}

TEST_F(Otomatik, DigerSistemdeHerSeyZararsiz) {
  // The registry layer, the agent file and the stored value are all present, so the checks below
  // show that the system kind alone decides. Nothing is read as an entry, written or removed.
  OtomatikOrtam o{Sistem::diger, ev.yol(), MAC_PROGRAM, &defter, {}};
  dosyaya_yaz(plist_yolu(o), plist_yaz(plist_icerik(o)));
  defter.degerler["Telvaru"] = "x";
  EXPECT_FALSE(destekleniyor(o));
  EXPECT_FALSE(acik_mi(o));
  ayarla(o, true);
  ayarla(o, false);
  esitle(o, true);
  EXPECT_TRUE(defter.yazilanlar.empty());
  EXPECT_TRUE(defter.silinenler.empty());
  EXPECT_EQ(defter.degerler["Telvaru"], "x");
  EXPECT_TRUE(fs::exists(plist_yolu(o)));
  EXPECT_FALSE(fs::exists(masaustu_yolu(o)));
}

}  // namespace
}  // namespace telvaru
