// The console's input on Windows: a portable reader of standard input that notes a stop signal in
// a flag; the signal is noticed when the read returns, which the console's Ctrl+C does.
#include "telvaru/platform/konsol_girdisi.hpp"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace telvaru {

namespace {

std::atomic<bool> sinyal_var{false};

extern "C" void sinyal_geldi(int) { sinyal_var.store(true); }

// Reads standard input a line at a time; a stop signal is noticed when the read returns, which
// the console's Ctrl+C does.
class StdGirdisi final : public KonsolGirdisi {
 public:
  StdGirdisi() {
    std::signal(SIGINT, sinyal_geldi);
    std::signal(SIGTERM, sinyal_geldi);
  }
  ~StdGirdisi() override {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }

  Olay bekle(std::string& parca) override {
    parca.clear();
    if (sinyal_var.load()) return Olay::SINYAL;
    int c = 0;
    while (parca.size() < 65536 && (c = std::getchar()) != EOF) {
      parca.push_back(static_cast<char>(c));
      if (c == '\n') break;
    }
    if (sinyal_var.load()) return Olay::SINYAL;
    if (parca.empty()) return Olay::SON;
    return Olay::VERI;
  }
};

}  // namespace

std::unique_ptr<KonsolGirdisi> konsol_girdisi_olustur(int) {
  return std::make_unique<StdGirdisi>();
}

}  // namespace telvaru
