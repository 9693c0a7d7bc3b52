// Benchmark: the readers of the times store that run every second (status record) and every two
// seconds (scheduler): vakit_listesi of one day and kalan_gun over 40 cached days.
#include "telvaru/temel/dosyalar.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include "onbellek_ortami.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace std::chrono;

// A store holding `gun_sayisi` days from today on, loaded from its cache file.
struct Hazirlik {
  explicit Hazirlik(int gun_sayisi) : ortam(telvaru::bugun_tarihi(), gun_sayisi) {
    depo.yukle("9541");
  }

  telvaru::benchmark_destek::OnbellekOrtami ortam;
  telvaru::VakitDeposu depo{telvaru::benchmark_destek::ulasilamaz_sunucu()};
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
