// Linux: the HTTPS transport (libcurl with its TLS and authentication libraries, about 8 MB once
// mapped) lives in the module telvaru-ag.so and is loaded on the first exchange with a times
// service, so that the program on the built-in source never maps it. The module is looked for
// beside the executable, in the installed layout's lib/telvaru and at the build's own path; only
// these fixed places, never one from the environment.
#include "telvaru/vakit/ag_tasima.hpp"

#include "telvaru/platform/program_yeri.hpp"
#include "telvaru/vakit/gecikmeli_tasima.hpp"

#include <dlfcn.h>

#include <string>
#include <system_error>
#include <vector>

#ifndef TELVARU_AG_MODULU
#define TELVARU_AG_MODULU ""
#endif

namespace telvaru::platform {

namespace {

namespace fs = std::filesystem;

// The module's one entry (ag_modulu_linux.cpp).
using Yapici = Tasima* (*)(const char* kok_dosyasi) noexcept;

std::vector<fs::path> modul_adaylari() {
  const fs::path ad = "telvaru-ag.so";
  std::vector<fs::path> adaylar;
  fs::path program = program_klasoru();
  if (!program.empty()) {
    adaylar.push_back(program / ad);
    adaylar.push_back(program.parent_path() / "lib" / "telvaru" / ad);
  }
  if (fs::path derleme = TELVARU_AG_MODULU; !derleme.empty()) adaylar.push_back(derleme);
  return adaylar;
}

// The module's maker: loaded once and never unloaded (the transports it makes live on).
Yapici yapiciyi_yukle() {
  std::string neden = "modül bulunamadı";
  for (const auto& aday : modul_adaylari()) {
    std::error_code hata;
    if (!fs::is_regular_file(aday, hata)) continue;
    void* modul = dlopen(aday.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!modul) {
      const char* metin = dlerror();
      neden = metin ? metin : aday.string();
      continue;
    }
    if (void* giris = dlsym(modul, "telvaru_curl_tasimasi")) {
      return reinterpret_cast<Yapici>(giris);
    }
    neden = aday.string() + ": giriş noktası yok";
  }
  throw AgHatasi("Ağ bileşeni yüklenemedi (" + neden + ")");
}

std::shared_ptr<Tasima> curl_tasimasi() {
  // A load that threw is tried again on the next call.
  static const Yapici yapici = yapiciyi_yukle();
  return std::shared_ptr<Tasima>(yapici(kok_sertifika_dosyasi().c_str()));
}

}  // namespace

std::shared_ptr<Tasima> ag_tasimasi() { return std::make_shared<GecikmeliTasima>(curl_tasimasi); }

}  // namespace telvaru::platform
