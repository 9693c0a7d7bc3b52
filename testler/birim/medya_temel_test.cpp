// Tests of the media backend interface: the null backend's answers, the factory on this system
// and the default fade.
#include "destek/sahte_arka.hpp"
#include "telvaru/medya/arka_olustur.hpp"
#include "telvaru/medya/temel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace telvaru::test {
namespace {

using medya::Arka;
using medya::MedyaYok;

TEST(BosArka, HerCevabiBosVeyaYapamaz) {
  Arka arka;
  EXPECT_EQ(arka.ad(), "yok");
  EXPECT_FALSE(arka.kapsamli());
  EXPECT_EQ(arka.fade_adim(), 10);
  EXPECT_NO_THROW(arka.is_parcacigi_basla());
  EXPECT_THROW(arka.calanlar(false), MedyaYok);
  EXPECT_THROW(arka.calanlar(true), MedyaYok);
  // MedyaYok is an ordinary error: a handler for any std::exception catches it.
  EXPECT_THROW(arka.calanlar(false), std::exception);
  auto o = oynatici("spotify", "Spotify");
  EXPECT_FALSE(arka.duraklat(o));
  EXPECT_FALSE(arka.oynat(o));
  EXPECT_EQ(arka.caliyor_mu(false), std::nullopt);
  EXPECT_FALSE(arka.herhangi_oynat(true));
  EXPECT_EQ(arka.uygulama_sustur(true), std::nullopt);
  EXPECT_NO_THROW(arka.uygulama_ac(yeni_tutamac()));
  EXPECT_EQ(arka.ses_al(), std::nullopt);
  EXPECT_NO_THROW(arka.ses_ayarla(0.3));
  EXPECT_EQ(arka.ses_al(), std::nullopt);
  EXPECT_NO_THROW(arka.sessiz_ayarla(true));
  EXPECT_FALSE(arka.sessiz_mi());
  EXPECT_EQ(arka.izin_sorunu(), std::nullopt);
}

TEST(ArkaOlustur, BuSisteminArkasi) {
  auto arka = medya::arka_olustur();
  ASSERT_NE(arka, nullptr);
#if defined(_WIN32)
  EXPECT_EQ(arka->ad(), "windows");
#elif !defined(__APPLE__)
  EXPECT_EQ(arka->ad(), "yok");
  EXPECT_THROW(arka->calanlar(false), MedyaYok);
#endif
}

TEST(Oynatici, KopyalarTutamaciPaylasir) {
  auto o = oynatici("chrome", "Google Chrome");
  medya::Oynatici kopya = o;
  EXPECT_EQ(kopya.tutamac, o.tutamac);
  EXPECT_EQ(o.tutamac.use_count(), 2);
  // The same anahtar is the same source, whatever its handle.
  EXPECT_EQ(o, oynatici("chrome", "Chrome"));
  EXPECT_FALSE(o == oynatici("spotify", "Google Chrome"));
}

// A fade on the fake backend with every step recorded; each sleep remembers how many steps had
// been made when it came.
struct Fade {
  SahteArka arka{true, "sahte", 10};
  std::vector<double> uykular;
  std::vector<std::size_t> uyku_aninda_adim;

  Fade() { arka.adimlari_kaydet(true); }

  std::vector<double> calistir(double bas, double son, double sure) {
    arka.kademeli(bas, son, sure, [this](double s) {
      uykular.push_back(s);
      uyku_aninda_adim.push_back(arka.say("ses_ayarla"));
    });
    std::vector<double> adimlar;
    for (const auto& c : arka.cagrilar("ses_ayarla")) adimlar.push_back(c.arg.get<double>());
    return adimlar;
  }
};

TEST(VarsayilanFade, OtuzAdimUcSaniyede) {
  Fade f;
  auto adimlar = f.calistir(0.6, 0.0, 3.0);
  ASSERT_EQ(adimlar.size(), 30u);
  EXPECT_NEAR(adimlar.front(), 0.58, 1e-12);
  EXPECT_EQ(adimlar.back(), 0.0);
  for (std::size_t i = 0; i < adimlar.size(); ++i) {
    EXPECT_NEAR(adimlar[i], 0.6 - 0.02 * static_cast<double>(i + 1), 1e-12) << i;
  }
  ASSERT_EQ(f.uykular.size(), 30u);
  for (std::size_t i = 0; i < f.uykular.size(); ++i) {
    EXPECT_NEAR(f.uykular[i], 0.1, 1e-12);
    EXPECT_EQ(f.uyku_aninda_adim[i], i + 1) << "every step is followed by its sleep";
  }
}

TEST(VarsayilanFade, SonAdimTamHedef) {
  // 0.1 + (0.3 - 0.1) in floating point is not 0.3; the last step still is.
  Fade f;
  auto adimlar = f.calistir(0.1, 0.3, 1.0);
  ASSERT_EQ(adimlar.size(), 10u);
  EXPECT_EQ(adimlar.back(), 0.3);
}

struct FadeDurumu {
  const char* ad;
  double bas, son, sure;
  std::vector<double> adimlar;
  std::vector<double> uykular;
};

class FadeSiniri : public ::testing::TestWithParam<FadeDurumu> {};

TEST_P(FadeSiniri, Adimlar) {
  const auto& d = GetParam();
  Fade f;
  auto adimlar = f.calistir(d.bas, d.son, d.sure);
  ASSERT_EQ(adimlar.size(), d.adimlar.size());
  for (std::size_t i = 0; i < adimlar.size(); ++i) EXPECT_NEAR(adimlar[i], d.adimlar[i], 1e-12);
  ASSERT_EQ(f.uykular.size(), d.uykular.size());
  for (std::size_t i = 0; i < f.uykular.size(); ++i) EXPECT_NEAR(f.uykular[i], d.uykular[i], 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    VarsayilanFade, FadeSiniri,
    ::testing::Values(
        FadeDurumu{"sifir_sure", 0.6, 0.2, 0.0, {0.2}, {}},
        FadeDurumu{"eksi_sure", 0.6, 0.2, -2.0, {0.2}, {}},
        FadeDurumu{"kisa_sure_tek_adim", 0.0, 0.5, 0.05, {0.5}, {0.05}},
        FadeDurumu{"iki_adim", 0.2, 0.6, 0.2, {0.4, 0.6}, {0.1, 0.1}},
        // Values outside 0..1 are clamped step by step.
        FadeDurumu{"ustten_kirpma", 1.4, 0.6, 0.4, {1.0, 1.0, 0.8, 0.6}, {0.1, 0.1, 0.1, 0.1}},
        FadeDurumu{"alttan_kirpma", 0.2, -0.2, 0.4, {0.1, 0.0, 0.0, 0.0}, {0.1, 0.1, 0.1, 0.1}},
        FadeDurumu{"sifir_sure_kirpma", 0.5, 2.0, 0.0, {1.0}, {}}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST(VarsayilanFade, SacmaSureSayiyiTasirmaz) {
  // A hand-edited fade of any length must not overflow the step count.
  medya::Arka bos;
  std::size_t uyku = 0;
  bos.kademeli(0.5, 0.0, std::numeric_limits<double>::infinity(), [&](double) { ++uyku; });
  EXPECT_EQ(uyku, 1000000u);
  uyku = 0;
  bos.kademeli(0.5, 0.0, std::nan(""), [&](double) { ++uyku; });
  EXPECT_EQ(uyku, 0u);
}

}  // namespace
}  // namespace telvaru::test
