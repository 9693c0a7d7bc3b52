// Test support: prayer times in memory, handed to the planner and the status record as the
// times store's day lists. The lists it gives share the days, so days added or removed later are
// seen by them.
#pragma once

#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/cekirdek/planlayici.hpp"
#include "telvaru/temel/zaman.hpp"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace telvaru::test {

class SahteVakitler {
 public:
  // Adds (or replaces) a day with the five times as "HH:MM" in VAKITLER order; an empty text
  // leaves that prayer out of the day's list.
  void ekle(Gun g, const std::array<const char*, 5>& saatler) {
    auto& liste = (*_gunler)[g];
    liste.clear();
    for (std::size_t i = 0; i < VAKITLER.size(); ++i) {
      std::string s = saatler[i];
      if (s.empty()) continue;
      liste.push_back({std::string{VAKITLER[i].kod}, std::string{VAKITLER[i].ad},
                       zaman_yap(g, std::stoi(s.substr(0, 2)), std::stoi(s.substr(3, 2)))});
    }
  }

  // A day with the times 05:30, 13:11, 16:20, 18:50 and 20:15.
  void olagan(Gun g) { ekle(g, {"05:30", "13:11", "16:20", "18:50", "20:15"}); }

  void sil(Gun g) { _gunler->erase(g); }

  VakitListesi liste() const {
    return [gunler = _gunler](Gun g) {
      auto it = gunler->find(g);
      return it == gunler->end() ? std::vector<VakitGirdisi>{} : it->second;
    };
  }

 private:
  std::shared_ptr<std::map<Gun, std::vector<VakitGirdisi>>> _gunler =
      std::make_shared<std::map<Gun, std::vector<VakitGirdisi>>>();
};

}  // namespace telvaru::test
