// Systems whose curl needs nothing added to its certificate checks.
#include "telvaru/platform/tls.hpp"

namespace telvaru::platform {

long curl_tls_secenekleri() { return 0; }

}  // namespace telvaru::platform
