// What the system adds to curl's certificate checks.
#pragma once

namespace telvaru::platform {

// Bits for CURLOPT_SSL_OPTIONS that the system needs, 0 for none: on Windows the system's own
// certificate store joins curl's (tls_win.cpp); elsewhere nothing (tls_yok.cpp).
long curl_tls_secenekleri();

}  // namespace telvaru::platform
