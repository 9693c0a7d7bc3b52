// Names the calling thread as the system's tools show it ("tekil", "zamanlayici", ...).
#pragma once

#include <string_view>

namespace telvaru {

// Gives the calling thread the name `ad` (cut to 15 bytes on Linux). A failure only loses the name.
void is_adi_ver(std::string_view ad) noexcept;

}  // namespace telvaru
