// Opening a file by its wide path and forcing it to the disk on Windows.
#include "telvaru/platform/diske_yazma.hpp"

#include <io.h>

namespace telvaru::platform {

std::FILE* yazmaya_ac(const std::filesystem::path& yer) { return ::_wfopen(yer.c_str(), L"wb"); }

bool diske_zorla(std::FILE* dosya) { return ::_commit(::_fileno(dosya)) == 0; }

}  // namespace telvaru::platform
