// ICU's default locale, set through ICU itself.
#include "destek/icu_yereli.hpp"

#include <unicode/locid.h>

#include <stdexcept>

namespace telvaru::test {

std::string icu_yereli_koy(const std::string& ad) {
  std::string onceki = icu::Locale::getDefault().getName();
  UErrorCode hata = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(ad.c_str()), hata);
  if (U_FAILURE(hata)) throw std::runtime_error("ICU yereli değiştirilemedi: " + ad);
  return onceki;
}

}  // namespace telvaru::test
