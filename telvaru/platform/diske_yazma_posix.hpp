// The forced whole-file write that Linux and macOS share (used by dosya_sistemi_posix.cpp and
// dosya_sistemi_mac.cpp).
#pragma once

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace telvaru::platform {

// Empties or creates the file in place, then writes, flushes, syncs and closes it, throwing if any
// step fails; a failure can leave it empty or partial.
inline void posix_diske_yaz(const std::filesystem::path& yer, const std::string& metin) {
  std::FILE* f = std::fopen(yer.c_str(), "wb");
  if (!f) {
    throw std::filesystem::filesystem_error("yazılamadı", yer,
                                            std::error_code{errno, std::generic_category()});
  }
  bool tamam = std::fwrite(metin.data(), 1, metin.size(), f) == metin.size();
  // fflush comes before fsync, which sees only bytes already handed to the kernel.
  tamam = std::fflush(f) == 0 && tamam;
  tamam = ::fsync(::fileno(f)) == 0 && tamam;
  // Saved before fclose, which may change errno but must still run to release the stream.
  int hata = errno;
  tamam = std::fclose(f) == 0 && tamam;
  if (!tamam) {
    throw std::filesystem::filesystem_error("yazılamadı", yer,
                                            std::error_code{hata, std::generic_category()});
  }
}

}  // namespace telvaru::platform
