// The running system's start-at-login context on macOS: the home folder and the executable's
// full path (program_yeri_mac.cpp).
#include "telvaru/otomatik/otomatik.hpp"
#include "telvaru/platform/program_yeri.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace telvaru {

namespace {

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
  o.program = platform::program_yolu().string();
  return o;
}

}  // namespace telvaru
