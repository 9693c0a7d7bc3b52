// The home folder and the XDG base directories on POSIX systems, read from the environment and
// the password database.
#include "telvaru/platform/kullanici_klasorleri.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace telvaru::platform {

// A non-empty HOME is returned as it stands, even when relative; the password database is asked
// only without one.
std::filesystem::path ev_klasoru() {
  const char* ev = std::getenv("HOME");
  if (ev && *ev) return ev;
  const long boy = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, hence the fallback size.
  std::vector<char> tampon(boy > 0 ? static_cast<std::size_t>(boy) : 16384);
  passwd kayit{};
  passwd* sonuc = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, and only a null `sonuc` tells. `pw_dir`
  // points into `tampon`, so the returned path must copy it.
  if (::getpwuid_r(::getuid(), &kayit, tampon.data(), tampon.size(), &sonuc) == 0 && sonuc &&
      sonuc->pw_dir && *sonuc->pw_dir) {
    return sonuc->pw_dir;
  }
  return {};
}

std::filesystem::path xdg_klasoru(const char* deger, const std::filesystem::path& ev,
                                  const std::filesystem::path& varsayilan) {
  if (deger && *deger) {
    std::filesystem::path yol{deger};
    // A relative value falls through: "ayar" with `ev` /home/a and `varsayilan` .config gives
    // /home/a/.config.
    if (yol.is_absolute()) return yol;
  }
  if (ev.empty()) return {};
  return ev / varsayilan;
}

std::filesystem::path xdg_ayar_klasoru() {
  return xdg_klasoru(std::getenv("XDG_CONFIG_HOME"), ev_klasoru(), ".config");
}

std::filesystem::path xdg_calisma_klasoru() {
  // The empty `ev` turns the fallback into an empty path.
  return xdg_klasoru(std::getenv("XDG_RUNTIME_DIR"), {}, {});
}

}  // namespace telvaru::platform
