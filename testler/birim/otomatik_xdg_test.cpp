// Tests of start at login on freedesktop.org desktops: the XDG autostart entry against a
// temporary home folder, its Exec quoting, the entries a user turned off or broke, and the running
// system's own context.
#include "telvaru/otomatik/otomatik.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/ortam_degiskeni.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace telvaru {
namespace {

namespace fs = std::filesystem;

// The expected entries below spell this path out again, so a change here must be made in those
// literals too.
constexpr const char* XDG_PROGRAM = "/opt/telvaru/bin/telvaru";

// Returns an empty string when the file cannot be opened, the same as for an empty file, so tests
// that care check existence separately. Binary mode keeps line ends as they are on disk.
std::string xdg_dosyasini_oku(const fs::path& yer) {
  std::ifstream f(yer, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces any earlier content. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before the next call reads it.
void xdg_dosyasina_yaz(const fs::path& yer, const std::string& metin) {
  fs::create_directories(yer.parent_path());
  std::ofstream(yer, std::ios::binary) << metin;
}

class OtomatikXdg : public ::testing::Test {
 protected:
  // Builds a new environment on each call, always on the same home folder. What one call leaves
  // for the next is therefore only the file on disk.
  OtomatikOrtam xdg(std::string program = XDG_PROGRAM) {
    return {Sistem::xdg, ev.yol(), std::move(program), nullptr, {}};
  }

  test::GeciciKlasor ev{false};
};

TEST_F(OtomatikXdg, XdgGirdisiYazilirOkunurSilinir) {
  const fs::path yer = ev.yol() / ".config" / "autostart" / "telvaru.desktop";
  EXPECT_EQ(masaustu_yolu(xdg()), yer);
  EXPECT_TRUE(destekleniyor(xdg()));
  EXPECT_FALSE(acik_mi(xdg()));
  ayarla(xdg(), false);  // nothing to remove: not an error

  ayarla(xdg(), true);
  // Compares the whole file, so key order and the final line end count as well.
  EXPECT_EQ(xdg_dosyasini_oku(yer),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Telvaru\n"
            "Exec=\"/opt/telvaru/bin/telvaru\" --gizli\n"
            "Terminal=false\n"
            "Hidden=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  // No half-way file may stay beside the entry, where it would clutter the user's autostart
  // folder.
  EXPECT_FALSE(fs::exists(yer.string() + ".tmp"));
  EXPECT_TRUE(acik_mi(xdg()));
  ayarla(xdg(), false);
  EXPECT_FALSE(fs::exists(yer));
  EXPECT_FALSE(acik_mi(xdg()));

  OtomatikOrtam ayarli = xdg();
  // A configured folder takes the place of .config itself: the entry lands in baska/autostart, and
  // the default place, emptied above, stays empty.
  ayarli.xdg_ayar = ev.yol() / "baska";
  ayarla(ayarli, true);
  EXPECT_TRUE(fs::exists(ev.yol() / "baska" / "autostart" / "telvaru.desktop"));
  EXPECT_FALSE(fs::exists(yer));
}

TEST_F(OtomatikXdg, XdgExecYolunuMasaustuGirdisiKurallarinaGoreTirnaklar) {
  struct Durum {
    std::string yol;
    std::string exec;
  };
  // Two layers of escaping add up. Quoting puts a backslash before a quote, dollar, backtick or
  // backslash, then the string value doubles each backslash: a quote ends up behind two, and one
  // backslash becomes four. A percent sign is doubled, and a line break becomes a backslash and
  // the letter n.
  const Durum durumlar[] = {
      {"/usr/bin/telvaru", R"("/usr/bin/telvaru" --gizli)"},
      {"/home/ali veli/bin/telvaru", R"("/home/ali veli/bin/telvaru" --gizli)"},
      {"/home/çağrı/telvaru", R"("/home/çağrı/telvaru" --gizli)"},
      {R"(/opt/a"b$c`d/telvaru)", R"("/opt/a\\"b\\$c\\`d/telvaru" --gizli)"},
      {R"(/opt/ters\bolu/telvaru)", R"("/opt/ters\\\\bolu/telvaru" --gizli)"},
      {"/opt/%100/telvaru", R"("/opt/%%100/telvaru" --gizli)"},
      {"/opt/satir\nsonu/telvaru", R"("/opt/satir\nsonu/telvaru" --gizli)"},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(xdg_exec(xdg(d.yol)), d.exec) << d.yol;
    // Written and read back, the value is the same: esitle finds nothing to change.
    ayarla(xdg(d.yol), true);
    auto grup = xdg_oku(xdg(d.yol));
    ASSERT_TRUE(grup);
    // The value comes back still escaped, as it stands in the file, which lets it be compared
    // directly with the output of xdg_exec.
    EXPECT_EQ(grup->at("Exec"), d.exec);
  }
}

TEST_F(OtomatikXdg, XdgKullanicininKapattigiVeBozukGirdilerKapaliSayilir) {
  const fs::path yer = masaustu_yolu(xdg());
  struct Durum {
    std::string icerik;
    bool acik;
  };
  const std::string exec = "Exec=\"/opt/telvaru/bin/telvaru\" --gizli\n";
  // An entry counts as on unless a key turns it off, even without an Exec line, but it needs the
  // Desktop Entry group. Spaces around the equals sign are accepted. The last case passes its
  // length because the text starts with a zero byte and would otherwise be empty.
  const Durum durumlar[] = {
      {"[Desktop Entry]\nType=Application\n" + exec, true},
      {"# elle yazıldı\n\n[Desktop Entry]\n" + exec + "Hidden = true\n", false},
      {"[Desktop Entry]\n" + exec + "Hidden=false\n", true},
      {"[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n", false},
      // Only the first occurrence of a key, and only the Desktop Entry group, count.
      {"[Desktop Entry]\nHidden=false\nHidden=true\n[Baska]\nHidden=true\n", true},
      {"[Baska]\nHidden=false\n", false},
      {"Exec=telvaru\n", false},
      {"", false},
      {std::string("\0\xff\xfe[", 4), false},
  };
  for (const auto& d : durumlar) {
    xdg_dosyasina_yaz(yer, d.icerik);
    EXPECT_EQ(acik_mi(xdg()), d.acik) << d.icerik;
  }
  fs::remove(yer);
  // The inner folder matters: an empty folder could be deleted by a plain remove, and turning the
  // entry off would then succeed instead of throwing.
  fs::create_directories(yer / "icerik");  // a folder where the file should be
  EXPECT_FALSE(acik_mi(xdg()));
  EXPECT_THROW(ayarla(xdg(), true), std::filesystem::filesystem_error);
  EXPECT_THROW(ayarla(xdg(), false), std::filesystem::filesystem_error);
  EXPECT_TRUE(fs::is_directory(yer));

  OtomatikOrtam evsiz = xdg();
  // Without a home folder, asking gives a plain no, while writing reports an error.
  evsiz.ev.clear();
  EXPECT_FALSE(acik_mi(evsiz));
  EXPECT_THROW(ayarla(evsiz, true), std::system_error);
  EXPECT_THROW(ayarla(xdg(""), true), std::system_error);
}

TEST_F(OtomatikXdg, XdgEsitleYalnizcaExecDegisinceYazar) {
  const fs::path yer = masaustu_yolu(xdg());
  esitle(xdg(), false);
  EXPECT_FALSE(fs::exists(yer));

  // The user's own lines stay while the program has not moved.
  const std::string elle =
      "[Desktop Entry]\nExec=\"/opt/telvaru/bin/telvaru\" --gizli\nName=Benim\n";
  // This entry differs from the generated one in its name and missing keys, so an unchanged file
  // shows that only Exec is compared.
  xdg_dosyasina_yaz(yer, elle);
  esitle(xdg(), true);
  EXPECT_EQ(xdg_dosyasini_oku(yer), elle);

  // Moved: the entry follows it.
  esitle(xdg("/usr/local/bin/telvaru"), true);
  EXPECT_EQ(xdg_oku(xdg())->at("Exec"), "\"/usr/local/bin/telvaru\" --gizli");
  // Once Exec differs the whole file is replaced, and the user's own Name line goes with it.
  EXPECT_EQ(xdg_dosyasini_oku(yer), masaustu_icerik(xdg("/usr/local/bin/telvaru")));

  // Missing or unreadable: written.
  xdg_dosyasina_yaz(yer, "bozuk");
  esitle(xdg(), true);
  EXPECT_EQ(xdg_dosyasini_oku(yer), masaustu_icerik(xdg()));
}

#if !defined(_WIN32) && !defined(__APPLE__)
using test::OrtamDegiskeni;

TEST(OtomatikGercek, BuSistemdeXdgGirdisiTelvaruyuBaslatir) {
  test::GeciciKlasor ev(false);
  // Must come before the first call: the functions without arguments work on the real environment
  // and would otherwise touch the autostart folder of whoever runs the tests.
  OrtamDegiskeni home("HOME", ev.yol().c_str());
  OrtamDegiskeni goreli("XDG_CONFIG_HOME", "goreli/klasor");  // not absolute: ignored
  EXPECT_TRUE(destekleniyor());
  EXPECT_FALSE(acik_mi());
  std::vector<std::string> komut = baslatma_komutu();
  ASSERT_EQ(komut.size(), 2u);
  EXPECT_EQ(komut[1], "--gizli");
  // The program that lives hidden, beside whichever executable runs now.
  EXPECT_EQ(fs::path(komut[0]).filename(), "telvaru");
  // Compares the folders themselves, not their spelling, so a symbolic link in either path does no
  // harm.
  EXPECT_TRUE(fs::equivalent(fs::path(komut[0]).parent_path(),
                             fs::read_symlink("/proc/self/exe").parent_path()));
  EXPECT_EQ(masaustu_yolu(), ev.yol() / ".config" / "autostart" / "telvaru.desktop");
  ayarla(true);
  EXPECT_TRUE(acik_mi());
  // Looks for the path unescaped, which presumes a build folder without characters that Exec
  // escapes, such as a percent sign.
  EXPECT_NE(xdg_dosyasini_oku(masaustu_yolu()).find("Exec=\"" + komut[0] + "\" --gizli\n"),
            std::string::npos);
  ayarla(false);
  EXPECT_FALSE(acik_mi());

  // The variable is read again at each call, so the new absolute value takes effect at once.
  OrtamDegiskeni mutlak("XDG_CONFIG_HOME", (ev.yol() / "ayar").c_str());
  EXPECT_EQ(masaustu_yolu(), ev.yol() / "ayar" / "autostart" / "telvaru.desktop");
}
#endif

}  // namespace
}  // namespace telvaru
