// The console's input from the operating system: the bytes of standard input and the stop signals
// (SIGINT, SIGTERM), delivered to the main thread as events of KonsolGirdisi (what the console
// loop of kopru/konsol.hpp reads).
#pragma once

#include <memory>
#include <string>

namespace telvaru {

// What the console loop reads: bytes of its input, the input's end, or a stop signal.
class KonsolGirdisi {
 public:
  enum class Olay { VERI, SON, SINYAL };
  virtual ~KonsolGirdisi() = default;
  // Waits for the next event; with VERI, `parca` holds the bytes that were read.
  virtual Olay bekle(std::string& parca) = 0;
};

// Reads the descriptor `fd` (standard input unless given; other systems than POSIX ones always
// read standard input) and catches SIGINT and SIGTERM while the object lives, so that they arrive
// as SINYAL events instead of ending the process. Broken-pipe signals are ignored, so a closed
// output shows as a failed write. One such object at a time.
std::unique_ptr<KonsolGirdisi> konsol_girdisi_olustur(int fd = 0);

}  // namespace telvaru
