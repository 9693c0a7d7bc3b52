// Windows: with OpenSSL, curl also trusts the system's certificate store; other TLS backends of
// curl ignore the option.
#include "telvaru/platform/tls.hpp"

#include <curl/curl.h>

namespace telvaru::platform {

long curl_tls_secenekleri() { return static_cast<long>(CURLSSLOPT_NATIVE_CA); }

}  // namespace telvaru::platform
