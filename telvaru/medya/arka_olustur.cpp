// Chooses the media backend of the running system. Each platform backend's system calls are
// compiled only on its own system and add their case here; every other system gets the null
// backend.
#include "telvaru/medya/arka_olustur.hpp"

#if defined(_WIN32)
#include "telvaru/medya/windows.hpp"
#elif defined(__APPLE__)
#include "telvaru/medya/mac.hpp"
#elif !defined(_WIN32)
#include "telvaru/medya/linux.hpp"
#endif

namespace telvaru::medya {

std::unique_ptr<Arka> arka_olustur([[maybe_unused]] const FadeKesici* kesici) {
#if defined(_WIN32)
  return std::make_unique<WindowsArka>(windows_katmani_olustur());
#elif defined(__APPLE__)
  return std::make_unique<MacArka>(nullptr, nullptr, kesici);
#else
  // Players and the sound server when the session bus answers; without a bus (a server, a bare
  // console) there is no desktop to control.
  if (auto mpris = mpris_baglan()) {
    return std::make_unique<LinuxArka>(std::move(mpris), pulse_olustur());
  }
  return std::make_unique<Arka>();
#endif
}

}  // namespace telvaru::medya
