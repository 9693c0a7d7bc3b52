// Where the running program lies on disk: the one look-up of the executable's path, used for the
// resources shipped beside it (kaynak_klasoru, program_yeri.cpp) and for the start-at-login
// command.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace telvaru::platform {

// The running executable's full path with links resolved, or an empty path when the system can't
// tell (program_yeri_posix.cpp, program_yeri_mac.cpp, program_yeri_win.cpp).
std::filesystem::path program_yolu();

// The folder of the running executable, or an empty path when the system can't tell.
inline std::filesystem::path program_klasoru() { return program_yolu().parent_path(); }

// The program's resource folder, the one below which `arayuz/` lies: beside the executable, under
// the install prefix's share/telvaru, an application bundle's Resources, or the source tree of a
// build. Looked up once.
std::filesystem::path kaynak_klasoru();
// The resource folder with `parcalar` joined onto it.
std::filesystem::path kaynak_yolu(std::initializer_list<std::string_view> parcalar);

}  // namespace telvaru::platform
