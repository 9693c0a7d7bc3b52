// Chooses the media backend of the running system. Each platform backend is compiled only on its
// own system and adds its case here; every other system gets the null backend.
#include "telvaru/medya/arka_olustur.hpp"

#if defined(__APPLE__)
#include "telvaru/medya/mac.hpp"
#endif

namespace telvaru::medya {

std::unique_ptr<Arka> arka_olustur([[maybe_unused]] const FadeKesici* kesici) {
#if defined(_WIN32)
  // Windows: WindowsArka once it exists.
  return std::make_unique<Arka>();
#elif defined(__APPLE__)
  return std::make_unique<MacArka>(nullptr, nullptr, kesici);
#else
  return std::make_unique<Arka>();
#endif
}

}  // namespace telvaru::medya
