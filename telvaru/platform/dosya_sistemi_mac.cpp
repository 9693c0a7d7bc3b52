// The data folder's base on macOS.
#include "telvaru/platform/dosya_sistemi.hpp"

#include "telvaru/platform/kullanici_klasorleri.hpp"

#include <cstdlib>

namespace telvaru::platform {

std::filesystem::path veri_tabani() {
  auto ev = ev_klasoru();
  // Without any home folder: below the working folder, so that the data has a place.
  if (ev.empty()) ev = std::filesystem::current_path();
  return ev / "Library" / "Application Support";
}

std::filesystem::path ortam_yolu(const char* ad) {
  const char* deger = std::getenv(ad);
  return deger ? std::filesystem::path{deger} : std::filesystem::path{};
}

}  // namespace telvaru::platform
