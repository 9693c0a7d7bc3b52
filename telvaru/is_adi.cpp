// Thread names on POSIX systems (Linux, macOS).
#if !defined(_WIN32)

#include "telvaru/is_adi.hpp"

#include <pthread.h>

#include <string>

namespace telvaru {

void is_adi_ver(std::string_view ad) noexcept {
  char kisa[16] = {};
  ad.copy(kisa, sizeof kisa - 1);
#if defined(__APPLE__)
  ::pthread_setname_np(kisa);
#elif defined(__linux__)
  ::pthread_setname_np(::pthread_self(), kisa);
#endif
}

}  // namespace telvaru

#endif  // !_WIN32
