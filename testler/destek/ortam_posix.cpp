// The environment through setenv and unsetenv.
#include "destek/ortam.hpp"

#include <cstdlib>

namespace telvaru::test {

std::optional<std::string> ortam_oku(const char* ad) {
  const char* deger = std::getenv(ad);
  if (!deger) return std::nullopt;
  return deger;
}

void ortam_koy(const char* ad, const char* deger) {
  if (deger) {
    ::setenv(ad, deger, 1);
  } else {
    ::unsetenv(ad);
  }
}

}  // namespace telvaru::test
