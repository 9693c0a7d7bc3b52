// What the data folder needs from the system: where per-user program data lives, and a write of a
// whole file that is forced to the disk.
#pragma once

#include <filesystem>
#include <string>

namespace telvaru::platform {

// The folder under which per-user program data lives: %APPDATA% on Windows,
// ~/Library/Application Support on macOS, xdg_ayar_klasoru elsewhere (kullanici_klasorleri.hpp;
// the working folder's .config without any home folder) (dosya_sistemi_win.cpp,
// dosya_sistemi_mac.cpp, dosya_sistemi_posix.cpp).
std::filesystem::path veri_tabani();

// The path an environment variable names, empty when it is unset or empty. On Windows it is read
// wide, so a folder whose name the ANSI code page cannot hold survives.
std::filesystem::path ortam_yolu(const char* ad);

// Writes the whole text to the file at `yer`, flushed and forced to the disk. Throws
// std::filesystem::filesystem_error when any step fails.
void diske_yaz(const std::filesystem::path& yer, const std::string& metin);

}  // namespace telvaru::platform
