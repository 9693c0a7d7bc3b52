// Fuzz target of the page-address rule: any address is answered, and an allowed file address
// always decodes to a path inside the folder, with no ".." and no NUL or backslash in it.
#include "telvaru/masaustu/ekran/sayfa_adresi.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void denetle(std::string_view adres, std::string_view klasor, telvaru::HarfDuyarliligi harf) {
  const bool sayfa = telvaru::sayfa_adresi_izinli(adres, klasor, harf);
  const bool kopru = telvaru::kopru_gondereni_izinli(adres, klasor, harf);
  if (kopru && !sayfa) __builtin_trap();
  if (!kopru) return;
  const auto yol = telvaru::adresin_yolu(adres);
  if (!yol) __builtin_trap();
  if (yol->find('\0') != std::string::npos || yol->find('\\') != std::string::npos) {
    __builtin_trap();
  }
  const std::string ara = "/" + *yol + "/";
  if (ara.find("/../") != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  const std::string_view adres(reinterpret_cast<const char*>(veri), boy);
  denetle(adres, "/opt/telvaru/arayuz", telvaru::HarfDuyarliligi::DUYARLI);
  denetle(adres, "C:/Users/Ali/Telvaru/arayuz", telvaru::HarfDuyarliligi::DUYARSIZ);
  return 0;
}
