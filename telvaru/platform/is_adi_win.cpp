// Thread names on Windows, through SetThreadDescription where the system has it (Windows 10 1607
// and later); older systems keep unnamed threads.
#include "telvaru/platform/is_adi.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>

namespace telvaru {

void is_adi_ver(std::string_view ad) noexcept {
  using Islev = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE cekirdek = ::GetModuleHandleW(L"kernel32.dll");
  if (!cekirdek) return;
  auto islev = reinterpret_cast<Islev>(
      reinterpret_cast<void*>(::GetProcAddress(cekirdek, "SetThreadDescription")));
  if (!islev) return;
  wchar_t genis[64] = {};
  for (std::size_t i = 0; i < ad.size() && i + 1 < 64; ++i) {
    genis[i] = static_cast<unsigned char>(ad[i]);  // thread names are ASCII
  }
  islev(::GetCurrentThread(), genis);
}

}  // namespace telvaru
