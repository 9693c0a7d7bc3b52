// The platform name and line break of Windows.
#include "telvaru/ortak/paket.hpp"
#include "telvaru/platform/sistem.hpp"

namespace telvaru {

extern const std::string_view PLATFORM = "windows";

namespace platform {

extern const std::string_view SATIR_SONU = "\r\n";

}  // namespace platform

}  // namespace telvaru
