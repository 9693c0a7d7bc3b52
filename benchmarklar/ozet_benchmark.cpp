// Benchmarks of the status record that the page asks for every second: the record alone over a
// times store with 40 cached days and the default settings (default volume program), and the
// core's whole call, which also copies the settings and state and reads the scheduler's pair.
#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/cekirdek/ozet.hpp"

#include "onbellek_ortami.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

using namespace telvaru;
using namespace std::chrono;

constexpr Gun GUN{year{2026}, October, day{13}};

// 40 cached days of district 9541 around GUN.
struct OzetOrtami : benchmark_destek::OnbellekOrtami {
  OzetOrtami() : OnbellekOrtami(Gun{local_days{GUN} - days{2}}, 40) {}
};

// 15:00:07, between Ogle and Ikindi: a next window, progress from the previous prayer, the
// program between two steps.
Zaman an() { return zaman_yap(GUN, 15, 0, 7); }

void BM_ozet(benchmark::State& state) {
  OzetOrtami ortam;
  VakitDeposu vakitler{Sunucu{"https://x.invalid/api/v1"}};
  vakitler.yukle("9541");
  OzetGirdisi girdi;
  girdi.simdi = an();
  girdi.durum = VARSAYILAN_DURUM;
  girdi.vakit_listesi = [&vakitler](Gun g) { return vakitler.vakit_listesi(g); };
  girdi.kalan_gun = 38;
  const Json cfg = VARSAYILAN_AYARLAR;
  for (auto _ : state) {
    girdi.ayarlar = ayar_ozeti(cfg);  // as the core reads its snapshot for every record
    benchmark::DoNotOptimize(ozet(girdi));
  }
}
BENCHMARK(BM_ozet)->Unit(benchmark::kMicrosecond);

void BM_cekirdek_ozet(benchmark::State& state) {
  OzetOrtami ortam;
  Cekirdek c{Sunucu{"https://x.invalid/api/v1"}, std::make_unique<medya::Arka>(), an};
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.ozet());
  }
}
BENCHMARK(BM_cekirdek_ozet)->Unit(benchmark::kMicrosecond);

}  // namespace
