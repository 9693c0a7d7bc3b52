// Starting a helper program without waiting for it (the macOS settings opener of the bridge).
#pragma once

#include <string>
#include <vector>

namespace telvaru {

// Starts `program` (a full path) with `argumanlar` and returns at once with its process id. The
// child is waited for in the background, so it never lingers as a zombie. Throws
// std::system_error when it cannot be started (and on systems without this facility).
long ayrik_baslat(const std::string& program, const std::vector<std::string>& argumanlar);

}  // namespace telvaru
