// The executable's path on Linux, through the /proc/self/exe link; other POSIX systems without that
// link get an empty path.
#include "telvaru/platform/program_yeri.hpp"

#include <system_error>

namespace telvaru::platform {

std::filesystem::path program_yolu() {
  std::error_code hata;
  auto yer = std::filesystem::read_symlink("/proc/self/exe", hata);
  if (hata) return {};
  return yer;
}

}  // namespace telvaru::platform
