// The program's entry: the command line, the resource folder, the early message and the real
// shell with this system's window toolkit and end requests.
#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/masaustu/ekran/ekran.hpp"
#include "telvaru/masaustu/uygulama.hpp"
#include "telvaru/medya/mac.hpp"
#include "telvaru/platform/mesaj.hpp"
#include "telvaru/platform/program_yeri.hpp"
#include "telvaru/platform/sonlandirma.hpp"
#include "telvaru/platform/surec.hpp"

#include <iostream>
#include <system_error>

#ifndef TELVARU_KAYNAK_KLASORU
#define TELVARU_KAYNAK_KLASORU ""
#endif

namespace telvaru {

namespace {

bool arayuz_var(const std::filesystem::path& klasor) {
  std::error_code hata;
  return !klasor.empty() && std::filesystem::is_directory(klasor / "arayuz", hata);
}

}  // namespace

std::filesystem::path kaynak_klasoru() {
  static const std::filesystem::path klasor = [] {
    const auto program = platform::program_klasoru();
    // Beside the executable (a build folder, a portable copy), then the install prefix's share
    // folder (bin/telvaru -> share/telvaru), then an application bundle's resources
    // (Contents/MacOS/Telvaru -> Contents/Resources), then the source tree the program was built
    // from.
    for (const auto& aday :
         {program, program.parent_path() / "share" / "telvaru", program.parent_path() / "Resources",
          std::filesystem::path(TELVARU_KAYNAK_KLASORU)}) {
      if (arayuz_var(aday)) return aday;
    }
    return program;
  }();
  return klasor;
}

std::filesystem::path kaynak_yolu(std::initializer_list<std::string_view> parcalar) {
  auto yol = kaynak_klasoru();
  for (auto p : parcalar) yol /= std::filesystem::path(std::u8string(p.begin(), p.end()));
  return yol;
}

std::string mesaj_betigi(std::string_view metin) {
  return "display dialog " + medya::applescript_metni(metin) + " with title " +
         medya::applescript_metni(BASLIK) + " buttons {" + medya::applescript_metni("Tamam") +
         "} default button 1 with icon note";
}

void mesaj_goster(std::string_view metin) {
  if (PLATFORM == "mac") {
    // A dialog through osascript, waited for at most a minute (then the child is ended).
    try {
      platform::surec_calistir(std::string(medya::OSASCRIPT), {"-e", mesaj_betigi(metin)},
                               MESAJ_ZAMAN_ASIMI);
    } catch (...) {
      // No dialog could be shown: nobody to tell.
    }
    return;
  }
  try {
    if (platform::mesaj_kutusu(metin)) return;
    std::cerr << metin << std::endl;
  } catch (...) {
    // Nobody to tell.
  }
}

int main(const std::vector<std::string>& argumanlar) {
  bool gizli = false;
  for (const auto& a : argumanlar) gizli = gizli || a == "--gizli";

  auto cekirdek = std::make_unique<Cekirdek>();
  Cekirdek* c = cekirdek.get();
  // The toolkit outlives the shell; its loop has ended (and stopped logging) before the shell and
  // its core go.
  auto takim = ekran_takimi_olustur([c](std::string_view satir) { c->log(satir); });
  UygulamaOrtami ortam;
  ortam.takim = takim.get();
  Uygulama u(gizli, std::move(ortam), std::move(cekirdek));
  Sonlandirma sonlandirma([&u] { u.cikis(); });
  return u.calistir();
}

}  // namespace telvaru
