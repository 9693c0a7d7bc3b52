// The resource folder of the running program, found once from the executable's folder.
#include "telvaru/platform/program_yeri.hpp"

#include <system_error>

#ifndef TELVARU_KAYNAK_KLASORU
#define TELVARU_KAYNAK_KLASORU ""
#endif

namespace telvaru::platform {

namespace {

bool arayuz_var(const std::filesystem::path& klasor) {
  std::error_code hata;
  return !klasor.empty() && std::filesystem::is_directory(klasor / "arayuz", hata);
}

}  // namespace

std::filesystem::path kaynak_klasoru() {
  static const std::filesystem::path klasor = [] {
    const auto program = program_klasoru();
    // Beside the executable (a build folder, a portable copy), then the install prefix's share
    // folder (bin/telvaru -> share/telvaru), then an application bundle's resources
    // (Contents/MacOS/Telvaru -> Contents/Resources), then the source tree the program was built
    // from.
    for (const auto& aday :
         {program, program.parent_path() / "share" / "telvaru", program.parent_path() / "Resources",
          std::filesystem::path(TELVARU_KAYNAK_KLASORU)}) {
      if (arayuz_var(aday)) return aday;
    }
    return program;
  }();
  return klasor;
}

std::filesystem::path kaynak_yolu(std::initializer_list<std::string_view> parcalar) {
  auto yol = kaynak_klasoru();
  for (auto p : parcalar) yol /= std::filesystem::path(std::u8string(p.begin(), p.end()));
  return yol;
}

}  // namespace telvaru::platform
