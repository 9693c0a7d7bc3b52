// Benchmarks of the core: one scheduler tick with no window in force, and the CPU that a started
// core uses while its scheduler and network worker wait.
#include "telvaru/cekirdek/cekirdek.hpp"

#include "onbellek_ortami.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

using namespace telvaru;
using namespace std::chrono;
using benchmark_destek::OnbellekOrtami;
using benchmark_destek::ulasilamaz_sunucu;

constexpr Gun GUN{year{2026}, October, day{13}};

// 40 cached days of district 9541 around GUN.
struct Ortam : OnbellekOrtami {
  Ortam() : OnbellekOrtami(Gun{local_days{GUN} - days{2}}, 40) {}
};

void BM_zamanlayici_tik(benchmark::State& state) {
  Ortam ortam;
  // 03:00: no window in force; the step in force (the 23:15 closing) is applied at the first tick.
  Cekirdek c{ulasilamaz_sunucu(), std::make_unique<medya::Arka>(),
             [] { return zaman_yap(GUN, 3, 0); }};
  c.zamanlayici().tik();
  for (auto _ : state) c.zamanlayici().tik();
}
BENCHMARK(BM_zamanlayici_tik);

// CPU time of the whole process over 4 seconds of a started, idle core (default timing: a tick
// every 2 seconds, a refresh every 60 seconds); reported as CPU milliseconds per second.
void BM_bosta_cekirdek(benchmark::State& state) {
  Ortam ortam;
  Cekirdek c{ulasilamaz_sunucu(), std::make_unique<medya::Arka>(),
             [] { return zaman_yap(GUN, 3, 0); }};
  c.baslat();
  std::this_thread::sleep_for(milliseconds{300});  // the start-up refresh and first steps
  double cpu_ms = 0;
  constexpr double SURE_SN = 4;
  for (auto _ : state) {
    std::clock_t bas = std::clock();
    std::this_thread::sleep_for(duration<double>{SURE_SN});
    cpu_ms = 1000.0 * static_cast<double>(std::clock() - bas) / CLOCKS_PER_SEC;
  }
  state.counters["cpu_ms_saniyede"] = cpu_ms / SURE_SN;
  c.durdur();
}
BENCHMARK(BM_bosta_cekirdek)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
