// Test support: a stand-in for osascript and pgrep behind MacArka. It records every script with its
// time-out and every running check, and answers each script from a table of rules.
#pragma once

#include "telvaru/medya/mac.hpp"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace telvaru::test {

// Answers every script that addresses `uygulama` (any script when empty) and contains `parca`.
struct OsaKurali {
  std::string uygulama;
  std::string parca;
  std::string cikti;  // the output, or the error text when `hata`
  bool hata = false;
};

class SahteOsa {
 public:
  std::set<std::string> calisan;    // applications that run
  std::vector<OsaKurali> kurallar;  // the first matching rule answers; none: empty output

  std::vector<std::string> betikler;    // every script, in order
  std::vector<double> zamanlar;         // the time-out of each script
  std::vector<std::string> denetlenen;  // every running check, in order

  // A backend whose runners are this object; the object must outlive it.
  std::unique_ptr<medya::MacArka> arka();

  std::string calistir(const std::string& betik, double zaman);
  bool calisiyor(const std::string& uyg);

  // Whether any recorded script addresses the application `uyg`.
  bool hitap_eden_var(const std::string& uyg) const;
  void temizle();
};

}  // namespace telvaru::test
