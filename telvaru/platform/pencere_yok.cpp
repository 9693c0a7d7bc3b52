// The window toolkit of systems whose own toolkit is not written yet: the program reports that it
// has no window there instead of failing to build.
#include "telvaru/platform/pencere.hpp"

#include <stdexcept>

namespace telvaru {

std::unique_ptr<PencereTakimi> pencere_takimi_olustur(std::function<void(std::string_view)>) {
  throw std::runtime_error("Bu sistemde pencere henüz desteklenmiyor.");
}

}  // namespace telvaru
