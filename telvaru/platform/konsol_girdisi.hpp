// The console's input from the operating system: the bytes of standard input and the stop signals
// (SIGINT, SIGTERM), delivered to the main thread as events of KonsolGirdisi.
#pragma once

#include "telvaru/kopru/konsol.hpp"

#include <memory>

namespace telvaru {

// Reads the descriptor `fd` (standard input unless given; other systems than POSIX ones always
// read standard input) and catches SIGINT and SIGTERM while the object lives, so that they arrive
// as SINYAL events instead of ending the process. Broken-pipe signals are ignored, so a closed
// output shows as a failed write. One such object at a time.
std::unique_ptr<KonsolGirdisi> konsol_girdisi_olustur(int fd = 0);

}  // namespace telvaru
