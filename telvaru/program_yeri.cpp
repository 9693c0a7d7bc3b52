// The executable's folder on Linux (through /proc); other systems without a file of their own
// (program_yeri_win.cpp, program_yeri_mac.cpp) get an empty path.
#include "telvaru/program_yeri.hpp"

#if !defined(_WIN32) && !defined(__APPLE__)

#include <system_error>

namespace telvaru {

std::filesystem::path program_klasoru() {
#if defined(__linux__)
  std::error_code hata;
  auto yer = std::filesystem::read_symlink("/proc/self/exe", hata);
  if (!hata) return yer.parent_path();
#endif
  return {};
}

}  // namespace telvaru

#endif
