// Factory of the media backend for the running system.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <memory>

namespace telvaru::medya {

// A new backend for the running system: WindowsArka on Windows (the null backend until it exists),
// MacArka on macOS, LinuxArka on other systems when the session bus answers, else the null
// backend Arka.
std::unique_ptr<Arka> arka_olustur();

}  // namespace telvaru::medya
