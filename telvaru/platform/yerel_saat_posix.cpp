// Local calendar fields on POSIX systems, through the thread-safe localtime_r.
#include "telvaru/platform/yerel_saat.hpp"

namespace telvaru::platform {

std::tm yerel_parcalar(std::time_t t) {
  std::tm parca{};
  localtime_r(&t, &parca);
  return parca;
}

}  // namespace telvaru::platform
