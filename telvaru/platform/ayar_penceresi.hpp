// Opening a page of the system's settings for the user.
#pragma once

#include <string>

namespace telvaru::platform {

// Opens the system settings page at `adres` (an x-apple.systempreferences: address) through
// /usr/bin/open on macOS (ayar_penceresi_mac.cpp); nothing on other systems
// (ayar_penceresi_yok.cpp). Raises SurecHatasi when the opener cannot be started.
void ayar_penceresi_ac(const std::string& adres);

}  // namespace telvaru::platform
