// The astronomy behind the built-in times: the sun's declination and the equation of time once per
// day at 0h UT, the hour angles of the method's altitudes around the local noon, and the second and
// minute adjustments.
#include "telvaru/vakit/vakit_hesabi.hpp"

#include <algorithm>
#include <cmath>

namespace telvaru {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RAD = PI / 180.0;

double derece_kalani(double x, double mod) {
  double k = std::fmod(x, mod);
  return k < 0 ? k + mod : k;
}

// Julian day at 0h UT of a date.
double julyen_gunu(Gun tarih) {
  int y = static_cast<int>(tarih.year());
  int m = static_cast<int>(static_cast<unsigned>(tarih.month()));
  int d = static_cast<int>(static_cast<unsigned>(tarih.day()));
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  int a = y / 100;
  int b = 2 - a + a / 4;
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5;
}

struct GunesKonumu {
  double egim;     // declination, radians
  double denklem;  // equation of time, hours
};

GunesKonumu gunes_konumu(double jd) {
  const double d = jd - 2451545.0;
  const double g = derece_kalani(357.529 + 0.98560028 * d, 360.0);
  const double q = derece_kalani(280.459 + 0.98564736 * d, 360.0);
  const double l =
      derece_kalani(q + 1.915 * std::sin(g * RAD) + 0.020 * std::sin(2 * g * RAD), 360.0);
  const double e = 23.439 - 0.00000036 * d;
  const double sag_yukselis = derece_kalani(
      std::atan2(std::cos(e * RAD) * std::sin(l * RAD), std::cos(l * RAD)) / RAD / 15.0, 24.0);
  const double denklem = derece_kalani(q / 15.0 - sag_yukselis + 12.0, 24.0) - 12.0;
  return {std::asin(std::sin(e * RAD) * std::sin(l * RAD)), denklem};
}

// Hours between the noon and the moment the sun stands at `yukseklik` degrees.
double saat_acisi(double yukseklik, double enlem, double egim) {
  const double pay = std::sin(yukseklik * RAD) - std::sin(egim) * std::sin(enlem * RAD);
  const double payda = std::cos(egim) * std::cos(enlem * RAD);
  const double oran = std::clamp(pay / payda, -1.0, 1.0);
  return std::acos(oran) / RAD / 15.0;
}

}  // namespace

GunVakitleri vakit_hesapla(Gun tarih, double enlem, double boylam) {
  const GunesKonumu gunes = gunes_konumu(julyen_gunu(tarih));
  const double ogle = 12.0 + TURKIYE_SAAT_FARKI - boylam / 15.0 - gunes.denklem;
  const double ikindi_yuksekligi =
      std::atan(1.0 / (IKINDI_GOLGE + std::tan(std::abs(enlem * RAD - gunes.egim)))) / RAD;
  const std::array<double, 6> saatler{
      ogle - saat_acisi(-IMSAK_ACISI, enlem, gunes.egim),
      ogle - saat_acisi(-GUNES_ACISI, enlem, gunes.egim),
      ogle,
      ogle + saat_acisi(ikindi_yuksekligi, enlem, gunes.egim),
      ogle + saat_acisi(-GUNES_ACISI, enlem, gunes.egim),
      ogle + saat_acisi(-YATSI_ACISI, enlem, gunes.egim),
  };
  GunVakitleri sonuc{};
  for (std::size_t i = 0; i < saatler.size(); ++i) {
    const double dakika =
        std::floor(saatler[i] * 60.0 + SANIYE_DUZELTMELERI[i] / 60.0 + TEMKINLER[i] + 0.5);
    sonuc[i] = static_cast<int>(derece_kalani(dakika, 1440.0));
  }
  return sonuc;
}

}  // namespace telvaru
