// The running system's start-at-login context on macOS: the home folder and the executable's
// full path (program_yeri_mac.cpp).
#include "telvaru/otomatik/otomatik.hpp"
#include "telvaru/platform/kullanici_klasorleri.hpp"
#include "telvaru/platform/program_yeri.hpp"

#include <string>

namespace telvaru {

KayitDefteri* gercek_kayit_defteri() { return nullptr; }

OtomatikOrtam gercek_ortam() {
  OtomatikOrtam o;
  o.sistem = Sistem::mac;
  o.ev = platform::ev_klasoru();
  o.program = platform::program_yolu().string();
  return o;
}

}  // namespace telvaru
