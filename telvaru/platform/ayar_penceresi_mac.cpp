// macOS: system settings pages open through /usr/bin/open, which returns at once.
#include "telvaru/platform/ayar_penceresi.hpp"

#include "telvaru/platform/surec.hpp"

namespace telvaru::platform {

void ayar_penceresi_ac(const std::string& adres) { surec_baslat("/usr/bin/open", {adres}); }

}  // namespace telvaru::platform
