// Benchmarks of the status record that the page asks for every second: the record alone over a
// times store with 40 cached days and the default settings (default volume program), and the
// core's whole call, which also copies the settings and state and reads the scheduler's pair.
#include "telvaru/ayarlar.hpp"
#include "telvaru/cekirdek.hpp"
#include "telvaru/ozet.hpp"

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

// A data folder of its own with 40 cached days of district 9541 around GUN.
struct OzetOrtami {
  std::filesystem::path klasor;

  OzetOrtami() {
    std::random_device r;
    klasor = std::filesystem::temp_directory_path() / ("telvaru-ozet-" + std::to_string(r()));
    std::filesystem::create_directories(klasor);
    ::setenv("TELVARU_VERI", klasor.c_str(), 1);
    Json gunler = Json::object();
    for (int i = -2; i < 38; ++i) {
      Gun g{local_days{GUN} + days{i}};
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
  ~OzetOrtami() {
    ::unsetenv("TELVARU_VERI");
    std::error_code h;
    std::filesystem::remove_all(klasor, h);
  }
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
  girdi.cfg = VARSAYILAN_AYARLAR;
  girdi.durum = VARSAYILAN_DURUM;
  girdi.vakit_listesi = [&vakitler](Gun g) { return vakitler.vakit_listesi(g); };
  girdi.kalan_gun = 38;
  for (auto _ : state) {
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
