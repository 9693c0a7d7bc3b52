// The running system's start-at-login context on systems other than Windows and macOS: the
// feature is absent there, but the start command still names the real executable.
#include "telvaru/otomatik.hpp"
#include "telvaru/platform/program_yeri.hpp"

#include <cstdlib>

namespace telvaru {

KayitDefteri* gercek_kayit_defteri() { return nullptr; }

OtomatikOrtam gercek_ortam() {
  OtomatikOrtam o;
  o.sistem = Sistem::diger;
  const char* ev = std::getenv("HOME");
  if (ev) o.ev = ev;
  o.program = platform::program_yolu().string();
  return o;
}

}  // namespace telvaru
