// The executable's folder on macOS, from the dynamic loader (inside an application bundle this is
// Contents/MacOS).
#include "telvaru/program_yeri.hpp"

#include <mach-o/dyld.h>

#include <cstdint>
#include <system_error>
#include <vector>

namespace telvaru {

std::filesystem::path program_klasoru() {
  std::uint32_t boyut = 0;
  _NSGetExecutablePath(nullptr, &boyut);
  std::vector<char> ad(boyut + 1, '\0');
  if (_NSGetExecutablePath(ad.data(), &boyut) != 0) return {};
  std::error_code hata;
  auto yer = std::filesystem::canonical(std::filesystem::path(ad.data()), hata);
  if (hata) yer = std::filesystem::path(ad.data());
  return yer.parent_path();
}

}  // namespace telvaru
