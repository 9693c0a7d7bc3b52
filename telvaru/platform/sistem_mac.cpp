// The platform name and line break of macOS.
#include "telvaru/ortak/paket.hpp"
#include "telvaru/platform/sistem.hpp"

namespace telvaru {

extern const std::string_view PLATFORM = "mac";

namespace platform {

extern const std::string_view SATIR_SONU = "\n";

}  // namespace platform

}  // namespace telvaru
