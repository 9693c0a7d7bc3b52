// Benchmark: the readers of the times store that run every second (status record) and every two
// seconds (scheduler): vakit_listesi of one day and kalan_gun over 40 cached days.
#include "telvaru/dosyalar.hpp"
#include "telvaru/vakitler.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace std::chrono;

class AgsizTasima : public telvaru::Tasima {
 public:
  telvaru::Yanit gonder(std::string_view, const std::string&, const telvaru::Basliklar&,
                        const std::optional<std::string>&, double) override {
    throw telvaru::AgHatasi("ağ yok");
  }
};

// A store holding `gun_sayisi` days from today on, loaded from its cache file.
struct Hazirlik {
  explicit Hazirlik(int gun_sayisi) {
    klasor = std::filesystem::temp_directory_path() / "telvaru-benchmark-vakitler";
    std::filesystem::create_directories(klasor);
    ::setenv("TELVARU_VERI", klasor.c_str(), 1);
    telvaru::Json gunler = telvaru::Json::object();
    sys_days bugun{telvaru::bugun_tarihi()};
    for (int i = 0; i < gun_sayisi; ++i) {
      year_month_day g{bugun + days{i}};
      char tarih[16];
      std::snprintf(tarih, sizeof tarih, "%04d-%02u-%02u", static_cast<int>(g.year()),
                    static_cast<unsigned>(g.month()), static_cast<unsigned>(g.day()));
      gunler[tarih] = {{"Imsak", "05:41"},
                       {"Ogle", "13:05"},
                       {"Ikindi", "16:10"},
                       {"Aksam", "18:40"},
                       {"Yatsi", "19:55"}};
    }
    telvaru::json_yaz("vakitler_9541.json",
                      {{"ilce_id", "9541"}, {"guncelleme", 0}, {"gunler", gunler}});
    depo.yukle("9541");
  }
  ~Hazirlik() { std::filesystem::remove_all(klasor); }

  std::filesystem::path klasor;
  telvaru::VakitDeposu depo{telvaru::Sunucu("https://ornek.test", std::make_shared<AgsizTasima>())};
};

void BM_vakit_listesi_bir_gun(benchmark::State& state) {
  Hazirlik h(40);
  telvaru::Gun bugun = telvaru::bugun_tarihi();
  for (auto _ : state) benchmark::DoNotOptimize(h.depo.vakit_listesi(bugun));
}
BENCHMARK(BM_vakit_listesi_bir_gun);

// With the real calendar, as the program calls it.
void BM_kalan_gun_40(benchmark::State& state) {
  Hazirlik h(40);
  if (h.depo.kalan_gun() != 40) state.SkipWithError("40 gün beklenirdi");
  for (auto _ : state) benchmark::DoNotOptimize(h.depo.kalan_gun());
}
BENCHMARK(BM_kalan_gun_40);

}  // namespace
