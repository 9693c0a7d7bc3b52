// The running system's start-at-login context on macOS: the home folder and the executable's
// full path (_NSGetExecutablePath, with links and relative parts resolved).
#include "telvaru/otomatik.hpp"

#include <mach-o/dyld.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace telvaru {

namespace {

std::string program_yolu() {
  std::uint32_t boy = 0;
  _NSGetExecutablePath(nullptr, &boy);  // asks for the size
  std::vector<char> tampon(boy + 1, '\0');
  if (_NSGetExecutablePath(tampon.data(), &boy) != 0) return {};
  char tam[PATH_MAX];
  if (::realpath(tampon.data(), tam)) return tam;
  return tampon.data();
}

std::filesystem::path ev_klasoru() {
  const char* ev = std::getenv("HOME");
  if (ev && *ev) return ev;
  long boy = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> tampon(boy > 0 ? static_cast<std::size_t>(boy) : 16384);
  passwd kayit{};
  passwd* sonuc = nullptr;
  if (::getpwuid_r(::getuid(), &kayit, tampon.data(), tampon.size(), &sonuc) == 0 && sonuc &&
      sonuc->pw_dir) {
    return sonuc->pw_dir;
  }
  return {};
}

}  // namespace

KayitDefteri* gercek_kayit_defteri() { return nullptr; }

OtomatikOrtam gercek_ortam() {
  OtomatikOrtam o;
  o.sistem = Sistem::mac;
  o.ev = ev_klasoru();
  o.program = program_yolu();
  return o;
}

}  // namespace telvaru
