// Strict UTF-8 decoding and encoding of single code points, for readers and writers of outside
// text that must refuse what is not UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace telvaru {

// Decodes the UTF-8 sequence at `i` (< m.size()) and advances `i` past it. Absent for an invalid or
// overlong sequence, a surrogate or a value beyond U+10FFFF.
inline std::optional<char32_t> utf8_coz(std::string_view m, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(m[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int ek;
  char32_t deger;
  if ((c & 0xE0) == 0xC0) {
    ek = 1;
    deger = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    ek = 2;
    deger = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    ek = 3;
    deger = c & 0x07;
  } else {
    return std::nullopt;
  }
  for (int k = 1; k <= ek; ++k) {
    if (i + static_cast<std::size_t>(k) >= m.size()) return std::nullopt;
    unsigned char d = b(i + static_cast<std::size_t>(k));
    if ((d & 0xC0) != 0x80) return std::nullopt;
    deger = (deger << 6) | (d & 0x3F);
  }
  static constexpr char32_t EN_AZ[] = {0, 0x80, 0x800, 0x10000};
  if (deger < EN_AZ[ek] || deger > 0x10FFFF || (deger >= 0xD800 && deger <= 0xDFFF)) {
    return std::nullopt;
  }
  i += static_cast<std::size_t>(ek) + 1;
  return deger;
}

// Appends the scalar value `c` as UTF-8.
inline void utf8_ekle(std::string& cikti, char32_t c) {
  if (c < 0x80) {
    cikti += static_cast<char>(c);
  } else if (c < 0x800) {
    cikti += static_cast<char>(0xC0 | (c >> 6));
    cikti += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    cikti += static_cast<char>(0xE0 | (c >> 12));
    cikti += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    cikti += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    cikti += static_cast<char>(0xF0 | (c >> 18));
    cikti += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    cikti += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    cikti += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace telvaru
