// The executable's path on macOS, from the dynamic loader with links and relative parts resolved
// (inside an application bundle it lies in Contents/MacOS).
#include "telvaru/platform/program_yeri.hpp"

#include <mach-o/dyld.h>

#include <cstdint>
#include <system_error>
#include <vector>

namespace telvaru::platform {

std::filesystem::path program_yolu() {
  std::uint32_t boyut = 0;
  _NSGetExecutablePath(nullptr, &boyut);  // asks for the size
  std::vector<char> ad(boyut + 1, '\0');
  if (_NSGetExecutablePath(ad.data(), &boyut) != 0) return {};
  std::error_code hata;
  auto yer = std::filesystem::canonical(std::filesystem::path(ad.data()), hata);
  if (hata) return std::filesystem::path(ad.data());
  return yer;
}

}  // namespace telvaru::platform
