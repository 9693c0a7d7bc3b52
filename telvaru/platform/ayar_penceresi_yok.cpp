// Systems without a settings page that the program opens: nothing happens.
#include "telvaru/platform/ayar_penceresi.hpp"

namespace telvaru::platform {

void ayar_penceresi_ac(const std::string&) {}

}  // namespace telvaru::platform
