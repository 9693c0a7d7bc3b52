// The null backend and the default fade.
#include "telvaru/medya/temel.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace telvaru::medya {

void gercek_uyku(double saniye) {
  if (saniye > 0) std::this_thread::sleep_for(std::chrono::duration<double>(saniye));
}

void FadeKesici::kes() {
  {
    std::lock_guard kilit(_kilit);
    _kesildi = true;
  }
  _var.notify_all();
}

bool FadeKesici::kesildi() const {
  std::lock_guard kilit(_kilit);
  return _kesildi;
}

void FadeKesici::uyu(double saniye) const {
  if (!(saniye > 0)) return;
  std::unique_lock kilit(_kilit);
  _var.wait_for(kilit, std::chrono::duration<double>(std::min(saniye, 1e7)),
                [this] { return _kesildi; });
}

std::vector<Oynatici> Arka::calanlar(bool) { throw MedyaYok{}; }
bool Arka::duraklat(const Oynatici&) { return false; }
bool Arka::oynat(const Oynatici&) { return false; }
std::optional<bool> Arka::caliyor_mu(bool) { return std::nullopt; }
bool Arka::herhangi_oynat(bool) { return false; }
std::optional<std::vector<Tutamac>> Arka::uygulama_sustur(bool) { return std::nullopt; }
void Arka::uygulama_ac(const Tutamac&) {}
std::optional<double> Arka::ses_al() { return std::nullopt; }
void Arka::ses_ayarla(double) {}
bool Arka::sessiz_mi() { return false; }
void Arka::sessiz_ayarla(bool) {}

namespace {
// Bound on the steps of one fade, so that an absurd duration cannot overflow the count.
constexpr double EN_COK_ADIM = 1e6;
}  // namespace

void Arka::kademeli(double bas, double son, double sure, const Uyku& uyu) {
  int n = 1;
  if (sure > 0) {
    n = static_cast<int>(std::clamp(std::trunc(fade_adim() * sure), 1.0, EN_COK_ADIM));
  }
  for (int i = 1; i <= n; ++i) {
    // The last step is `son` itself, not bas + (son - bas), which may miss it by a rounding error.
    double deger = i == n ? son : bas + (son - bas) * i / n;
    ses_ayarla(std::clamp(deger, 0.0, 1.0));
    if (sure > 0) uyu(sure / n);
  }
}

}  // namespace telvaru::medya
