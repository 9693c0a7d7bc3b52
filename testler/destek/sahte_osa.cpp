// Test support: the recording stand-in for osascript and pgrep.
#include "destek/sahte_osa.hpp"

namespace telvaru::test {

// Answers a backend's scripts and running checks from tables the test fills in. The backend from
// `arka` calls back into this object, which logs each request before answering it, so failing
// scripts are recorded too.
std::unique_ptr<medya::MacArka> SahteOsa::arka() {
  return std::make_unique<medya::MacArka>(
      [this](const std::string& betik, double zaman) { return calistir(betik, zaman); },
      [this](const std::string& uyg) { return calisiyor(uyg); });
}

std::string SahteOsa::calistir(const std::string& betik, double zaman) {
  betikler.push_back(betik);
  zamanlar.push_back(zaman);
  for (const auto& k : kurallar) {
    // The name must appear in double quotes: a rule for Oynat matches "Oynat" but not "Oynatan".
    if (!k.uygulama.empty() && betik.find('"' + k.uygulama + '"') == std::string::npos) continue;
    if (betik.find(k.parca) == std::string::npos) continue;
    if (k.hata) throw medya::OsaHatasi(k.cikti);
    return k.cikti;
  }
  return "";
}

bool SahteOsa::calisiyor(const std::string& uyg) {
  denetlenen.push_back(uyg);
  return calisan.contains(uyg);
}

bool SahteOsa::hitap_eden_var(const std::string& uyg) const {
  for (const auto& b : betikler) {
    if (b.find('"' + uyg + '"') != std::string::npos) return true;
  }
  return false;
}

// Clears the logs only; the rules and the running applications stay.
void SahteOsa::temizle() {
  betikler.clear();
  zamanlar.clear();
  denetlenen.clear();
}

}  // namespace telvaru::test
