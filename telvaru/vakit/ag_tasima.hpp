// The platform's HTTPS transport of the times client: libcurl on Linux and macOS (sunucu_curl),
// WinHTTP on Windows, which uses the system's own TLS and certificate store.
#pragma once

#include "telvaru/vakit/sunucu.hpp"

#include <memory>

namespace telvaru::platform {

std::shared_ptr<Tasima> ag_tasimasi();

}  // namespace telvaru::platform
