// The system's two parts of a write that is forced to the disk: opening a file by its path and
// forcing its flushed bytes to the disk (diske_yazma_posix.cpp, diske_yazma_win.cpp). The steps
// around them are the same everywhere and live in temel/dosyalar (dosya_yaz).
#pragma once

#include <cstdio>
#include <filesystem>

namespace telvaru::platform {

// Opens the file at `yer` for writing in binary, emptied; null with errno set on failure. On
// Windows the path is taken wide: a narrow one would fail every write into a folder whose name
// the ANSI code page cannot hold (Turkish letters on an English system).
std::FILE* yazmaya_ac(const std::filesystem::path& yer);

// Forces the flushed bytes of `dosya` to the disk (fsync, _commit); false with errno set on
// failure.
bool diske_zorla(std::FILE* dosya);

}  // namespace telvaru::platform
