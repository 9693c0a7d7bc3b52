// telvaru-vakit-servisi: Telvaru's own times service for hosting.
//   --disa-aktar KLASOR        writes the whole API of today as static files (see README.txt there)
//   --dinle ADRES:PORT         serves /api/v1/iller, /ilceler/{il_id}, /vakitler/{ilce_id} over
//                              HTTP (put a TLS terminator in front for the public); port 0 takes a
//                              free port; the address is printed on standard output once bound
//   --tarih YYYY-MM-DD         the day to serve instead of today's date in Turkey (UTC+3); a real
//                              day of the years 1900 to 2200
//   --istek-siniri N           requests per second allowed per client address (0: no limit)
//   --baglanti-siniri N        open connections allowed per client address (0: no limit); the
//                              default is 256, or 0 when --istek-siniri is 0 (behind a proxy)
//   --is-parcacigi N           worker threads of the server
// Every bad request gets the service's JSON error body with its status; nothing ends the server.
#include "vakit_servisi.hpp"
#include "telvaru/vakit/yerel_disa_aktar.hpp"

#include <algorithm>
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

Gun turkiye_tarihi() { return Gun{floor<days>(system_clock::now() + hours{3})}; }

// The years --tarih accepts: wide enough for any use, narrow enough for four-digit dates and the
// times computation.
constexpr int EN_ERKEN_YIL = 1900;
constexpr int EN_GEC_YIL = 2200;

std::optional<Gun> tarih_coz(std::string_view s) {
  int y = 0;
  unsigned m = 0, d = 0;
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  auto sayi = [&](std::size_t bas, std::size_t uzunluk, auto& hedef) {
    auto [son, hata] = std::from_chars(s.data() + bas, s.data() + bas + uzunluk, hedef);
    return hata == std::errc{} && son == s.data() + bas + uzunluk;
  };
  auto rakamlar = [&](std::size_t bas, std::size_t uzunluk) {
    return std::all_of(s.begin() + bas, s.begin() + bas + uzunluk,
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!rakamlar(0, 4) || !rakamlar(5, 2) || !rakamlar(8, 2)) return std::nullopt;
  if (!sayi(0, 4, y) || !sayi(5, 2, m) || !sayi(8, 2, d)) return std::nullopt;
  if (y < EN_ERKEN_YIL || y > EN_GEC_YIL) return std::nullopt;
  Gun g{year{y}, month{m}, day{d}};
  return g.ok() ? std::optional{g} : std::nullopt;
}

int dinle(const std::string& adres, VakitServisi& servis, const HttpSecenekleri& secenekler) {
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
  const bool dinlendi = http_dinle(servis, makine, port, secenekler, [&](int bagli) {
    std::cout << "Dinleniyor: http://" << makine << ':' << bagli << "/api/v1" << std::endl;
  });
  if (!dinlendi) {
    std::cerr << "Dinlenemedi: " << adres << '\n';
    return 1;
  }
  return 0;
}

int kullanim() {
  std::cerr << "Kullanım: telvaru-vakit-servisi (--disa-aktar KLASOR | --dinle ADRES:PORT)\n"
               "           [--tarih YYYY-MM-DD] [--istek-siniri N] [--baglanti-siniri N]\n"
               "           [--is-parcacigi N]\n";
  return 2;
}

int calistir(const std::vector<std::string>& argumanlar) {
  std::map<std::string, std::string> secenek;
  for (std::size_t i = 0; i < argumanlar.size(); i += 2) {
    const std::string& ad = argumanlar[i];
    if (i + 1 >= argumanlar.size() ||
        (ad != "--disa-aktar" && ad != "--dinle" && ad != "--tarih" && ad != "--istek-siniri" &&
         ad != "--baglanti-siniri" && ad != "--is-parcacigi")) {
      return kullanim();
    }
    secenek[ad] = argumanlar[i + 1];
  }
  if (secenek.contains("--disa-aktar") == secenek.contains("--dinle")) return kullanim();

  std::function<Gun()> bugun = turkiye_tarihi;
  if (auto t = secenek.find("--tarih"); t != secenek.end()) {
    auto g = tarih_coz(t->second);
    if (!g) {
      std::cerr << "Tarih YYYY-MM-DD biçiminde, " << EN_ERKEN_YIL << " ile " << EN_GEC_YIL
                << " yılları arasında geçerli bir gün olmalı: " << t->second << '\n';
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
  HttpSecenekleri http;
  // Behind a proxy every client has the proxy's address: both per-address limits are off.
  http.adres_basina_baglanti =
      sayi("--baglanti-siniri", sinir == 0 ? 0 : http.adres_basina_baglanti);
  http.is_parcacigi = sayi("--is-parcacigi", 2);
  if (sinir < 0 || http.adres_basina_baglanti < 0 || http.is_parcacigi < 1 ||
      http.is_parcacigi > 256) {
    return kullanim();
  }

  if (auto k = secenek.find("--disa-aktar"); k != secenek.end()) {
    const int n = disa_aktar(k->second, yer_verisi(), bugun());
    std::cout << n << " dosya yazıldı: " << k->second << '\n';
    return 0;
  }
  VakitServisi servis(bugun, sinir);
  return dinle(secenek["--dinle"], servis, http);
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
