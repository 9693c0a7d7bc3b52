// Where the running program lies on disk: the one look-up of the executable's path, used for the
// resources shipped beside it and for the start-at-login command.
#pragma once

#include <filesystem>

namespace telvaru::platform {

// The running executable's full path with links resolved, or an empty path when the system can't
// tell (program_yeri_posix.cpp, program_yeri_mac.cpp, program_yeri_win.cpp).
std::filesystem::path program_yolu();

// The folder of the running executable, or an empty path when the system can't tell.
inline std::filesystem::path program_klasoru() { return program_yolu().parent_path(); }

}  // namespace telvaru::platform
