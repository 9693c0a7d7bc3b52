// The envelope of every exchange with the times service: headers, body form, and the reading of a
// response's status and body into a JSON value or a SunucuHatasi.
#include "telvaru/vakit/sunucu.hpp"

#include "telvaru/ortak/paket.hpp"

#include <cstdlib>

#ifndef TELVARU_API_VARSAYILAN
#define TELVARU_API_VARSAYILAN "telvaru://yerel/api/v1"
#endif

namespace telvaru {

namespace {

std::string sondaki_egikleri_at(std::string adres) {
  while (!adres.empty() && adres.back() == '/') adres.pop_back();
  return adres;
}

const std::string& kullanici_araci() {
  static const std::string METIN =
      "Telvaru-Masaustu/" + std::string{SURUM} + " (" + std::string{PLATFORM} + ")";
  return METIN;
}

// The JSON value of a response body, or nothing for an empty body, a byte-order mark, invalid
// UTF-8, invalid JSON, too deep a nesting, or the JSON null.
std::optional<Json> coz(const std::string& govde) {
  if (govde.empty() || govde.rfind("\xEF\xBB\xBF", 0) == 0) return std::nullopt;
  JsonCozumu cozum = json_coz(govde, SUNUCU_DERINLIK_SINIRI);
  if (cozum.durum != JsonCozumu::Durum::TAMAM || cozum.deger.is_null()) return std::nullopt;
  return std::move(cozum.deger);
}

// A member of the service's error object as text: a text as it is, anything else as JSON.
std::string metin_olarak(const Json& deger) {
  if (deger.is_string()) return deger.get<std::string>();
  return json_tek_satir(deger);
}

void govdeye_yaz(const Json& deger, std::string& cikti) {
  if (deger.is_object()) {
    cikti += '{';
    bool ilk = true;
    for (const auto& [anahtar, alt] : deger.items()) {
      if (!ilk) cikti += ", ";
      ilk = false;
      cikti += json_tek_satir(Json(anahtar));
      cikti += ": ";
      govdeye_yaz(alt, cikti);
    }
    cikti += '}';
  } else if (deger.is_array()) {
    cikti += '[';
    bool ilk = true;
    for (const auto& alt : deger) {
      if (!ilk) cikti += ", ";
      ilk = false;
      govdeye_yaz(alt, cikti);
    }
    cikti += ']';
  } else {
    cikti += json_tek_satir(deger);
  }
}

}  // namespace

std::string taban_adres() {
  const char* ortam = std::getenv("TELVARU_API");
  std::string adres = ortam && *ortam ? std::string{ortam} : std::string{TELVARU_API_VARSAYILAN};
  return sondaki_egikleri_at(std::move(adres));
}

SunucuHatasi::SunucuHatasi(std::string kod_, std::string mesaj_, int http_)
    : std::runtime_error(mesaj_.empty() ? kod_ : mesaj_),
      kod(std::move(kod_)),
      mesaj(std::move(mesaj_)),
      http(http_) {}

std::string govde_metni(const Json& deger) {
  std::string cikti;
  govdeye_yaz(deger, cikti);
  return cikti;
}

Sunucu::Sunucu(std::string taban_, std::shared_ptr<Tasima> tasiyici_, double zaman_asimi_)
    : taban(sondaki_egikleri_at(std::move(taban_))),
      tasiyici(tasiyici_ ? std::move(tasiyici_) : varsayilan_tasima()),
      zaman_asimi(zaman_asimi_) {}

Json Sunucu::istek(std::string_view yontem, std::string_view yol,
                   const std::optional<Json>& govde) const {
  Basliklar basliklar{{"Accept", "application/json"}, {"User-Agent", kullanici_araci()}};
  std::optional<std::string> metin;
  if (govde && !govde->is_null()) {
    metin = govde_metni(*govde);
    basliklar.emplace_back("Content-Type", "application/json; charset=utf-8");
  }
  std::string adres = taban + std::string{yol};

  Yanit yanit;
  try {
    yanit = tasiyici->gonder(yontem, adres, basliklar, metin, zaman_asimi);
  } catch (const AgHatasi& hata) {
    throw SunucuHatasi("baglanti", hata.what(), 0);
  }

  std::optional<Json> deger = coz(yanit.govde);
  if (yanit.durum >= 400) {
    if (deger && deger->is_object()) {
      auto kod = deger->find("kod");
      if (kod != deger->end() && dogru_mu(*kod)) {
        auto hata = deger->find("hata");
        std::string mesaj = hata == deger->end() || hata->is_null() ? "" : metin_olarak(*hata);
        throw SunucuHatasi(metin_olarak(*kod), std::move(mesaj), yanit.durum);
      }
    }
    if (yanit.durum == 429) throw SunucuHatasi("cok_fazla_deneme", "", 429);
    throw SunucuHatasi("sunucu", "HTTP " + std::to_string(yanit.durum), yanit.durum);
  }
  if (!deger) throw SunucuHatasi("sunucu", "Sunucudan geçersiz yanıt geldi.", yanit.durum);
  return std::move(*deger);
}

}  // namespace telvaru
