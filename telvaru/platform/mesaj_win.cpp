// The early message box on Windows: MessageBoxW without an owner, an information icon and OK.
#include "telvaru/ortak/kodlama.hpp"
#include "telvaru/platform/mesaj.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace telvaru::platform {

bool mesaj_kutusu(std::string_view metin) {
  const std::wstring w = genis(metin);
  // Style 64 is MB_ICONINFORMATION; a failure is only a message not seen.
  ::MessageBoxW(nullptr, w.c_str(), L"Telvaru", MB_ICONINFORMATION);
  return true;
}

}  // namespace telvaru::platform
