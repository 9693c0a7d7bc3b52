// Package constants of Telvaru: the version, the platform name and the data folder's name.
#pragma once

#include <string_view>

namespace telvaru {

inline constexpr std::string_view SURUM = "1.0.0";

// "windows", "mac" or "diger": the one platform fact that the core may read. Defined by the
// system's file in platform/ (sistem_win.cpp, sistem_mac.cpp, sistem_posix.cpp).
extern const std::string_view PLATFORM;

inline constexpr std::string_view KLASOR_ADI = "Telvaru";

}  // namespace telvaru
