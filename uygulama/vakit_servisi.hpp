// telvaru-vakit-servisi's request handling, apart from the HTTP layer: the answers of the day
// (made once per day and then looked up), the per-address request limit, the count of open
// connections in all and per address, and the answer of one request (method, target, client
// address) with the service's error bodies.
#pragma once

#include "telvaru/vakit/yerel_kaynak.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace telvaru {

class VakitServisi {
 public:
  // `saniyede_istek`: requests per second allowed per client address; 0 means no limit.
  VakitServisi(std::function<Gun()> bugun, double saniyede_istek);

  // The answer to one request. `yontem` is the method as sent, `hedef` the request target.
  KaynakYaniti yanitla(std::string_view yontem, std::string_view hedef, const std::string& adres);

 private:
  struct _Tablo {
    Gun gun;
    std::unordered_map<std::string, std::string> govdeler;  // resource path → body
  };
  struct _Kova {
    double jeton;
    double son;
  };

  std::shared_ptr<const _Tablo> _tablo();
  bool _izin_ver(const std::string& adres);

  const std::function<Gun()> _bugun;
  const double _siniri;
  std::mutex _tablo_kilidi;
  std::shared_ptr<const _Tablo> _simdiki;  // guarded by _tablo_kilidi
  std::mutex _kova_kilidi;
  std::unordered_map<std::string, _Kova> _kovalar;  // guarded by _kova_kilidi
};

// The open connections of the server, in all and per client address, with their limits. Every
// worker thread calls it; one lock guards the counts.
class BaglantiSayaci {
 public:
  // `en_cok`: connections in all; `adres_basina`: per client address, 0 means no such limit.
  BaglantiSayaci(int en_cok, int adres_basina);

  // Counts a new connection from `adres`; false, and nothing counted, when that would pass a
  // limit.
  bool ekle(const std::string& adres);
  // Ends a connection that `ekle` counted.
  void cikar(const std::string& adres);

 private:
  const int _en_cok;
  const int _adres_basina;
  std::mutex _kilit;
  int _toplam = 0;                                 // guarded by _kilit
  std::unordered_map<std::string, int> _adresler;  // guarded by _kilit; only addresses above 0
};

// Connections the server keeps open at once, in all.
inline constexpr int EN_COK_BAGLANTI = 2048;

struct HttpSecenekleri {
  int is_parcacigi = 2;             // worker threads
  int adres_basina_baglanti = 256;  // open connections per client address; 0: no limit
};

// Serves `servis` over HTTP on `makine`:`port` (0: a free port). Calls `hazir` with the bound port
// once listening, then runs until the process ends. False when the address can't be bound.
bool http_dinle(VakitServisi& servis, const std::string& makine, int port,
                const HttpSecenekleri& secenekler, const std::function<void(int)>& hazir);

}  // namespace telvaru
