// Local wall-clock time: calendar helpers and the conversion through the computer's time zone.
#include "telvaru/temel/zaman.hpp"

#include "telvaru/platform/yerel_saat.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <ctime>

namespace telvaru {

using namespace std::chrono;

// Splits a local moment into date and time of day by flooring to whole days, which keeps the
// remainder non-negative even before 1970. Only epochtan and epocha consult the computer's time
// zone; the other conversions are plain arithmetic on local time.
Gun gunu(Zaman z) { return Gun{floor<days>(z)}; }

namespace {

// Appends a whole number of at least `en_az` digits, zeros in front, with a minus sign before a
// negative one.
void sayi_yaz(std::string& cikti, int sayi, int en_az) {
  char tampon[16];
  auto [son, hata] = std::to_chars(tampon, tampon + sizeof tampon, sayi < 0 ? -sayi : sayi);
  (void)hata;  // an int's digits always fit
  if (sayi < 0) cikti += '-';
  // Year -1 has one digit, so three zeros give "-0001". For 10000 the difference is -1, and the
  // max keeps it from becoming a huge unsigned count.
  cikti.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, en_az - (son - tampon))), '0');
  cikti.append(tampon, son);
}

}  // namespace

std::string gun_metni(Gun g) {
  std::string cikti;
  sayi_yaz(cikti, static_cast<int>(g.year()), 4);
  cikti += '-';
  sayi_yaz(cikti, static_cast<int>(static_cast<unsigned>(g.month())), 2);
  cikti += '-';
  sayi_yaz(cikti, static_cast<int>(static_cast<unsigned>(g.day())), 2);
  return cikti;
}

int gun_dakikasi(Zaman z) {
  auto gun_ici = z - floor<days>(z);
  return static_cast<int>(duration_cast<minutes>(gun_ici).count());
}

hh_mm_ss<milliseconds> gun_saati(Zaman z) { return hh_mm_ss<milliseconds>{z - floor<days>(z)}; }

Zaman zaman_yap(Gun g, int saat, int dakika, int saniye) {
  // The parts are added as durations, so out-of-range values carry over: hour 24 gives the next
  // day's midnight.
  return gun_basi(g) + hours{saat} + minutes{dakika} + seconds{saniye};
}

Zaman gun_basi(Gun g) { return Zaman{local_days{g}.time_since_epoch()}; }

Zaman epochtan(double saniye) {
  // Floor, not truncation, keeps the fraction non-negative: -0.25 becomes second -1 plus 750 ms.
  double tam = std::floor(saniye);
  auto t = static_cast<std::time_t>(tam);
  std::tm parca = platform::yerel_parcalar(t);
  Gun g{year{parca.tm_year + 1900}, month{static_cast<unsigned>(parca.tm_mon + 1)},
        day{static_cast<unsigned>(parca.tm_mday)}};
  // Rounding can give 1000 (a fraction of 0.9996); added as a duration below, it carries into the
  // next second.
  auto ms = static_cast<long long>(std::llround((saniye - tam) * 1000.0));
  return zaman_yap(g, parca.tm_hour, parca.tm_min, parca.tm_sec) + milliseconds{ms};
}

double epocha(Zaman z) {
  Gun g = gunu(z);
  auto s = gun_saati(z);
  std::tm parca{};
  parca.tm_year = static_cast<int>(g.year()) - 1900;
  parca.tm_mon = static_cast<int>(static_cast<unsigned>(g.month())) - 1;
  parca.tm_mday = static_cast<int>(static_cast<unsigned>(g.day()));
  parca.tm_hour = static_cast<int>(s.hours().count());
  parca.tm_min = static_cast<int>(s.minutes().count());
  parca.tm_sec = static_cast<int>(s.seconds().count());
  // A negative value makes mktime work out itself whether daylight saving time applies.
  parca.tm_isdst = -1;
  std::time_t t = std::mktime(&parca);
  // std::tm holds no fraction, so the milliseconds are added back here.
  return static_cast<double>(t) + static_cast<double>(s.subseconds().count()) / 1000.0;
}

Zaman yerel_simdi() {
  auto simdi = system_clock::now();
  double saniye = duration<double>(simdi.time_since_epoch()).count();
  return epochtan(saniye);
}

Gun bugun_tarihi() { return gunu(yerel_simdi()); }

// Negative when b is earlier. Across a clock change this is the wall-clock difference, not the
// time elapsed.
double saniye_farki(Zaman a, Zaman b) { return duration<double>(b - a).count(); }

}  // namespace telvaru
