// Where the shipped bundle of root certificates lies: beside the executable, in the macOS bundle's
// Resources, or in the source tree of a build.
#include "telvaru/vakit/ag_tasima.hpp"

#include "telvaru/platform/program_yeri.hpp"

#include <string>
#include <system_error>
#include <vector>

#ifndef TELVARU_KAYNAK_KLASORU
#define TELVARU_KAYNAK_KLASORU ""
#endif

namespace telvaru {

namespace fs = std::filesystem;

fs::path kok_sertifika_dosyasi() {
  const fs::path ad = fs::path("kaynaklar") / "kok_sertifikalar.pem";
  std::vector<fs::path> adaylar;
  fs::path program = platform::program_klasoru();
  if (!program.empty()) {
    adaylar.push_back(program / ad);
    adaylar.push_back(program.parent_path() / "Resources" / ad);
  }
  std::string kaynak = TELVARU_KAYNAK_KLASORU;
  if (!kaynak.empty()) adaylar.push_back(fs::path(kaynak) / ad);
  for (const auto& aday : adaylar) {
    std::error_code hata;
    if (fs::is_regular_file(aday, hata)) return aday;
  }
  return {};
}

}  // namespace telvaru
