// Factory of the media backend for the running system.
#pragma once

#include "telvaru/medya/temel.hpp"

#include <memory>

namespace telvaru::medya {

// macOS and Windows get their own backend once it exists; every other system the null backend.
std::unique_ptr<Arka> arka_olustur();

}  // namespace telvaru::medya
