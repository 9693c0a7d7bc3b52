// UTF-8 and UTF-16 conversion with replacement of ill-formed input.
#include "telvaru/ortak/kodlama.hpp"

#include "telvaru/ortak/utf8.hpp"

#include <cstdint>

namespace telvaru {

namespace {

constexpr char32_t YEDEK = 0xFFFD;

void ekle(std::u16string& sonuc, char32_t c) {
  if (c < 0x10000) {
    sonuc += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    sonuc += static_cast<char16_t>(0xD800 + (c >> 10));
    sonuc += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// The number of continuation bytes a lead byte announces and the lowest and highest allowed
// value of the byte after it (which excludes overlong forms, surrogates and values past
// U+10FFFF); 0 continuation bytes with an invalid lead.
struct Oncu {
  int devam = 0;
  std::uint8_t alt = 0x80;
  std::uint8_t ust = 0xBF;
};

Oncu oncu(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return {1};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  if (b >= 0xF1 && b <= 0xF3) return {3};
  return {0};
}

}  // namespace

std::u16string utf16(std::string_view metin) {
  std::u16string sonuc;
  sonuc.reserve(metin.size());
  std::size_t i = 0;
  while (i < metin.size()) {
    const auto b = static_cast<std::uint8_t>(metin[i]);
    if (b < 0x80) {
      sonuc += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    const Oncu o = oncu(b);
    if (o.devam == 0) {
      ekle(sonuc, YEDEK);
      ++i;
      continue;
    }
    char32_t c = b & (0x3F >> o.devam);
    std::size_t j = i + 1;
    bool tam = true;
    for (int k = 0; k < o.devam; ++k, ++j) {
      if (j >= metin.size()) {
        tam = false;
        break;
      }
      const auto d = static_cast<std::uint8_t>(metin[j]);
      const std::uint8_t alt = k == 0 ? o.alt : 0x80;
      const std::uint8_t ust = k == 0 ? o.ust : 0xBF;
      if (d < alt || d > ust) {
        tam = false;
        break;
      }
      c = (c << 6) | (d & 0x3F);
    }
    // An incomplete sequence is one replacement for all the bytes that could still have begun a
    // well-formed one; the byte that broke it is read afresh.
    ekle(sonuc, tam ? c : YEDEK);
    i = j;
  }
  return sonuc;
}

std::string utf8(std::u16string_view metin) {
  std::string sonuc;
  sonuc.reserve(metin.size());
  for (std::size_t i = 0; i < metin.size(); ++i) {
    char32_t c = metin[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < metin.size() && metin[i + 1] >= 0xDC00 &&
        metin[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (metin[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = YEDEK;
    }
    utf8_ekle(sonuc, c);
  }
  return sonuc;
}

std::wstring genis(std::string_view metin) {
  const std::u16string u = utf16(metin);
  return std::wstring(u.begin(), u.end());
}

std::string dar(std::wstring_view metin) {
  std::u16string u;
  u.reserve(metin.size());
  for (const wchar_t c : metin) {
    const auto birim = static_cast<std::uint32_t>(c);
    u += birim > 0xFFFF ? static_cast<char16_t>(YEDEK) : static_cast<char16_t>(birim);
  }
  return utf8(u);
}

std::size_t ilk_karakter_boyu(std::string_view metin) {
  if (metin.empty()) return 0;
  const std::size_t boy =
      static_cast<std::size_t>(oncu(static_cast<std::uint8_t>(metin[0])).devam) + 1;
  return boy < metin.size() ? boy : metin.size();
}

}  // namespace telvaru
