// The data folder's base and the environment's paths on Windows.
#include "telvaru/platform/dosya_sistemi.hpp"

#include <cstdlib>
#include <string>

namespace telvaru::platform {

std::filesystem::path veri_tabani() {
  // The wide environment: a narrow one goes through the ANSI code page, which cannot hold every
  // user folder's name.
  const wchar_t* appdata = ::_wgetenv(L"APPDATA");
  if (appdata && *appdata) return appdata;
  const wchar_t* ev = ::_wgetenv(L"USERPROFILE");
  if (ev && *ev) return ev;
  return std::filesystem::current_path();
}

std::filesystem::path ortam_yolu(const char* ad) {
  const std::wstring genis_ad(ad, ad + std::char_traits<char>::length(ad));  // names are ASCII
  const wchar_t* deger = ::_wgetenv(genis_ad.c_str());
  return deger ? std::filesystem::path{deger} : std::filesystem::path{};
}

}  // namespace telvaru::platform
