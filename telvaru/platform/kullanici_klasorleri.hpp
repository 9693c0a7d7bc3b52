// The user's folders on POSIX systems (Linux, the BSDs, macOS): the home folder and the XDG base
// directories, each found by one rule for every reader (the data folder, the start-at-login entry).
#pragma once

#include <filesystem>

namespace telvaru::platform {

// The home folder: $HOME when it is set and not empty, else the user's entry in the password
// database, else an empty path (kullanici_klasorleri_posix.cpp).
std::filesystem::path ev_klasoru();

// The XDG Base Directory rule for one folder: `deger` (the variable's value) when it is an absolute
// path; an unset, empty or relative value is ignored and `ev`/`varsayilan` is taken instead; an
// empty path when `ev` is empty too.
std::filesystem::path xdg_klasoru(const char* deger, const std::filesystem::path& ev,
                                  const std::filesystem::path& varsayilan);

// $XDG_CONFIG_HOME by that rule, the home folder's .config by default.
std::filesystem::path xdg_ayar_klasoru();

// $XDG_RUNTIME_DIR by that rule; it has no default, so an empty path when it is not usable.
std::filesystem::path xdg_calisma_klasoru();

}  // namespace telvaru::platform
