// Benchmarks of the core: one scheduler tick with no window in force, and the CPU that a started
// core uses while its scheduler and network worker wait.
#include "telvaru/cekirdek.hpp"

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

// A data folder of its own with 40 cached days of district 9541 from 13 October 2026 on.
struct Ortam {
  std::filesystem::path klasor;

  Ortam() {
    std::random_device r;
    klasor = std::filesystem::temp_directory_path() / ("telvaru-benchmark-" + std::to_string(r()));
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
    std::ofstream(klasor / "vakitler_9541.json")
        << Json{{"ilce_id", "9541"}, {"guncelleme", 0}, {"gunler", gunler}}.dump();
  }
  ~Ortam() {
    ::unsetenv("TELVARU_VERI");
    std::error_code h;
    std::filesystem::remove_all(klasor, h);
  }

  static constexpr Gun GUN{year{2026}, month{10}, day{13}};
};

// A service that is never reachable.
class UlasilamazTasima : public Tasima {
 public:
  Yanit gonder(std::string_view, const std::string&, const Basliklar&,
               const std::optional<std::string>&, double) override {
    throw AgHatasi("bağlantı yok");
  }
};

Sunucu ulasilamaz() {
  return Sunucu{"https://x.invalid/api/v1", std::make_shared<UlasilamazTasima>()};
}

void BM_zamanlayici_tik(benchmark::State& state) {
  Ortam ortam;
  // 03:00: no window in force; the step in force (the 23:15 closing) is applied at the first tick.
  Cekirdek c{ulasilamaz(), std::make_unique<medya::Arka>(),
             [] { return zaman_yap(Ortam::GUN, 3, 0); }};
  c.zamanlayici.tik();
  for (auto _ : state) c.zamanlayici.tik();
}
BENCHMARK(BM_zamanlayici_tik);

// CPU time of the whole process over 4 seconds of a started, idle core (default timing: a tick
// every 2 seconds, a refresh every 60 seconds); reported as CPU milliseconds per second.
void BM_bosta_cekirdek(benchmark::State& state) {
  Ortam ortam;
  Cekirdek c{ulasilamaz(), std::make_unique<medya::Arka>(),
             [] { return zaman_yap(Ortam::GUN, 3, 0); }};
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
