// A small program around the single-instance lock, for tests that need two real processes.
//
//   tekil_deneme PORT [BEKLEME_SN]
//
// Takes the lock on PORT. If it is taken, prints "tuttu", waits up to BEKLEME_SN seconds (default
// 10) for a show request, prints "goster" when one came, releases the lock, prints "birakti" and
// ends with 10 (served) or 11 (no request). If the lock is held by another process, sends it the
// show request and ends with 20 (taken by a running copy, prints "gosterildi"), 21 (not sent,
// prints "ulasilamadi") or 22 (the holder did not answer as a copy, prints "yabanci").
// Bad arguments end with 2.
#include "telvaru/masaustu/tekil.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

void yaz(const char* satir) {
  std::printf("%s\n", satir);
  std::fflush(stdout);
}

bool sayi_oku(const char* metin, long en_az, long en_cok, long& sonuc) {
  char* son = nullptr;
  long deger = std::strtol(metin, &son, 10);
  if (son == metin || *son != '\0' || deger < en_az || deger > en_cok) return false;
  sonuc = deger;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long port = 0;
  long bekleme = 10;
  if (argc < 2 || argc > 3 || !sayi_oku(argv[1], 1, 65535, port) ||
      (argc == 3 && !sayi_oku(argv[2], 0, 600, bekleme))) {
    std::fprintf(stderr, "kullanım: tekil_deneme PORT [BEKLEME_SN]\n");
    return 2;
  }

  telvaru::Kilit kilit(static_cast<int>(port));
  if (!kilit.al()) {
    switch (kilit.digerini_goster()) {
      case telvaru::IstekSonucu::iletildi:
        yaz("gosterildi");
        return 20;
      case telvaru::IstekSonucu::ulasilamadi:
        yaz("ulasilamadi");
        return 21;
      case telvaru::IstekSonucu::yabanci:
        yaz("yabanci");
        return 22;
    }
    return 2;
  }
  yaz("tuttu");

  std::mutex kilit_m;
  std::condition_variable uyari;
  bool geldi = false;
  kilit.goster = [&] {
    std::lock_guard k(kilit_m);
    geldi = true;
    uyari.notify_all();
  };
  {
    std::unique_lock k(kilit_m);
    uyari.wait_for(k, std::chrono::seconds(bekleme), [&] { return geldi; });
  }
  if (geldi) yaz("goster");
  kilit.birak();
  yaz("birakti");
  return geldi ? 10 : 11;
}
