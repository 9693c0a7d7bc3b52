// The Windows halves against the system itself (under Wine in CI): the start-at-login value under
// the user's Run key, and the real media backend, whose media-session interface Wine lacks and
// whose master volume Wine may refuse to set: every failure becomes the controller's log line.
#include "destek/ses_kontrol_duzeni.hpp"
#include "telvaru/medya/windows.hpp"
#include "telvaru/otomatik/otomatik.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

TEST(RunAnahtari, TurkceYolluGirdiYazilirOkunurSilinir) {
  OtomatikOrtam o = gercek_ortam();
  ASSERT_EQ(o.sistem, Sistem::windows);
  ASSERT_NE(o.kayit_defteri, nullptr);
  o.program = "C:\\Users\\Işıl Ağaoğlu\\AppData\\Local\\Telvaru\\telvaru.exe";
  ayarla(o, true);
  EXPECT_TRUE(acik_mi(o));
  EXPECT_EQ(o.kayit_defteri->oku("Telvaru"), "\"" + o.program + "\" --gizli");
  ayarla(o, false);
  EXPECT_FALSE(acik_mi(o));
  EXPECT_EQ(o.kayit_defteri->oku("Telvaru"), std::nullopt);
}

class GercekWindowsArka : public test::SesKontrolDuzeni {};

TEST_F(GercekWindowsArka, ArayuzYokkenBirPencereCokmedenGecer) {
  auto yeni = std::make_unique<medya::WindowsArka>(medya::windows_katmani_olustur());
  medya::WindowsArka& gercek = *yeni;
  gercek.is_parcacigi_basla();
  if (gercek.HAS_WINRT) {
    EXPECT_NO_THROW(gercek.calanlar(false));
  } else {
    // No media sessions: nothing can be listed, and an empty answer would prove nothing.
    EXPECT_FALSE(gercek.kapsamli());
    EXPECT_THROW(gercek.calanlar(false), medya::MedyaYok);
    EXPECT_EQ(gercek.caliyor_mu(false), std::nullopt);
  }
  kur(std::move(yeni));
  // A whole window in each mode: whatever the device allows, it ends with a log and no crash.
  ses->kurtar();
  ses->ezan_basla(medya::KIS, false, 0);
  ses->zorla(false);
  ses->ezan_bitti(0);
  ses->ezan_basla(medya::DURAKLAT, false, 0);
  ses->ezan_bitti(0);
  // The first line is the controller's about the lowered volume: done, or why not (no default
  // device without a sound server; Wine 8 answers E_NOTIMPL to setting the level).
  ASSERT_FALSE(kayit.empty());
  EXPECT_TRUE(kayit[0] == test::KISILDI || kayit[0].starts_with("Bilgisayar sesi kısılamadı: "))
      << kayit[0];
  EXPECT_EQ(kayitli_ses(), nullptr) << "the window's saved volume is cleared at its end";
}

}  // namespace
}  // namespace telvaru
