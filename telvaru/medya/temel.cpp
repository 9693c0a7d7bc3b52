// The null backend and the default fade.
#include "telvaru/medya/temel.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace telvaru::medya {

void gercek_uyku(double saniye) {
  if (saniye > 0) std::this_thread::sleep_for(std::chrono::duration<double>(saniye));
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

void Arka::kademeli(double bas, double son, double sure, const Uyku& uyu) {
  int n = 1;
  if (sure > 0) n = std::max(1, static_cast<int>(fade_adim() * sure));
  for (int i = 1; i <= n; ++i) {
    ses_ayarla(std::clamp(bas + (son - bas) * i / n, 0.0, 1.0));
    if (sure > 0) uyu(sure / n);
  }
}

}  // namespace telvaru::medya
