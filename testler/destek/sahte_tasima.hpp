// Test support: a transport for the times service client that records every exchange it is asked
// for and answers through a function of the test (which may throw AgHatasi).
#pragma once

#include "telvaru/vakit/sunucu.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace telvaru::test {

class SahteTasima : public Tasima {
 public:
  struct Istek {
    std::string yontem;
    std::string adres;
    Basliklar basliklar;
    std::optional<std::string> govde;
    double zaman_asimi = 0;

    // The value of a header, or nothing.
    std::optional<std::string> baslik(const std::string& ad) const;
  };
  using Cevap = std::function<Yanit(const Istek&)>;

  explicit SahteTasima(Cevap cevap) : _cevap(std::move(cevap)) {}

  Yanit gonder(std::string_view yontem, const std::string& adres, const Basliklar& basliklar,
               const std::optional<std::string>& govde, double zaman_asimi) override;

  std::vector<Istek> istekler() const;
  // The paths asked for, with the base address `taban` cut off.
  std::vector<std::string> yollar(const std::string& taban) const;

 private:
  Cevap _cevap;
  mutable std::mutex _kilit;
  std::vector<Istek> _istekler;  // guarded by _kilit
};

// A transport answering every request with one status and body.
std::shared_ptr<SahteTasima> sabit_tasima(int durum, std::string govde);

}  // namespace telvaru::test
