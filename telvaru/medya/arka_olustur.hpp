// Factory of the media backend for the running system.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <memory>

namespace telvaru::medya {

// A new backend for the running system: WindowsArka over the real system layer on Windows,
// MacArka on macOS, the null backend Arka on every other system.
std::unique_ptr<Arka> arka_olustur();

}  // namespace telvaru::medya
