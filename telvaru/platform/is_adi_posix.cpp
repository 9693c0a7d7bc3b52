// Thread names on Linux and other POSIX systems whose pthread_setname_np takes the thread.
#include "telvaru/platform/is_adi.hpp"

#include <pthread.h>

namespace telvaru {

void is_adi_ver(std::string_view ad) noexcept {
  char kisa[16] = {};
  ad.copy(kisa, sizeof kisa - 1);
  ::pthread_setname_np(::pthread_self(), kisa);
}

}  // namespace telvaru
