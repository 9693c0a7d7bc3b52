// The program's entry: the command line, the early message and the real shell with this system's
// window toolkit and end requests.
#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/masaustu/ekran/ekran.hpp"
#include "telvaru/masaustu/uygulama.hpp"
#include "telvaru/medya/mac.hpp"
#include "telvaru/platform/mesaj.hpp"
#include "telvaru/platform/sonlandirma.hpp"
#include "telvaru/platform/surec.hpp"

#include <iostream>

namespace telvaru {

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
