// Test support: the Linux backend's two layers in memory. The player layer holds a list of
// players that commands change as a real player would (Pause makes it "Paused"), answers each
// command as the test says, and records every command; the sound-server layer holds one default
// sink and a list of streams and records every change.
#pragma once

#include "telvaru/medya/linux.hpp"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace telvaru::test {

class SahteMpris : public medya::MprisKatmani {
 public:
  std::vector<medya::MprisOyuncu> oyuncular() override {
    if (yolsuz) throw medya::MedyaYok("veri yolu yanıt vermedi");
    ++sorgu;
    return liste;
  }

  medya::KomutSonucu komut(const std::string& ad, medya::MprisKomutu k) override {
    if (yolsuz) throw medya::MedyaYok("veri yolu yanıt vermedi");
    komutlar.emplace_back(k == medya::MprisKomutu::duraklat ? "Pause" : "Play", ad);
    auto cevap = cevaplar.find(ad);
    medya::KomutSonucu s = cevap == cevaplar.end() ? medya::KomutSonucu::kabul : cevap->second;
    if (s == medya::KomutSonucu::kabul) {
      for (auto& o : liste) {
        if (o.ad == ad) o.durum = k == medya::MprisKomutu::duraklat ? "Paused" : "Playing";
      }
    }
    return s;
  }

  // Adds a player on the bus (org.mpris.MediaPlayer2.`son`).
  void ekle(const std::string& son, const std::string& kimlik, const std::string& durum,
            bool oynatabilir = true) {
    liste.push_back({std::string(medya::MPRIS_ONEKI) + son, kimlik, durum, oynatabilir});
  }
  void durum_ver(const std::string& son, const std::string& durum) {
    for (auto& o : liste) {
      if (o.ad == std::string(medya::MPRIS_ONEKI) + son) o.durum = durum;
    }
  }

  std::vector<medya::MprisOyuncu> liste;
  std::map<std::string, medya::KomutSonucu> cevaplar;         // by bus name; kabul when absent
  std::vector<std::pair<std::string, std::string>> komutlar;  // (Pause or Play, bus name)
  bool yolsuz = false;                                        // the bus does not answer
  int sorgu = 0;
};

class SahteSesSunucusu : public medya::SesSunucusu {
 public:
  double seviye() override { return _hazir(), duzey; }
  void seviye_ayarla(double s) override {
    _hazir();
    duzey = s;
    ayarlanan.push_back(s);
  }
  bool sessiz() override { return _hazir(), kapali; }
  void sessiz_ayarla(bool s) override {
    _hazir();
    kapali = s;
  }
  std::vector<medya::SesAkisi> akislar() override { return _hazir(), liste; }
  void akis_sessiz_ayarla(std::uint32_t sira, bool s) override {
    _hazir();
    for (auto& a : liste) {
      if (a.sira == sira) {
        a.sessiz = s;
        degisen.emplace_back(sira, s);
        return;
      }
    }
    throw std::runtime_error("akış yok");
  }

  bool sessiz_mi(std::uint32_t sira) const {
    for (const auto& a : liste) {
      if (a.sira == sira) return a.sessiz;
    }
    return false;
  }

  double duzey = 0.5;
  bool kapali = false;
  std::vector<medya::SesAkisi> liste;
  std::vector<double> ayarlanan;
  std::vector<std::pair<std::uint32_t, bool>> degisen;  // (stream, muted) in order
  bool ulasilamaz = false;

 private:
  void _hazir() const {
    if (ulasilamaz) throw std::runtime_error("ses sunucusuna bağlanılamadı");
  }
};

}  // namespace telvaru::test
