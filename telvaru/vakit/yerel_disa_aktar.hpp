// Writes the whole times service of one day as static files, one file per resource, so that any
// static web server or CDN can host it: api/v1/iller, api/v1/ilceler/{il_id},
// api/v1/vakitler/{ilce_id}, the error body for unknown paths (404.json) and a README.txt.
#pragma once

#include "telvaru/vakit/yerel_kaynak.hpp"

#include <filesystem>

namespace telvaru {

// Writes into `klasor` (created when missing) and returns how many files were written. Throws
// std::filesystem::filesystem_error (or std::runtime_error) when a file can't be written.
int disa_aktar(const std::filesystem::path& klasor, const YerVerisi& veri, Gun bugun);

}  // namespace telvaru
