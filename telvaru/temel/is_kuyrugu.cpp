// The worker thread of IsKuyrugu: takes the jobs in order, each inside one catch boundary.
#include "telvaru/temel/is_kuyrugu.hpp"

#include "telvaru/ortak/hata.hpp"
#include "telvaru/platform/is_adi.hpp"

#include <exception>
#include <utility>

namespace telvaru {

IsKuyrugu::IsKuyrugu(std::string ad, std::function<void(std::string_view)> hata)
    : _ad(std::move(ad)), _hata(std::move(hata)) {}

IsKuyrugu::~IsKuyrugu() { bitir(); }

bool IsKuyrugu::koy(Is is) {
  {
    std::lock_guard<std::mutex> k(_kilit);
    if (_bitiyor) return false;
    if (!_is.joinable()) {
      try {
        _is = std::thread([this] { _govde(); });
      } catch (...) {
        return false;  // no thread to be had: the job is not taken
      }
    }
    _isler.push_back(std::move(is));
  }
  _var.notify_one();
  return true;
}

void IsKuyrugu::bitir() {
  std::thread is;
  {
    std::lock_guard<std::mutex> k(_kilit);
    _bitiyor = true;
    is = std::move(_is);
  }
  _var.notify_one();
  if (is.joinable()) is.join();
}

void IsKuyrugu::_govde() {
  is_adi_ver(_ad);
  for (;;) {
    Is is;
    {
      std::unique_lock<std::mutex> k(_kilit);
      _var.wait(k, [this] { return _bitiyor || !_isler.empty(); });
      if (_isler.empty()) return;  // stopping, and nothing is left to run
      is = std::move(_isler.front());
      _isler.pop_front();
    }
    try {
      is();
    } catch (...) {
      if (_hata) {
        try {
          _hata(hata_metni(std::current_exception()));
        } catch (...) {
          // Not even the report could be made; the next job still runs.
        }
      }
    }
  }
}

}  // namespace telvaru
