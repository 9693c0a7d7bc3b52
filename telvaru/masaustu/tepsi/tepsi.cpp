// The do-nothing icon: the base of every tray icon and the icon of systems that have none.
#include "telvaru/masaustu/tepsi/tepsi.hpp"

#include <utility>

namespace telvaru {

Tepsi::Tepsi(Islem goster_, Islem cikis_, std::filesystem::path simge_yolu_)
    : goster(std::move(goster_)), cikis(std::move(cikis_)), simge_yolu(std::move(simge_yolu_)) {}

bool Tepsi::kur() { return false; }

void Tepsi::bildir(const std::string&, const std::string&) {}

void Tepsi::kaldir() {}

void Tepsi::ekran_gorunur(bool) {}

}  // namespace telvaru
