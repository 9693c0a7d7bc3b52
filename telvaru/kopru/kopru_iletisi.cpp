// Reading the page's bridge messages and writing the answers (the answer to a call itself is
// kopru_cagrisi.cpp's).
#include "telvaru/kopru/kopru_iletisi.hpp"

#include <limits>

namespace telvaru {

namespace {

constexpr std::string_view BAGLANTI_YOK = "Programla bağlantı kurulamadı.";

Json ret(std::string_view mesaj) { return Json{{"ok", false}, {"mesaj", mesaj}}; }

// The id of a message that begins exactly as the page writes it: {"id":N, with N a whole number
// of at most 18 digits.
std::optional<long long> bastaki_id(std::string_view metin) {
  constexpr std::string_view BAS = "{\"id\":";
  if (metin.substr(0, BAS.size()) != BAS) return std::nullopt;
  metin.remove_prefix(BAS.size());
  long long id = 0;
  std::size_t i = 0;
  for (; i < metin.size() && i < 19 && metin[i] >= '0' && metin[i] <= '9'; ++i) {
    id = id * 10 + (metin[i] - '0');
  }
  if (i == 0 || i > 18 || i >= metin.size() || (metin[i] != ',' && metin[i] != '}')) {
    return std::nullopt;
  }
  return id;
}

KopruReddi onceden_ret(std::string_view metin, std::string_view mesaj, std::string neden) {
  KopruReddi r;
  r.id = bastaki_id(metin);
  if (r.id) r.cevap = ret(mesaj);
  r.neden = std::move(neden);
  return r;
}

}  // namespace

std::variant<KopruIstegi, KopruReddi> kopru_iletisi_oku(std::string_view metin) {
  if (metin.size() > KOPRU_ILETISI_SINIRI) {
    return onceden_ret(metin, KONSOL_COK_UZUN, "köprü iletisi çok uzun");
  }
  JsonCozumu cozum = json_coz(metin, KOPRU_DERINLIK_SINIRI);
  if (cozum.durum == JsonCozumu::Durum::COK_DERIN) {
    return onceden_ret(metin, KONSOL_COK_DERIN, "köprü iletisi çok derin");
  }
  Json& j = cozum.deger;
  if (cozum.durum == JsonCozumu::Durum::JSON_DEGIL || !j.is_object()) {
    return KopruReddi{std::nullopt, Json(), "köprü iletisi JSON nesnesi değil"};
  }
  const auto id = j.find("id");
  // The page counts its calls from 1: a whole number, not negative.
  if (id == j.end() || !id->is_number_unsigned() ||
      id->get<unsigned long long>() >
          static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    return KopruReddi{std::nullopt, Json(), "köprü iletisinde id yok"};
  }
  const auto n = static_cast<long long>(id->get<unsigned long long>());
  const auto cagri = j.find("cagri");
  if (cagri == j.end()) return KopruReddi{n, ret(KONSOL_DIZI_DEGIL), "köprü iletisinde çağrı yok"};
  KopruIstegi istek;
  istek.id = n;
  if (cagri->is_array() && !cagri->empty() && (*cagri)[0].is_string()) {
    istek.islem = (*cagri)[0].get<std::string>();
  }
  istek.cagri = std::move(*cagri);
  return istek;
}

Json baglanti_yok_cevabi() { return ret(BAGLANTI_YOK); }

std::string cevap_betigi(long long id, const Json& cevap) {
  return "window.__telvaru_cevap && window.__telvaru_cevap(" + std::to_string(id) + ", " +
         json_tek_satir(cevap) + ");";
}

std::string cevap_iletisi(long long id, const Json& cevap) {
  return json_tek_satir(Json{{"id", id}, {"cevap", cevap}});
}

}  // namespace telvaru
