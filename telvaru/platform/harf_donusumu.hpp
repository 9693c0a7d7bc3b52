// Unicode case mapping of the system's own library: the full default mapping (no language's rules),
// UTF-16 in and out. Where the system has ICU it is used (ICU on Linux and macOS; on Windows the
// system's icu.dll when present, else LCMapStringEx, whose mapping is simple: one character gives
// one character, so "ß" stays "ß" in upper case).
#pragma once

#include <string>
#include <string_view>

namespace telvaru::platform {

std::u16string kucuk_harfler(std::u16string_view metin);
std::u16string buyuk_harfler(std::u16string_view metin);

// Whether the mapping in use is the full one, where one character may give several ("ß" gives
// "SS").
bool tam_harf_donusumu();

}  // namespace telvaru::platform
