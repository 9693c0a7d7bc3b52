// Test support: the recording transport.
#include "destek/sahte_tasima.hpp"

namespace telvaru::test {

// Records each request under a lock, then lets the test's function answer it. Tests read the
// requests back as copies, whole or as paths.
std::optional<std::string> SahteTasima::Istek::baslik(const std::string& ad) const {
  for (const auto& [a, d] : basliklar) {
    if (a == ad) return d;
  }
  return std::nullopt;
}

Yanit SahteTasima::gonder(std::string_view yontem, const std::string& adres,
                          const Basliklar& basliklar, const std::optional<std::string>& govde,
                          double zaman_asimi) {
  Istek istek{std::string{yontem}, adres, basliklar, govde, zaman_asimi};
  {
    std::lock_guard kilit(_kilit);
    _istekler.push_back(istek);
  }
  // Called outside the lock, so the function may itself call `istekler`; if it throws, the request
  // is already recorded.
  return _cevap(istek);
}

std::vector<SahteTasima::Istek> SahteTasima::istekler() const {
  std::lock_guard kilit(_kilit);
  return _istekler;
}

std::vector<std::string> SahteTasima::yollar(const std::string& taban) const {
  std::vector<std::string> sonuc;
  for (const auto& istek : istekler()) {
    // Cuts `taban` only at the very start: with base `abc`, `abc/gun` gives `/gun`, while
    // `x/abc/gun` stays whole.
    sonuc.push_back(istek.adres.rfind(taban, 0) == 0 ? istek.adres.substr(taban.size())
                                                     : istek.adres);
  }
  return sonuc;
}

std::shared_ptr<SahteTasima> sabit_tasima(int durum, std::string govde) {
  return std::make_shared<SahteTasima>(
      [durum, govde = std::move(govde)](const SahteTasima::Istek&) {
        return Yanit{durum, govde};
      });
}

}  // namespace telvaru::test
