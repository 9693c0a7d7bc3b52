// The executable's folder on Windows, from the module file name of the process.
#include "telvaru/program_yeri.hpp"

#include <windows.h>

#include <vector>

namespace telvaru {

std::filesystem::path program_klasoru() {
  std::vector<wchar_t> ad(MAX_PATH);
  while (true) {
    DWORD uzunluk = GetModuleFileNameW(nullptr, ad.data(), static_cast<DWORD>(ad.size()));
    if (uzunluk == 0) return {};
    if (uzunluk < ad.size())
      return std::filesystem::path(std::wstring(ad.data(), uzunluk)).parent_path();
    if (ad.size() >= 32768) return {};
    ad.resize(ad.size() * 2);
  }
}

}  // namespace telvaru
