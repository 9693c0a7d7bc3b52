// The data folder's base on Linux and other POSIX systems.
#include "telvaru/platform/dosya_sistemi.hpp"

#include "telvaru/platform/kullanici_klasorleri.hpp"

#include <cstdlib>

namespace telvaru::platform {

std::filesystem::path veri_tabani() {
  auto ayar = xdg_ayar_klasoru();
  // Without any home folder: the working folder's .config, so that the data has a place.
  return ayar.empty() ? std::filesystem::current_path() / ".config" : ayar;
}

std::filesystem::path ortam_yolu(const char* ad) {
  const char* deger = std::getenv(ad);
  return deger ? std::filesystem::path{deger} : std::filesystem::path{};
}

}  // namespace telvaru::platform
