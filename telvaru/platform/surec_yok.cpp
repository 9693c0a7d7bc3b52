// Child processes on systems where the program starts none (Windows): every call reports that it
// is not supported.
#include "telvaru/platform/surec.hpp"

namespace telvaru::platform {

SurecSonucu surec_calistir(const std::string& program, const std::vector<std::string>&, double,
                           const DurmaDenetimi&) {
  // Throwing matters: a default SurecSonucu has exit code 0 and would read as success.
  throw SurecHatasi(program + " başlatılamadı: bu sistemde desteklenmiyor");
}

void surec_baslat(const std::string& program, const std::vector<std::string>&) {
  throw SurecHatasi(program + " başlatılamadı: bu sistemde desteklenmiyor");
}

// Nothing is killed first, as surec_dogur never hands out a child here.
Cocuk& Cocuk::operator=(Cocuk&& o) noexcept {
  _kimlik = o._kimlik;
  _grup = o._grup;
  o._kimlik = -1;
  return *this;
}
// An empty result would mean "still running" and keep a polling caller waiting.
std::optional<int> Cocuk::bitti_mi() { return -1; }
void Cocuk::topla(std::chrono::milliseconds) {}
// Also run by the destructor; it only forgets the id.
void Cocuk::oldur() { _kimlik = -1; }

Cocuk surec_dogur(const std::vector<std::string>& argv, const std::vector<AktarilanTanimlayici>&,
                  SurecGrubu) {
  // front() on an empty vector is undefined, hence the check.
  throw SurecHatasi((argv.empty() ? std::string() : argv.front()) +
                    " başlatılamadı: bu sistemde desteklenmiyor");
}

}  // namespace telvaru::platform
