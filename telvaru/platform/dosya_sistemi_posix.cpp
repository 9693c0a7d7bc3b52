// The data folder's base on Linux and other POSIX systems.
#include "telvaru/platform/dosya_sistemi.hpp"

#include <cstdlib>

namespace telvaru::platform {

std::filesystem::path veri_tabani() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* ev = std::getenv("HOME");
  std::filesystem::path ev_klasoru =
      ev && *ev ? std::filesystem::path{ev} : std::filesystem::current_path();
  return ev_klasoru / ".config";
}

std::filesystem::path ortam_yolu(const char* ad) {
  const char* deger = std::getenv(ad);
  return deger ? std::filesystem::path{deger} : std::filesystem::path{};
}

}  // namespace telvaru::platform
