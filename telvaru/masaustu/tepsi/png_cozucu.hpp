// Reads the tray icon's PNG file without an image library: a small decoder (zlib inflates the
// image data) and the conversion to the 32-bit ARGB pixmap that the desktop's tray protocol
// carries. Every outside byte is checked; a bad file gives `PngHatasi` with a Turkish message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace telvaru {

class PngHatasi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A decoded image: rows from top to bottom, four bytes per pixel in the order red, green, blue,
// alpha, the colour not multiplied by the alpha.
struct Goruntu {
  uint32_t genislik = 0;
  uint32_t yukseklik = 0;
  std::vector<uint8_t> rgba;
};

// The largest width or height accepted: an icon never needs more, and the limit bounds memory.
inline constexpr uint32_t PNG_EN_BUYUK_KENAR = 1024;

// Decodes a whole PNG file held in memory: every colour type, bit depths 1 to 16, not interlaced.
Goruntu png_coz(std::span<const uint8_t> bayt);
// Reads and decodes the file at `yol`.
Goruntu png_oku(const std::filesystem::path& yol);

// The pixels as 32-bit ARGB words written most significant byte first (alpha, red, green, blue
// for each pixel), rows from top to bottom.
std::vector<uint8_t> argb32_ag_sirasi(const Goruntu& goruntu);

}  // namespace telvaru
