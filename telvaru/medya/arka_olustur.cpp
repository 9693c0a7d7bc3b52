// Chooses the media backend of the running system. Each platform backend is compiled only on its
// own system and adds its case here; every other system gets the null backend.
#include "telvaru/medya/arka_olustur.hpp"

namespace telvaru::medya {

std::unique_ptr<Arka> arka_olustur() {
#if defined(_WIN32)
  // Windows: WindowsArka once it exists.
#elif defined(__APPLE__)
  // macOS: MacArka once it exists.
#endif
  return std::make_unique<Arka>();
}

}  // namespace telvaru::medya
