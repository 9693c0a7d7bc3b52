// The console's shell and its one-time clean-up.
#include "telvaru/kopru/konsol_kabugu.hpp"

#include "telvaru/cekirdek/cekirdek.hpp"

namespace telvaru {

KonsolKabugu::KonsolKabugu(std::unique_ptr<Cekirdek> cekirdek) : _cekirdek(std::move(cekirdek)) {}

KonsolKabugu::~KonsolKabugu() = default;

void KonsolKabugu::temizle() {
  _temizlik.calistir([this] {
    try {
      _cekirdek->durdur();
    } catch (...) {
      // The stop is best effort: a volume left down is restored at the next start.
    }
  });
}

}  // namespace telvaru
