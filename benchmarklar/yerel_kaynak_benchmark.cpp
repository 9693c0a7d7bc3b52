// Benchmarks of the built-in times source: one district's 31 days (the calculation alone and the
// whole answer body), the in-process answer through the times client, and the static export of
// every province and district of a day (target: under 2 s).
#include "telvaru/vakit/vakit_hesabi.hpp"
#include "telvaru/vakit/yerel_disa_aktar.hpp"
#include "telvaru/vakit/yerel_kaynak.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

using namespace std::chrono;
using namespace telvaru;

constexpr Gun ARALIK_15{year{2026}, month{12}, day{15}};

// Target: under 100 µs.
void BM_bir_ilcenin_31_gunu_hesap(benchmark::State& state) {
  const YerIlce& ilce = *yer_verisi().ilce(9541);
  const sys_days ilk{ARALIK_15};
  for (auto _ : state) {
    for (int i = 0; i < YEREL_GUN_SAYISI; ++i) {
      benchmark::DoNotOptimize(vakit_hesapla(Gun{ilk + days{i}}, ilce.enlem, ilce.boylam));
    }
  }
}
BENCHMARK(BM_bir_ilcenin_31_gunu_hesap)->Unit(benchmark::kMicrosecond);

void BM_bir_ilcenin_31_gunu_govde(benchmark::State& state) {
  const YerIlce& ilce = *yer_verisi().ilce(9541);
  for (auto _ : state) benchmark::DoNotOptimize(vakitler_govdesi(ilce, ARALIK_15));
}
BENCHMARK(BM_bir_ilcenin_31_gunu_govde)->Unit(benchmark::kMicrosecond);

// What the program does on a refresh with the built-in source: the client's envelope included.
void BM_yerel_istemci_vakitler(benchmark::State& state) {
  const Sunucu s(std::string{YEREL_TABAN}, std::make_shared<YerelTasima>([] { return ARALIK_15; }));
  for (auto _ : state) benchmark::DoNotOptimize(s.get("/vakitler/9541"));
}
BENCHMARK(BM_yerel_istemci_vakitler)->Unit(benchmark::kMicrosecond);

// Target: under 2 s for all 81 provinces and 973 districts.
void BM_disa_aktar_tum_ilceler(benchmark::State& state) {
  const auto klasor = std::filesystem::temp_directory_path() /
                      ("telvaru-disa-aktar-" + std::to_string(std::random_device{}()));
  for (auto _ : state) benchmark::DoNotOptimize(disa_aktar(klasor, yer_verisi(), ARALIK_15));
  std::filesystem::remove_all(klasor);
}
BENCHMARK(BM_disa_aktar_tum_ilceler)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
