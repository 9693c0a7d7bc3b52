// Thread names on macOS, where pthread_setname_np names only the calling thread.
#include "telvaru/platform/is_adi.hpp"

#include <pthread.h>

namespace telvaru {

void is_adi_ver(std::string_view ad) noexcept {
  char kisa[64] = {};
  ad.copy(kisa, sizeof kisa - 1);
  ::pthread_setname_np(kisa);
}

}  // namespace telvaru
