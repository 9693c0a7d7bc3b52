// The running system's start-at-login context on systems other than Windows and macOS, which are
// taken to be freedesktop.org desktops: the home folder, $XDG_CONFIG_HOME, and the program that
// the entry starts, `telvaru` beside the running executable.
#if !defined(_WIN32) && !defined(__APPLE__)

#include "telvaru/otomatik.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace telvaru {

namespace {

// The executable's full path through /proc/self/exe; empty where that link does not exist.
std::string program_yolu() {
  std::string tampon(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", tampon.data(), tampon.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < tampon.size()) {
      tampon.resize(static_cast<std::size_t>(n));
      return tampon;
    }
    if (tampon.size() > (1u << 16)) return {};
    tampon.resize(tampon.size() * 2);
  }
}

}  // namespace

KayitDefteri* gercek_kayit_defteri() { return nullptr; }

OtomatikOrtam gercek_ortam() {
  OtomatikOrtam o;
  o.sistem = Sistem::xdg;
  const char* ev = std::getenv("HOME");
  if (ev && *ev) o.ev = ev;
  // Only an absolute $XDG_CONFIG_HOME counts; otherwise ~/.config.
  const char* ayar = std::getenv("XDG_CONFIG_HOME");
  if (ayar && *ayar == '/') o.xdg_ayar = ayar;
  // The entry starts the program that lives hidden all day, `telvaru`; the console and the window
  // are its companions in the same folder, so whichever of them writes the entry names it.
  std::string yer = program_yolu();
  if (!yer.empty()) o.program = (std::filesystem::path(yer).parent_path() / "telvaru").string();
  return o;
}

}  // namespace telvaru

#endif
