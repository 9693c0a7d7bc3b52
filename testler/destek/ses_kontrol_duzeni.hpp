// Test support: a sound controller over the fake backend, a state store in a temporary data
// folder, and the log lines and sleeps it produced.
#pragma once

#include "destek/gecici_klasor.hpp"
#include "destek/sahte_arka.hpp"
#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/medya/ses_kontrol.hpp"
#include "telvaru/temel/dosyalar.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace telvaru::test {

// Log lines that several tests expect.
inline const std::string KISILDI = "Bilgisayar sesi kısıldı.";
inline const std::string SPOTIFY_KISILDI = "Spotify sesi kısıldı.";
inline const std::string BULUNAMADI_KISILIYOR =
    "Duraklatılacak müzik bulunamadı; bilgisayar sesi kısılıyor.";

class SesKontrolDuzeni : public ::testing::Test {
 protected:
  GeciciKlasor klasor;  // first: the store below reads and writes inside it
  Depo durum{std::string(DURUM_DOSYASI), VARSAYILAN_DURUM};
  std::vector<std::string> kayit;
  std::vector<double> uykular;
  SahteArka* arka = nullptr;  // owned by `ses`
  std::unique_ptr<medya::SesKontrol> ses;

  explicit SesKontrolDuzeni(bool kapsamli = true) { kur(std::make_unique<SahteArka>(kapsamli)); }

  // Replaces the controller; `yeni` may be the fake or any other backend.
  void kur(std::unique_ptr<medya::Arka> yeni) {
    arka = dynamic_cast<SahteArka*>(yeni.get());
    ses = std::make_unique<medya::SesKontrol>(
        std::move(yeni), durum, [this](const std::string& m) { kayit.push_back(m); },
        [this](double s) { uykular.push_back(s); });
  }

  // The state key as the store holds it and as the file on disk holds it.
  Json kayitli_ses() const { return durum.get("kayitli_ses"); }
  Json dosyadaki_kayitli_ses() const {
    return json_oku(DURUM_DOSYASI, Json::object()).value("kayitli_ses", Json("yok"));
  }

  // Log lines written since the last call.
  std::vector<std::string> yeni_kayit() {
    std::vector<std::string> sonuc(kayit.begin() + static_cast<long>(_okunan), kayit.end());
    _okunan = kayit.size();
    return sonuc;
  }

  static std::vector<std::string> adlar(const std::vector<medya::Oynatici>& liste) {
    std::vector<std::string> sonuc;
    for (const auto& o : liste) sonuc.push_back(o.ad);
    return sonuc;
  }

 private:
  std::size_t _okunan = 0;
};

}  // namespace telvaru::test
