// The system's conversion of an epoch time to the local calendar fields, through its time zone.
#pragma once

#include <ctime>

namespace telvaru::platform {

// The local date and time fields of `t` (yerel_saat_posix.cpp, yerel_saat_win.cpp).
std::tm yerel_parcalar(std::time_t t);

}  // namespace telvaru::platform
