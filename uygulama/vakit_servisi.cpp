// telvaru-vakit-servisi: Telvaru's own times service for hosting.
//   --disa-aktar KLASOR        writes the whole API of today as static files (see README.txt there)
//   --dinle ADRES:PORT         serves /api/v1/iller, /ilceler/{il_id}, /vakitler/{ilce_id} over
//                              HTTP (put a TLS terminator in front for the public); port 0 takes a
//                              free port; the address is printed on standard output once bound
//   --tarih YYYY-MM-DD         the day to serve instead of today's date in Turkey (UTC+3)
//   --istek-siniri N           requests per second allowed per client address (0: no limit)
//   --is-parcacigi N           worker threads of the server
// Every bad request gets the service's JSON error body with its status; nothing ends the server.
#include "telvaru/yerel_disa_aktar.hpp"
#include "telvaru/yerel_kaynak.hpp"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace telvaru;
using namespace std::chrono;

constexpr std::string_view API = "/api/v1";
constexpr const char* JSON_TURU = "application/json; charset=utf-8";

Gun turkiye_tarihi() { return Gun{floor<days>(system_clock::now() + hours{3})}; }

std::optional<Gun> tarih_coz(std::string_view s) {
  int y = 0;
  unsigned m = 0, d = 0;
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto sayi = [&](std::size_t bas, std::size_t uzunluk, auto& hedef) {
    auto [son, hata] = std::from_chars(s.data() + bas, s.data() + bas + uzunluk, hedef);
    return hata == std::errc{} && son == s.data() + bas + uzunluk;
  };
  if (!sayi(0, 4, y) || !sayi(5, 2, m) || !sayi(8, 2, d)) return std::nullopt;
  Gun g{year{y}, month{m}, day{d}};
  return g.ok() ? std::optional{g} : std::nullopt;
}

// Every answer of one day, made once per day and then only looked up.
struct Tablo {
  Gun gun;
  std::unordered_map<std::string, std::string> govdeler;  // resource path → body
};

std::shared_ptr<const Tablo> tablo_yap(const YerVerisi& veri, Gun gun) {
  auto t = std::make_shared<Tablo>();
  t->gun = gun;
  t->govdeler.emplace("/iller", iller_govdesi(veri));
  for (const YerIl& il : veri.iller) {
    t->govdeler.emplace("/ilceler/" + std::to_string(il.id), ilceler_govdesi(il));
    for (const YerIlce& ilce : il.ilceler) {
      t->govdeler.emplace("/vakitler/" + std::to_string(ilce.id), vakitler_govdesi(ilce, gun));
    }
  }
  return t;
}

class Servis {
 public:
  Servis(std::function<Gun()> bugun, double saniyede_istek)
      : _bugun(std::move(bugun)), _siniri(saniyede_istek) {}

  // The answer to a GET of a path below the base address.
  KaynakYaniti yanitla(std::string_view yol) {
    auto tablo = _tablo();
    std::string_view kaynak = yol.substr(0, yol.find('?'));
    if (auto it = tablo->govdeler.find(std::string{kaynak}); it != tablo->govdeler.end()) {
      return {200, it->second};
    }
    return kaynak_yaniti(yer_verisi(), yol, tablo->gun);
  }

  // False when the client at `adres` has used up its requests of this second.
  bool izin_ver(const std::string& adres) {
    if (_siniri <= 0) return true;
    const double simdi = duration<double>(steady_clock::now().time_since_epoch()).count();
    std::lock_guard kilit(_kova_kilidi);
    if (_kovalar.size() > 100000) _kovalar.clear();  // bounded memory under address churn
    auto [it, yeni] = _kovalar.try_emplace(adres, Kova{_siniri, simdi});
    Kova& k = it->second;
    if (!yeni) {
      k.jeton = std::min(_siniri, k.jeton + (simdi - k.son) * _siniri);
      k.son = simdi;
    }
    if (k.jeton < 1) return false;
    k.jeton -= 1;
    return true;
  }

 private:
  std::shared_ptr<const Tablo> _tablo() {
    const Gun bugun = _bugun();
    {
      std::lock_guard kilit(_tablo_kilidi);
      if (_simdiki && _simdiki->gun == bugun) return _simdiki;
    }
    auto yeni = tablo_yap(yer_verisi(), bugun);  // outside the lock; a twin build is harmless
    std::lock_guard kilit(_tablo_kilidi);
    _simdiki = yeni;
    return yeni;
  }

  struct Kova {
    double jeton;
    double son;
  };

  const std::function<Gun()> _bugun;
  const double _siniri;
  std::mutex _tablo_kilidi;
  std::shared_ptr<const Tablo> _simdiki;  // guarded by _tablo_kilidi
  std::mutex _kova_kilidi;
  std::unordered_map<std::string, Kova> _kovalar;  // guarded by _kova_kilidi
};

void hata_yaz(httplib::Response& res, int durum, std::string_view kod, std::string_view hata) {
  res.status = durum;
  res.set_content(hata_govdesi(kod, hata), JSON_TURU);
}

// The error body for a status that the HTTP library set itself (malformed request, too long).
void kutuphane_hatasi(httplib::Response& res) {
  switch (res.status) {
    case 404:
      return hata_yaz(res, 404, "kaynak_yok", "Böyle bir kaynak yok.");
    case 405:
      return hata_yaz(res, 405, "yontem", "Yalnızca GET istekleri yanıtlanır.");
    case 408:
      return hata_yaz(res, 408, "zaman_asimi", "İstek zamanında tamamlanmadı.");
    case 413:
      return hata_yaz(res, 413, "buyuk_istek", "İstek çok büyük.");
    case 414:
      return hata_yaz(res, 414, "uzun_adres", "İstek adresi çok uzun.");
    default:
      if (res.status >= 500) return hata_yaz(res, res.status, "sunucu", "Sunucu hatası.");
      return hata_yaz(res, res.status, "gecersiz_istek", "Geçersiz istek.");
  }
}

int dinle(const std::string& adres, Servis& servis, int is_parcacigi) {
  const auto iki_nokta = adres.rfind(':');
  int port = -1;
  if (iki_nokta != std::string::npos) {
    auto [son, hata] =
        std::from_chars(adres.data() + iki_nokta + 1, adres.data() + adres.size(), port);
    if (hata != std::errc{} || son != adres.data() + adres.size()) port = -1;
  }
  if (iki_nokta == std::string::npos || iki_nokta == 0 || port < 0 || port > 65535) {
    std::cerr << "Dinleme adresi ADRES:PORT biçiminde olmalı, örneğin 127.0.0.1:8080.\n";
    return 2;
  }
  const std::string makine = adres.substr(0, iki_nokta);

  httplib::Server sunucu;
  sunucu.new_task_queue = [is_parcacigi] {
    return new httplib::ThreadPool(static_cast<std::size_t>(is_parcacigi));
  };
  sunucu.set_tcp_nodelay(true);
  sunucu.set_read_timeout(5, 0);
  sunucu.set_write_timeout(5, 0);
  sunucu.set_keep_alive_timeout(5);
  sunucu.set_keep_alive_max_count(10000);
  sunucu.set_payload_max_length(1024);
  sunucu.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    try {
      if (req.target.size() > API.size() + EN_UZUN_YOL) {
        hata_yaz(res, 414, "uzun_adres", "İstek adresi çok uzun.");
      } else if (req.method != "GET" && req.method != "HEAD") {
        res.set_header("Allow", "GET, HEAD");
        hata_yaz(res, 405, "yontem", "Yalnızca GET istekleri yanıtlanır.");
      } else if (!servis.izin_ver(req.remote_addr)) {
        res.set_header("Retry-After", "1");
        hata_yaz(res, 429, "cok_fazla_istek", "Çok fazla istek; biraz sonra tekrar deneyin.");
      } else if (!std::string_view{req.target}.starts_with(API)) {
        hata_yaz(res, 404, "kaynak_yok", "Böyle bir kaynak yok.");
      } else {
        KaynakYaniti y = servis.yanitla(std::string_view{req.target}.substr(API.size()));
        res.status = y.durum;
        res.set_content(std::move(y.govde), JSON_TURU);
      }
    } catch (const std::exception&) {
      hata_yaz(res, 500, "sunucu", "Sunucu hatası.");
    }
    return httplib::Server::HandlerResponse::Handled;
  });
  sunucu.set_error_handler(
      httplib::Server::HandlerWithResponse{[](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) kutuphane_hatasi(res);
        return httplib::Server::HandlerResponse::Handled;
      }});

  const int bagli =
      port == 0 ? sunucu.bind_to_any_port(makine) : (sunucu.bind_to_port(makine, port) ? port : -1);
  if (bagli <= 0) {
    std::cerr << "Dinlenemedi: " << adres << '\n';
    return 1;
  }
  std::cout << "Dinleniyor: http://" << makine << ':' << bagli << API << std::endl;
  return sunucu.listen_after_bind() ? 0 : 1;
}

int kullanim() {
  std::cerr << "Kullanım: telvaru-vakit-servisi (--disa-aktar KLASOR | --dinle ADRES:PORT)\n"
               "           [--tarih YYYY-MM-DD] [--istek-siniri N] [--is-parcacigi N]\n";
  return 2;
}

int calistir(const std::vector<std::string>& argumanlar) {
  std::map<std::string, std::string> secenek;
  for (std::size_t i = 0; i < argumanlar.size(); i += 2) {
    const std::string& ad = argumanlar[i];
    if (i + 1 >= argumanlar.size() || (ad != "--disa-aktar" && ad != "--dinle" && ad != "--tarih" &&
                                       ad != "--istek-siniri" && ad != "--is-parcacigi")) {
      return kullanim();
    }
    secenek[ad] = argumanlar[i + 1];
  }
  if (secenek.contains("--disa-aktar") == secenek.contains("--dinle")) return kullanim();

  std::function<Gun()> bugun = turkiye_tarihi;
  if (auto t = secenek.find("--tarih"); t != secenek.end()) {
    auto g = tarih_coz(t->second);
    if (!g) {
      std::cerr << "Tarih YYYY-MM-DD biçiminde geçerli bir gün olmalı: " << t->second << '\n';
      return 2;
    }
    bugun = [g = *g] { return g; };
  }
  auto sayi = [&](const char* ad, int varsayilan) {
    auto it = secenek.find(ad);
    if (it == secenek.end()) return varsayilan;
    int n = -1;
    auto [son, hata] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), n);
    return hata == std::errc{} && son == it->second.data() + it->second.size() ? n : -1;
  };
  const int sinir = sayi("--istek-siniri", 2000);
  const int is_parcacigi = sayi("--is-parcacigi", 64);
  if (sinir < 0 || is_parcacigi < 1 || is_parcacigi > 1024) return kullanim();

  if (auto k = secenek.find("--disa-aktar"); k != secenek.end()) {
    const int n = disa_aktar(k->second, yer_verisi(), bugun());
    std::cout << n << " dosya yazıldı: " << k->second << '\n';
    return 0;
  }
  Servis servis(bugun, sinir);
  return dinle(secenek["--dinle"], servis, is_parcacigi);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return calistir(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "Telvaru vakit servisi bir hata ile durdu: " << e.what() << '\n';
  }
  return 1;
}
