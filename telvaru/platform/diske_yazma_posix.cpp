// Opening a file and forcing it to the disk on Linux, macOS and other POSIX systems.
#include "telvaru/platform/diske_yazma.hpp"

#include <unistd.h>

namespace telvaru::platform {

std::FILE* yazmaya_ac(const std::filesystem::path& yer) { return std::fopen(yer.c_str(), "wb"); }

bool diske_zorla(std::FILE* dosya) { return ::fsync(::fileno(dosya)) == 0; }

}  // namespace telvaru::platform
