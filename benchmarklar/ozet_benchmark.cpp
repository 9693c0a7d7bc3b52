// Benchmark: one status record, as the page asks for it every second, with 40 cached days of
// prayer times and the default settings (default volume program), at a moment between prayers.
#include "telvaru/ayarlar.hpp"
#include "telvaru/ozet.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using telvaru::Gun;
using telvaru::Json;

// Like the times store: day objects of time texts keyed by the date text, read under a lock and
// turned into a day list on every call.
class GunlukVakitler {
 public:
  explicit GunlukVakitler(Gun ilk, int gun_sayisi) {
    for (int i = 0; i < gun_sayisi; ++i) {
      _gunler.emplace(_metin(Gun{local_days{ilk} + days{i}}), Json{{"Imsak", "05:30"},
                                                                   {"Ogle", "13:11"},
                                                                   {"Ikindi", "16:20"},
                                                                   {"Aksam", "18:50"},
                                                                   {"Yatsi", "20:15"}});
    }
  }

  std::vector<telvaru::VakitGirdisi> vakit_listesi(Gun g) const {
    std::vector<telvaru::VakitGirdisi> liste;
    std::lock_guard kilit{_kilit};
    auto it = _gunler.find(_metin(g));
    if (it == _gunler.end()) return liste;
    for (const auto& [kod, ad] : telvaru::VAKITLER) {
      const std::string& s = it->second.at(kod).get_ref<const std::string&>();
      int sa = std::stoi(s.substr(0, 2));
      int dk = std::stoi(s.substr(3, 2));
      liste.push_back({std::string{kod}, std::string{ad}, telvaru::zaman_yap(g, sa, dk)});
    }
    return liste;
  }

 private:
  static std::string _metin(Gun g) {
    char tampon[16];
    std::snprintf(tampon, sizeof tampon, "%04d-%02u-%02u", static_cast<int>(g.year()),
                  static_cast<unsigned>(g.month()), static_cast<unsigned>(g.day()));
    return tampon;
  }

  mutable std::recursive_mutex _kilit;
  std::map<std::string, Json> _gunler;
};

void BM_ozet(benchmark::State& state) {
  const Gun bugun{year{2026}, October, day{13}};
  GunlukVakitler vakitler{Gun{local_days{bugun} - days{3}}, 40};
  telvaru::OzetGirdisi girdi;
  girdi.simdi = telvaru::zaman_yap(bugun, 15, 0, 7);
  girdi.cfg = telvaru::VARSAYILAN_AYARLAR;
  girdi.durum = telvaru::VARSAYILAN_DURUM;
  girdi.vakit_listesi = [&vakitler](Gun g) { return vakitler.vakit_listesi(g); };
  girdi.kalan_gun = 37;
  for (auto _ : state) {
    benchmark::DoNotOptimize(telvaru::ozet(girdi));
  }
}
BENCHMARK(BM_ozet)->Unit(benchmark::kMicrosecond);

}  // namespace
