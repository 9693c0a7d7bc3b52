// Child processes on systems where the program starts none (Windows): every call reports that it
// is not supported.
#include "telvaru/platform/surec.hpp"

namespace telvaru::platform {

SurecSonucu surec_calistir(const std::string& program, const std::vector<std::string>&, double) {
  throw SurecHatasi(program + " başlatılamadı: bu sistemde desteklenmiyor");
}

void surec_baslat(const std::string& program, const std::vector<std::string>&) {
  throw SurecHatasi(program + " başlatılamadı: bu sistemde desteklenmiyor");
}

}  // namespace telvaru::platform
