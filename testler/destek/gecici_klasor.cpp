// Test support: temporary data folder.
#include "destek/gecici_klasor.hpp"

#include "destek/ortam.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace telvaru::test {

// Creates a uniquely named folder under the system's temporary directory and, when asked, points
// TELVARU_VERI at it. The earlier value, and whether there was one, is kept so that the destructor
// can restore or remove the variable before it deletes the folder.
GeciciKlasor::GeciciKlasor(bool veri_klasoru_yap) : _ortam(veri_klasoru_yap) {
  std::random_device r;
  auto taban = std::filesystem::temp_directory_path();
  do {
    _yol = taban / ("telvaru-test-" + std::to_string(r()) + std::to_string(r()));
  } while (std::filesystem::exists(_yol));
  std::filesystem::create_directories(_yol);
  if (_ortam) {
    if (auto onceki = ortam_oku("TELVARU_VERI")) {
      _onceki = *onceki;
      _onceki_vardi = true;
    }
    ortam_koy("TELVARU_VERI", _yol);
  }
}

GeciciKlasor::~GeciciKlasor() {
  if (_ortam) {
    if (_onceki_vardi) {
      ortam_koy("TELVARU_VERI", _onceki.c_str());
    } else {
      ortam_koy("TELVARU_VERI", nullptr);
    }
  }
  std::error_code hata;
  // Owner rights are added first, since a folder without them could not be emptied. The error_code
  // overloads keep a failure from throwing out of the destructor.
  std::filesystem::permissions(_yol, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, hata);
  std::filesystem::remove_all(_yol, hata);
}

void GeciciKlasor::yaz(const std::string& ad, const std::string& icerik) const {
  std::ofstream f(_yol / ad, std::ios::binary);
  f << icerik;
}

std::string GeciciKlasor::oku(const std::string& ad) const {
  std::ifstream f(_yol / ad, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace telvaru::test
