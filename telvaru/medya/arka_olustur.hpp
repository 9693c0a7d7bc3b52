// Factory of the media backend for the running system.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <memory>

namespace telvaru::medya {

// A new backend for the running system: WindowsArka on Windows, MacArka on macOS, the null
// backend Arka on every other system (and, until their backends exist, on those too).
std::unique_ptr<Arka> arka_olustur();

}  // namespace telvaru::medya
