// Benchmark: the planner's `sonraki` over four days of prayer times, as the scheduler and the
// status record call it every one or two seconds.
#include "telvaru/cekirdek/planlayici.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

using namespace std::chrono;
using telvaru::Gun;
using telvaru::VakitGirdisi;

constexpr Gun BUGUN{year{2026}, October, day{13}};

// Four days of the five prayers, handed out by copy as the times store does.
telvaru::VakitListesi dort_gun() {
  std::map<Gun, std::vector<VakitGirdisi>> gunler;
  for (int i = -1; i <= 2; ++i) {
    Gun g{local_days{BUGUN} + days{i}};
    gunler[g] = {{"Imsak", "Sabah", telvaru::zaman_yap(g, 5, 40)},
                 {"Ogle", "Öğle", telvaru::zaman_yap(g, 13, 11)},
                 {"Ikindi", "İkindi", telvaru::zaman_yap(g, 16, 20)},
                 {"Aksam", "Akşam", telvaru::zaman_yap(g, 18, 50)},
                 {"Yatsi", "Yatsı", telvaru::zaman_yap(g, 20, 5)}};
  }
  return [gunler](Gun g) {
    auto it = gunler.find(g);
    return it == gunler.end() ? std::vector<VakitGirdisi>{} : it->second;
  };
}

// A window in force today, with a skipped identity that has to be compared on the way.
void BM_sonraki(benchmark::State& state) {
  auto vakitler = dort_gun();
  telvaru::KodKumesi acik{"Ogle", "Ikindi", "Aksam", "Yatsi"};
  auto simdi = telvaru::zaman_yap(BUGUN, 13, 12);
  for (auto _ : state) {
    auto p = telvaru::sonraki(simdi, vakitler, acik, 1, 6, "2026-10-12T13:17:00");
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_sonraki);

// The whole scan: no enabled prayer, so all four days are asked for and gone through.
void BM_sonraki_tam_tarama(benchmark::State& state) {
  auto vakitler = dort_gun();
  telvaru::KodKumesi acik{"Yok"};
  auto simdi = telvaru::zaman_yap(BUGUN, 13, 12);
  for (auto _ : state) {
    auto p = telvaru::sonraki(simdi, vakitler, acik, 1, 6, "2026-10-12T13:17:00");
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_sonraki_tam_tarama);

}  // namespace
