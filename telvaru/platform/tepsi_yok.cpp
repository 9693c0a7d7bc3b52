// The factory `olustur` of systems whose own tray icon is not built in: the do-nothing icon,
// whose `kur` answers false (the program then keeps its window within the user's reach).
#include <memory>
#include <utility>

#include "telvaru/tepsi.hpp"

namespace telvaru {

std::unique_ptr<Tepsi> olustur(Tepsi::Islem goster, Tepsi::Islem cikis,
                               std::filesystem::path simge_yolu) {
  return std::make_unique<Tepsi>(std::move(goster), std::move(cikis), std::move(simge_yolu));
}

}  // namespace telvaru
