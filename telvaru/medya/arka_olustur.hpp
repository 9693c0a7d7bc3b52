// Factory of the media backend for the running system.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <memory>

namespace telvaru::medya {

// A new backend for the running system: WindowsArka on Windows (the null backend until it exists),
// MacArka on macOS, the null backend Arka on every other system.
// `kesici`, when given, outlives the backend and cuts its fades short (FadeKesici).
std::unique_ptr<Arka> arka_olustur(const FadeKesici* kesici = nullptr);

}  // namespace telvaru::medya
