// The running system's start-at-login context on systems other than Windows and macOS, which are
// taken to be freedesktop.org desktops: the home folder, $XDG_CONFIG_HOME, and the program that
// the entry starts, `telvaru`: the running executable itself, or the one beside it.
#include "telvaru/otomatik/otomatik.hpp"
#include "telvaru/platform/kullanici_klasorleri.hpp"
#include "telvaru/platform/program_yeri.hpp"

#include <filesystem>
#include <string>

namespace telvaru {

namespace {

// The program that the entry starts: the one that lives hidden all day, `telvaru`. The console
// and the window are its companions: installed, they lie in its folder; in a build folder it lies
// in bin/ below the console. Whichever of them writes the entry names `telvaru`, never itself.
std::string baslatilacak(const std::filesystem::path& calisan) {
  namespace fs = std::filesystem;
  if (calisan.empty()) return {};
  if (calisan.filename() == "telvaru") return calisan.string();
  std::error_code hata;
  for (const fs::path& aday :
       {calisan.parent_path() / "telvaru", calisan.parent_path() / "bin" / "telvaru"}) {
    if (fs::is_regular_file(aday, hata)) return aday.string();
  }
  return (calisan.parent_path() / "telvaru").string();
}

}  // namespace

KayitDefteri* gercek_kayit_defteri() { return nullptr; }

OtomatikOrtam gercek_ortam() {
  OtomatikOrtam o;
  o.sistem = Sistem::xdg;
  o.ev = platform::ev_klasoru();
  o.xdg_ayar = platform::xdg_ayar_klasoru();
  o.program = baslatilacak(platform::program_yolu());
  return o;
}

}  // namespace telvaru
