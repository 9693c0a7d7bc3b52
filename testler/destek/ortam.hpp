// Test support: the process environment in UTF-8, read and written through the system's own
// calls (on Windows the wide ones, so a value with Turkish letters survives).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace telvaru::test {

std::optional<std::string> ortam_oku(const char* ad);
// Sets `ad` to `deger`, or removes it for a null value. On Windows an empty value removes it too.
void ortam_koy(const char* ad, const char* deger);
// Sets `ad` to a path, in UTF-8.
inline void ortam_koy(const char* ad, const std::filesystem::path& yol) {
  const std::u8string metin = yol.u8string();
  ortam_koy(ad, reinterpret_cast<const char*>(metin.c_str()));
}

}  // namespace telvaru::test
