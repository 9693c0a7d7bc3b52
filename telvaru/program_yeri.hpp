// Where the running program lies on disk, for finding the resources shipped beside it.
#pragma once

#include <filesystem>

namespace telvaru {

// The folder of the running executable, or an empty path when the system can't tell.
std::filesystem::path program_klasoru();

}  // namespace telvaru
