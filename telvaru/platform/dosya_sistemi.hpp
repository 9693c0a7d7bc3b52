// What the data folder needs from the system: where per-user program data lives and the paths
// the environment names (the forced write of a file is diske_yazma.hpp's).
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

}  // namespace telvaru::platform
