// The text of a caught exception, for the log lines that report it.
#pragma once

#include <exception>
#include <string>

namespace telvaru {

// what() of a std::exception, "bilinmeyen hata" for anything else (or for no exception).
// Never throws a second time.
std::string hata_metni(std::exception_ptr hata) noexcept;

}  // namespace telvaru
