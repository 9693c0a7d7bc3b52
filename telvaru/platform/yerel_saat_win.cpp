// Local calendar fields on Windows, through the thread-safe localtime_s.
#include "telvaru/platform/yerel_saat.hpp"

namespace telvaru::platform {

std::tm yerel_parcalar(std::time_t t) {
  std::tm parca{};
  localtime_s(&parca, &t);
  return parca;
}

}  // namespace telvaru::platform
