// Benchmark: writing the settings record through Depo::guncelle (lock, JSON text, fsync, rename).
#include "telvaru/cekirdek/ayarlar.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

void BM_depo_guncelle(benchmark::State& state) {
  auto klasor = std::filesystem::temp_directory_path() / "telvaru-benchmark-depo";
  std::filesystem::create_directories(klasor);
  ::setenv("TELVARU_VERI", klasor.c_str(), 1);
  telvaru::Depo ayarlar = telvaru::ayarlar_yukle();
  int i = 0;
  for (auto _ : state) {
    ayarlar.guncelle({{"once_dk", i++ % 30}});
  }
  std::filesystem::remove_all(klasor);
}
BENCHMARK(BM_depo_guncelle);

}  // namespace
