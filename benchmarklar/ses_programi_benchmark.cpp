// Benchmark: normalising a 48-step volume program from its stored form, as the scheduler does on
// every tick.
#include "telvaru/cekirdek/ses_programi.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_adimlar(benchmark::State& state) {
  // One step every half hour, in reverse order and with unrounded percentages, so that sorting
  // and rounding both have work to do.
  telvaru::Json ham = telvaru::Json::array();
  for (int i = 47; i >= 0; --i) ham.push_back(telvaru::Json::array({i * 30, (i * 7) % 101}));
  for (auto _ : state) {
    auto liste = telvaru::adimlar(ham);
    benchmark::DoNotOptimize(liste);
  }
}
BENCHMARK(BM_adimlar);

}  // namespace
