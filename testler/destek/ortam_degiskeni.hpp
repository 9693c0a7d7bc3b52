// Sets (or, with a null value, removes) an environment variable for a test's life and puts back
// what was there before.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace telvaru::test {

class OrtamDegiskeni {
 public:
  OrtamDegiskeni(const char* ad, const char* deger) : _ad(ad) {
    if (const char* eski = std::getenv(ad)) _eski = eski;
    if (deger) {
      ::setenv(ad, deger, 1);
    } else {
      ::unsetenv(ad);
    }
  }
  ~OrtamDegiskeni() {
    if (_eski) {
      ::setenv(_ad, _eski->c_str(), 1);
    } else {
      ::unsetenv(_ad);
    }
  }
  OrtamDegiskeni(const OrtamDegiskeni&) = delete;
  OrtamDegiskeni& operator=(const OrtamDegiskeni&) = delete;

 private:
  const char* _ad;
  std::optional<std::string> _eski;
};

}  // namespace telvaru::test
