// UTF-8 and UTF-16 conversion of the program's texts. Ill-formed input never fails: each maximal
// ill-formed part of a UTF-8 text, and each unpaired surrogate of a UTF-16 text, becomes U+FFFD.
// Pure functions; any thread may call them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvaru {

// UTF-8 to UTF-16; an ill-formed sequence gives one U+FFFD per maximal part that could begin a
// well-formed one (as ICU and the WHATWG decoder do).
std::u16string utf16(std::string_view metin);

// UTF-16 to UTF-8; an unpaired surrogate gives U+FFFD.
std::string utf8(std::u16string_view metin);

// UTF-8 to the wide text that the Windows calls take: utf16's code units, one per wchar_t.
std::wstring genis(std::string_view metin);

// A wide text of the Windows calls back to UTF-8: each wchar_t is a UTF-16 code unit, an unpaired
// surrogate (or a value past U+FFFF, which only a 32-bit wchar_t can hold) gives U+FFFD.
std::string dar(std::wstring_view metin);

// The byte length of the character at the start of a well-formed UTF-8 text (0 for the empty
// text).
std::size_t ilk_karakter_boyu(std::string_view metin);

}  // namespace telvaru
