// Factory of the media backend for the running system.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <memory>

namespace telvaru::medya {

// A new backend for the running system: WindowsArka over the real system layer on Windows,
// MacArka on macOS, LinuxArka on other systems when the session bus answers, else the null
// backend Arka. `kesici`, when given, outlives the backend and cuts its fades short (FadeKesici).
std::unique_ptr<Arka> arka_olustur(const FadeKesici* kesici = nullptr);

}  // namespace telvaru::medya
