// Package constants of Telvaru: the version, the platform name and the data folder's name.
#pragma once

#include <string_view>

namespace telvaru {

inline constexpr std::string_view SURUM = "1.0.0";

#if defined(_WIN32)
inline constexpr std::string_view PLATFORM = "windows";
#elif defined(__APPLE__)
inline constexpr std::string_view PLATFORM = "mac";
#else
inline constexpr std::string_view PLATFORM = "diger";
#endif

inline constexpr std::string_view KLASOR_ADI = "Telvaru";

}  // namespace telvaru
