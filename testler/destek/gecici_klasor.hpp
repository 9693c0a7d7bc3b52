// Test support: a fresh temporary folder that serves as the data folder (TELVARU_VERI) while the
// object lives, removed again afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace telvaru::test {

class GeciciKlasor {
 public:
  // With `veri_klasoru_yap` the folder becomes TELVARU_VERI until destruction.
  explicit GeciciKlasor(bool veri_klasoru_yap = true);
  ~GeciciKlasor();
  GeciciKlasor(const GeciciKlasor&) = delete;
  GeciciKlasor& operator=(const GeciciKlasor&) = delete;

  const std::filesystem::path& yol() const { return _yol; }
  std::filesystem::path operator/(const std::string& ad) const { return _yol / ad; }

  // Writes raw bytes to a file inside the folder.
  void yaz(const std::string& ad, const std::string& icerik) const;
  // Reads a whole file inside the folder; empty when missing.
  std::string oku(const std::string& ad) const;

 private:
  std::filesystem::path _yol;
  bool _ortam;
  std::string _onceki;
  bool _onceki_vardi = false;
};

}  // namespace telvaru::test
