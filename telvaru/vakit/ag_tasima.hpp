// The platform's HTTPS transport of the times client: libcurl on Linux (loaded on the first
// exchange, ag_tasima_linux.cpp) and macOS (sunucu_curl), WinHTTP on Windows, which uses the
// system's own TLS and certificate store.
#pragma once

#include "telvaru/vakit/sunucu.hpp"

#include <filesystem>
#include <memory>

namespace telvaru {

// The bundle of public root certificates shipped with the program for the libcurl transport:
// kaynaklar/kok_sertifikalar.pem beside the executable (or in the macOS bundle's Resources), else
// in the source tree; empty when none is found (kok_sertifikalar.cpp).
std::filesystem::path kok_sertifika_dosyasi();

}  // namespace telvaru

namespace telvaru::platform {

std::shared_ptr<Tasima> ag_tasimasi();

}  // namespace telvaru::platform
