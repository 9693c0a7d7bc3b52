// Chooses the media backend of the running system.
#include "telvaru/medya/arka_olustur.hpp"

namespace telvaru::medya {

std::unique_ptr<Arka> arka_olustur() { return std::make_unique<Arka>(); }

}  // namespace telvaru::medya
