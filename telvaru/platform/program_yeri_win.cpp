// The executable's path on Windows, from the module file name of the process.
#include "telvaru/platform/program_yeri.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace telvaru::platform {

std::filesystem::path program_yolu() {
  std::wstring ad(MAX_PATH, L'\0');
  for (;;) {
    DWORD uzunluk = ::GetModuleFileNameW(nullptr, ad.data(), static_cast<DWORD>(ad.size()));
    if (uzunluk == 0) return {};
    if (uzunluk < ad.size()) return std::filesystem::path(ad.substr(0, uzunluk));
    if (ad.size() >= 32768) return {};
    ad.resize(ad.size() * 2);
  }
}

}  // namespace telvaru::platform
