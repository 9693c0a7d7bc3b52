// telvaru-konsol: the program without a window, for scripting, diagnosis and end-to-end tests. It
// builds the core as the program does, takes the single-instance lock, starts the core and serves
// the bridge over standard input and output, one JSON array per line in and one compact JSON line
// out. ["cikis"], the end of input, SIGINT and SIGTERM run the one clean-up and end with status 0.
#include "telvaru/kopru/konsol.hpp"
#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/kopru/arayuz_api.hpp"
#include "telvaru/kopru/konsol_kabugu.hpp"
#include "telvaru/masaustu/tekil.hpp"
#include "telvaru/platform/konsol_girdisi.hpp"

#include <exception>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace telvaru;

int calistir() {
  KonsolKabugu kabuk(std::make_unique<Cekirdek>());

  Kilit kilit(KILIT_PORT, [&kabuk](std::string_view mesaj) { kabuk.cekirdek().log(mesaj); });
  if (!kilit.al()) {
    std::cerr << "Telvaru zaten çalışıyor: başka bir kopya tek kopya kilidini (127.0.0.1:"
              << KILIT_PORT << ") tutuyor. Önce onu kapatın.\n";
    return 1;
  }

  // Signals are caught from here on; one that arrives before the loop waits in the pipe.
  auto girdi = konsol_girdisi_olustur();
  kabuk.cekirdek().baslat();
  Api api(kabuk);

  std::string islemler;
  for (auto ad : api_islemleri()) {
    if (!islemler.empty()) islemler += ", ";
    islemler += ad;
  }
  KonsolCagrisi cagir = [&](std::string_view ad, const Json& argumanlar) {
    return api_cagir(api, ad, argumanlar);
  };
  konsol_calistir([&](const Satir& satir) { return konsol_cevabi(satir, cagir, islemler); },
                  [&] { return kabuk.cikiliyor.load(); }, *girdi, std::cout);

  // However the loop ended, the one clean-up runs here on the main thread, then the lock goes.
  kabuk.cikiliyor.store(true);
  kabuk.temizle();
  kilit.birak();
  return 0;
}

}  // namespace

int main() {
  try {
    return calistir();
  } catch (const std::exception& e) {
    std::cerr << "Telvaru konsolu bir hata ile durdu: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "Telvaru konsolu bilinmeyen bir hata ile durdu.\n";
  }
  return 1;
}
