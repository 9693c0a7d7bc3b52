// The running system's start-at-login context on systems other than Windows and macOS: the
// feature is absent there, but the start command still names the real executable.
#if !defined(_WIN32) && !defined(__APPLE__)

#include "telvaru/otomatik.hpp"

#include <unistd.h>

#include <cstdlib>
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
  o.sistem = Sistem::diger;
  const char* ev = std::getenv("HOME");
  if (ev) o.ev = ev;
  o.program = program_yolu();
  return o;
}

}  // namespace telvaru

#endif
