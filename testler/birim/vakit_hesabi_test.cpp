// The times calculation: the method's published test vectors to the minute, the order and spacing
// of the times over a whole year across Turkey's corners.
#include "telvaru/vakit/vakit_hesabi.hpp"

#include "telvaru/temel/metin.hpp"

#include <gtest/gtest.h>

#include <string>

namespace telvaru {
namespace {

using namespace std::chrono;

std::string yazili(const GunVakitleri& v) {
  std::string s;
  for (int d : v) s += (s.empty() ? "" : " ") + dakika_saat(d);
  return s;
}

struct Ornek {
  const char* yer;
  Gun tarih;
  double enlem;
  double boylam;
  const char* beklenen;  // Imsak Güneş Öğle İkindi Akşam Yatsı
};

class VakitHesabiOrnek : public testing::TestWithParam<Ornek> {};

TEST_P(VakitHesabiOrnek, DakikasiDakikasinaTutar) {
  const Ornek& o = GetParam();
  EXPECT_EQ(yazili(vakit_hesapla(o.tarih, o.enlem, o.boylam)), o.beklenen) << o.yer;
}

INSTANTIATE_TEST_SUITE_P(Vektorler, VakitHesabiOrnek,
                         testing::Values(Ornek{"İstanbul", year{2025} / 11 / 6, 41.017, 28.971,
                                               "06:07 07:34 12:53 15:36 18:02 19:23"},
                                         Ornek{"Ankara", year{2019} / 1 / 1, 39.94, 32.84,
                                               "06:33 08:03 12:57 15:20 17:40 19:05"}));

// Every day of a year, at Turkey's northern, southern, western and eastern edges: the six times
// come in the day's order with plausible gaps, and the noon moves with the longitude.
TEST(VakitHesabi, YilBoyuncaSiraVeAraliklarMakul) {
  struct Yer {
    double enlem, boylam;
  };
  const Yer yerler[] = {{42.1, 35.1}, {35.9, 36.0}, {40.1, 26.0}, {39.9, 44.8}, {41.0, 29.0}};
  const sys_days ilk{year{2026} / 1 / 1};
  for (const Yer& y : yerler) {
    for (int i = 0; i < 365; ++i) {
      const Gun g{ilk + days{i}};
      const GunVakitleri v = vakit_hesapla(g, y.enlem, y.boylam);
      for (std::size_t k = 1; k < v.size(); ++k) {
        ASSERT_LT(v[k - 1], v[k]) << y.enlem << "," << y.boylam << " gün " << i << " " << yazili(v);
      }
      // Imsak to sunrise: 1 to 2.5 hours; the noon within an hour of 12:00 local mean time + 3 h.
      EXPECT_GE(v[1] - v[0], 60);
      EXPECT_LE(v[1] - v[0], 150);
      const double ortalama_ogle = (12.0 + 3.0 - y.boylam / 15.0) * 60.0;
      EXPECT_NEAR(v[2], ortalama_ogle + 5, 20);
    }
  }
}

}  // namespace
}  // namespace telvaru
