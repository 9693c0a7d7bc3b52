// The early message box of the system, for a message before any window exists.
#pragma once

#include <string_view>

namespace telvaru::platform {

// Shows `metin` in the system's own message box with the caption "Telvaru" and waits until the
// user closes it; false where the system has none here (the caller then writes the text out).
bool mesaj_kutusu(std::string_view metin);

}  // namespace telvaru::platform
