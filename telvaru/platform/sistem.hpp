// Facts about the system the program was built for, besides the platform name PLATFORM of
// paket.hpp; defined in sistem_posix.cpp, sistem_mac.cpp or sistem_win.cpp.
#pragma once

#include <string_view>

namespace telvaru::platform {

// The line break of the system's text files: CR LF on Windows, LF elsewhere.
extern const std::string_view SATIR_SONU;

}  // namespace telvaru::platform
