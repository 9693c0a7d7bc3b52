// Benchmark support: a temporary data folder with cached prayer times, and a service that is
// never reachable, so a benchmark measures memory work only.
#pragma once

#include "telvaru/temel/dosyalar.hpp"
#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/sunucu.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace telvaru::benchmark_destek {

// TELVARU_VERI points at a fresh folder whose cache holds `gun_sayisi` days of district 9541,
// the first on `ilk`, until the object dies.
struct OnbellekOrtami {
  OnbellekOrtami(Gun ilk, int gun_sayisi) {
    std::random_device r;
    klasor = std::filesystem::temp_directory_path() / ("telvaru-benchmark-" + std::to_string(r()));
    std::filesystem::create_directories(klasor);
    ::setenv("TELVARU_VERI", klasor.c_str(), 1);
    Json gunler = Json::object();
    for (int i = 0; i < gun_sayisi; ++i) {
      Gun g{std::chrono::local_days{ilk} + std::chrono::days{i}};
      char tarih[16];
      std::snprintf(tarih, sizeof tarih, "%04d-%02u-%02u", static_cast<int>(g.year()),
                    static_cast<unsigned>(g.month()), static_cast<unsigned>(g.day()));
      gunler[tarih] = {{"Imsak", "05:50"},
                       {"Ogle", "13:11"},
                       {"Ikindi", "16:20"},
                       {"Aksam", "18:50"},
                       {"Yatsi", "20:10"}};
    }
    json_yaz("vakitler_9541.json", {{"ilce_id", "9541"}, {"guncelleme", 0}, {"gunler", gunler}});
  }
  ~OnbellekOrtami() {
    ::unsetenv("TELVARU_VERI");
    std::error_code h;
    std::filesystem::remove_all(klasor, h);
  }
  OnbellekOrtami(const OnbellekOrtami&) = delete;
  OnbellekOrtami& operator=(const OnbellekOrtami&) = delete;

  std::filesystem::path klasor;
};

// A transport that never reaches the service.
class UlasilamazTasima : public Tasima {
 public:
  Yanit gonder(std::string_view, const std::string&, const Basliklar&,
               const std::optional<std::string>&, double) override {
    throw AgHatasi("bağlantı yok");
  }
};

inline Sunucu ulasilamaz_sunucu() {
  return Sunucu{"https://x.invalid/api/v1", std::make_shared<UlasilamazTasima>()};
}

}  // namespace telvaru::benchmark_destek
