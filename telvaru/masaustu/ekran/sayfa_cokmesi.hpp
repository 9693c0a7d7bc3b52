// What the window does when the process behind its page ends unexpectedly (WebKit's web process
// on Linux, WebView2's browser or render process on Windows): it loads the page again, unless the
// process has ended too often within a short time; then it gives up, says so in the log and in
// the window, and tries again only at the next show, rather than reloading for ever. The decision
// counts the ends within a sliding time window, on an injected clock.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace telvaru {

enum class CokmeKarari { YENIDEN_YUKLE, VAZGEC };

struct CokmeSiniri {
  int en_cok = 3;                         // this many ends within `sure` give up (at least 1)
  std::chrono::milliseconds sure{60000};  // ends older than this are forgotten
};

class CokmeSayaci {
 public:
  using Saat = std::function<std::chrono::steady_clock::time_point()>;
  explicit CokmeSayaci(
      CokmeSiniri sinir = {}, Saat saat = [] { return std::chrono::steady_clock::now(); });

  // Records one end of the page's process, now, and says what the window does about it.
  CokmeKarari coktu();

  const CokmeSiniri sinir;

 private:
  Saat _saat;
  std::deque<std::chrono::steady_clock::time_point> _anlar;  // ends not yet forgotten, oldest first
};

// The log's line for a decision.
std::string cokme_kaydi(CokmeKarari karar, const CokmeSiniri& sinir);

// Shown in the window in place of the page once the window has given up.
inline constexpr std::string_view SAYFA_GOSTERILEMIYOR =
    "Sayfa gösterilemiyor: sayfanın süreci kısa sürede birkaç kez beklenmedik biçimde kapandı.\n\n"
    "Ezan vakitlerinde müzik yine duracak. Pencereyi kapatıp yeniden açtığınızda sayfa yeniden "
    "denenecek.";

}  // namespace telvaru
