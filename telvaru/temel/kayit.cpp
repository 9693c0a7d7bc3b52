// The activity log: the line's form, the rotation and the append.
#include "telvaru/temel/kayit.hpp"

#include "telvaru/platform/sistem.hpp"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace telvaru {

namespace fs = std::filesystem;

std::string kayit_satiri(Zaman an, std::string_view mesaj) {
  Gun g = gunu(an);
  auto s = gun_saati(an);
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%02u.%02u %02d:%02d:%02d  ", static_cast<unsigned>(g.day()),
                static_cast<unsigned>(g.month()), static_cast<int>(s.hours().count()),
                static_cast<int>(s.minutes().count()), static_cast<int>(s.seconds().count()));
  std::string satir{tampon};
  satir += mesaj;
  return satir;
}

Kayit::Kayit(const fs::path& klasor)
    : _dosya(klasor / std::string{KAYIT_DOSYASI}),
      _eski(klasor / (std::string{KAYIT_DOSYASI} + ".1")) {}

void Kayit::yaz(std::string_view mesaj) noexcept {
  try {
    std::string satir = kayit_satiri(yerel_simdi(), mesaj);
    satir += platform::SATIR_SONU;
    std::lock_guard kilit(_kilit);
    std::error_code hata;
    if (fs::file_size(_dosya, hata) > KAYIT_SINIRI && !hata) {
      fs::rename(_dosya, _eski,
                 hata);  // replaces an earlier old log; a failure is retried next line
    }
    std::ofstream f(_dosya, std::ios::binary | std::ios::app);
    f.write(satir.data(), static_cast<std::streamsize>(satir.size()));
  } catch (...) {
    // The log never fails its caller: a line that cannot be written is lost.
  }
}

}  // namespace telvaru
