// The runner of the page's bridge calls: a thread per call up to a cap, joined when done.
#include "telvaru/kopru/cagri_yurutucu.hpp"

#include "telvaru/kopru/kopru_iletisi.hpp"
#include "telvaru/platform/is_adi.hpp"

#include <exception>
#include <system_error>
#include <utility>

namespace telvaru {

namespace {

void cevap_ver(const std::function<void(Json)>& cevapla, Json cevap) noexcept {
  try {
    cevapla(std::move(cevap));
  } catch (...) {
    // The shell could not hand the answer on (its window went): the answer is lost.
  }
}

}  // namespace

CagriYurutucu::CagriYurutucu(int sinir) : _sinir(sinir) {}

CagriYurutucu::~CagriYurutucu() {
  {
    std::lock_guard<std::mutex> k(_kilit);
    _bitiyor = true;
  }
  _topla(true);
}

void CagriYurutucu::hepsini_bekle() { _topla(true); }

int CagriYurutucu::calisan() const {
  std::lock_guard<std::mutex> k(_kilit);
  int n = 0;
  for (const auto& c : _cagrilar) n += c.bitti->load() ? 0 : 1;
  return n;
}

bool CagriYurutucu::yurut(std::function<Json()> cagri, std::function<void(Json)> cevapla) {
  _topla(false);
  {
    std::lock_guard<std::mutex> k(_kilit);
    if (!_bitiyor && static_cast<int>(_cagrilar.size()) < _sinir) {
      auto bitti = std::make_shared<std::atomic<bool>>(false);
      try {
        _cagrilar.push_back(Cagri{std::thread([cagri = std::move(cagri), cevapla, bitti] {
                                    is_adi_ver("kopru");
                                    Json cevap;
                                    try {
                                      cevap = cagri();
                                    } catch (...) {
                                      cevap = baglanti_yok_cevabi();
                                    }
                                    cevap_ver(cevapla, std::move(cevap));
                                    bitti->store(true);
                                  }),
                                  bitti});
        return true;
      } catch (const std::system_error&) {
        // No thread to be had: the call is refused like one past the cap.
      }
    }
  }
  cevap_ver(cevapla, baglanti_yok_cevabi());
  return false;
}

void CagriYurutucu::_topla(bool hepsi) {
  std::list<Cagri> biten;
  {
    std::lock_guard<std::mutex> k(_kilit);
    for (auto i = _cagrilar.begin(); i != _cagrilar.end();) {
      if (hepsi || i->bitti->load()) {
        auto sonraki = std::next(i);
        biten.splice(biten.end(), _cagrilar, i);
        i = sonraki;
      } else {
        ++i;
      }
    }
  }
  for (auto& c : biten) c.is.join();
}

}  // namespace telvaru
