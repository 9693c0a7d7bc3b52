// Sets (or, with a null value, removes) an environment variable for a test's life and puts back
// what was there before.
#pragma once

#include "destek/ortam.hpp"

#include <optional>
#include <string>

namespace telvaru::test {

class OrtamDegiskeni {
 public:
  OrtamDegiskeni(const char* ad, const char* deger) : _ad(ad) {
    _eski = ortam_oku(ad);
    ortam_koy(ad, deger);
  }
  ~OrtamDegiskeni() { ortam_koy(_ad, _eski ? _eski->c_str() : nullptr); }
  OrtamDegiskeni(const OrtamDegiskeni&) = delete;
  OrtamDegiskeni& operator=(const OrtamDegiskeni&) = delete;

 private:
  const char* _ad;
  std::optional<std::string> _eski;
};

}  // namespace telvaru::test
