// Stand-in for the tray module while its own source is not in this tree: the do-nothing icon,
// which `kur` reports as absent (a hidden start then shows the window).
#include "telvaru/tepsi.hpp"

#include <utility>

namespace telvaru {

Tepsi::Tepsi(Islem goster_, Islem cikis_, std::filesystem::path simge_yolu_)
    : goster(std::move(goster_)), cikis(std::move(cikis_)), simge_yolu(std::move(simge_yolu_)) {}
bool Tepsi::kur() { return false; }
void Tepsi::bildir(const std::string&, const std::string&) {}
void Tepsi::kaldir() {}
void Tepsi::pencere_gorunur(bool) {}

std::unique_ptr<Tepsi> olustur(Tepsi::Islem goster, Tepsi::Islem cikis,
                               std::filesystem::path simge_yolu) {
  return std::make_unique<Tepsi>(std::move(goster), std::move(cikis), std::move(simge_yolu));
}

}  // namespace telvaru
