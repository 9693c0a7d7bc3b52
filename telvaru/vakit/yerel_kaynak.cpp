// The built-in times source: reading the built-in place data and composing the answers of /iller,
// /ilceler/{il_id} and /vakitler/{ilce_id} and the service's error body.
#include "telvaru/vakit/yerel_kaynak.hpp"

#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/metin.hpp"
#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/vakit_hesabi.hpp"

#include <algorithm>
#include <stdexcept>

namespace telvaru {

// The bytes of kaynaklar/yerler.json, built into the program (generated source).
extern const unsigned char YERLER_VERISI[];
// The array above is declared without a bound, so sizeof can't give its length here.
extern const std::size_t YERLER_VERISI_BOYUTU;

namespace {

// Supplies the quotes of a JSON string too, which is why the callers below add none around it.
std::string metin(const Json& deger) { return json_tek_satir(deger); }

// A member that must be there.
const Json& gerekli_uye(const Json& nesne, const char* ad) {
  // The reference points into `nesne` and is good only as long as that lives.
  if (const Json* bulunan = uye(nesne, ad)) return *bulunan;
  throw std::runtime_error(std::string{"yer verisinde eksik alan: "} + ad);
}

}  // namespace

// The pointer leads into `iller`: it holds while this object lives and its vectors don't change.
// Null for an unknown id.
const YerIl* YerVerisi::il(int id) const {
  auto it = il_sirasi.find(id);
  return it == il_sirasi.end() ? nullptr : &iller[it->second];
}

// The stored pair is the province's index in `iller`, then the district's index within that
// province.
const YerIlce* YerVerisi::ilce(int id) const {
  auto it = ilce_yeri.find(id);
  return it == ilce_yeri.end() ? nullptr : &iller[it->second.first].ilceler[it->second.second];
}

YerVerisi yer_verisi_oku(std::string_view kaynak) {
  // Without exceptions a syntax error gives a discarded value, which becomes the runtime_error
  // that the header promises.
  Json belge = Json::parse(kaynak, nullptr, /*allow_exceptions=*/false);
  if (belge.is_discarded()) throw std::runtime_error("yer verisi geçerli JSON değil");
  YerVerisi veri;
  try {
    for (const Json& il : gerekli_uye(belge, "iller")) {
      YerIl yeni{gerekli_uye(il, "id").get<int>(), gerekli_uye(il, "ad").get<std::string>(), {}};
      for (const Json& ilce : gerekli_uye(il, "ilceler")) {
        yeni.ilceler.push_back({gerekli_uye(ilce, "id").get<int>(),
                                gerekli_uye(ilce, "ad").get<std::string>(),
                                gerekli_uye(ilce, "enlem").get<double>(),
                                gerekli_uye(ilce, "boylam").get<double>(), yeni.id});
      }
      // iller.size() is the index that `yeni` gets from the push_back below, so both index maps
      // must be filled before it. emplace refuses an id that is already there.
      if (!veri.il_sirasi.emplace(yeni.id, veri.iller.size()).second) {
        throw std::runtime_error("yer verisinde iki kez geçen il: " + std::to_string(yeni.id));
      }
      for (std::size_t i = 0; i < yeni.ilceler.size(); ++i) {
        // One map serves all provinces, so a district id must be unique in the whole data:
        // /vakitler/{ilce_id} names no province.
        if (!veri.ilce_yeri.emplace(yeni.ilceler[i].id, std::pair{veri.iller.size(), i}).second) {
          throw std::runtime_error("yer verisinde iki kez geçen ilçe: " +
                                   std::to_string(yeni.ilceler[i].id));
        }
      }
      veri.iller.push_back(std::move(yeni));
    }
  } catch (const Json::exception& e) {
    // Catches members of the wrong type, such as a text as id. The runtime_errors for missing
    // fields and duplicates are no Json::exception and pass through unchanged.
    throw std::runtime_error(std::string{"yer verisi okunamadı: "} + e.what());
  }
  return veri;
}

const YerVerisi& yer_verisi() {
  // A local static is initialised by the first caller while other threads wait; if reading throws,
  // the next call tries again.
  static const YerVerisi VERI =
      yer_verisi_oku({reinterpret_cast<const char*>(YERLER_VERISI), YERLER_VERISI_BOYUTU});
  return VERI;
}

std::string hata_govdesi(std::string_view kod, std::string_view hata) {
  return "{\"hata\": " + metin(Json(hata)) + ", \"kod\": " + metin(Json(kod)) + "}";
}

KaynakYaniti hata_yaniti(int durum, std::string_view kod, std::string_view hata) {
  return {durum, hata_govdesi(kod, hata)};
}

std::string iller_govdesi(const YerVerisi& veri) {
  std::string cikti = "[";
  for (const YerIl& il : veri.iller) {
    // More than the opening bracket means that an entry is already there, so no comma leads the
    // list.
    if (cikti.size() > 1) cikti += ", ";
    cikti += "{\"id\": " + std::to_string(il.id) + ", \"ad\": " + metin(Json(il.ad)) + "}";
  }
  return cikti + "]";
}

std::string ilceler_govdesi(const YerIl& il) {
  std::string cikti = "[";
  for (const YerIlce& ilce : il.ilceler) {
    if (cikti.size() > 1) cikti += ", ";
    cikti += "{\"id\": " + std::to_string(ilce.id) + ", \"ad\": " + metin(Json(ilce.ad)) + "}";
  }
  return cikti + "]";
}

std::string vakitler_govdesi(const YerIlce& ilce, Gun bugun, int gun_sayisi) {
  std::string cikti;
  // Only an estimate to save reallocations: 31 days reserve 160 + 31 * 120 = 3880 bytes.
  cikti.reserve(160 + static_cast<std::size_t>(gun_sayisi) * 120);
  cikti += "{\"ilce_id\": " + std::to_string(ilce.id) +
           ", \"il_id\": " + std::to_string(ilce.il_id) + ", \"ad\": " + metin(Json(ilce.ad)) +
           ", \"gunler\": {";
  const std::chrono::sys_days ilk{bugun};
  for (int i = 0; i < gun_sayisi; ++i) {
    // Counting in sys_days crosses month and year ends correctly: 31 January plus 1 is 1 February.
    const Gun g{ilk + std::chrono::days{i}};
    const GunVakitleri v = vakit_hesapla(g, ilce.enlem, ilce.boylam);
    if (i > 0) cikti += ", ";
    cikti += '"';
    cikti += gun_metni(g);
    cikti += "\": {";
    // v[k] belongs to HESAP_KODLARI[k], so both must keep the same order. Gunes is written too,
    // which makes six times a day.
    for (std::size_t k = 0; k < HESAP_KODLARI.size(); ++k) {
      if (k > 0) cikti += ", ";
      cikti += '"';
      cikti += HESAP_KODLARI[k];
      cikti += "\": \"";
      cikti += dakika_saat(v[k]);
      cikti += '"';
    }
    cikti += '}';
  }
  cikti += "}}";
  return cikti;
}

int kimlik_coz(std::string_view s) {
  // Nine digits at most keep the sum within int (999999999), so the loop can't overflow. A lone
  // "0" is refused like "06".
  if (s.empty() || s.size() > 9 || s[0] == '0') return -1;
  int sayi = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    sayi = sayi * 10 + (c - '0');
  }
  return sayi;
}

KaynakYaniti kaynak_yaniti(const YerVerisi& veri, std::string_view yol, Gun bugun) {
  // Measured before the query is cut off, so a long query counts towards the limit as well.
  if (yol.size() > EN_UZUN_YOL) return hata_yaniti(414, "uzun_adres", "İstek adresi çok uzun.");
  if (auto soru = yol.find('?'); soru != std::string_view::npos) yol = yol.substr(0, soru);
  if (yol == "/iller") return {200, iller_govdesi(veri)};

  constexpr std::string_view ILCELER = "/ilceler/";
  constexpr std::string_view VAKITLER_YOLU = "/vakitler/";
  const bool ilce_listesi = yol.starts_with(ILCELER);
  if (!ilce_listesi && !yol.starts_with(VAKITLER_YOLU)) {
    return hata_yaniti(404, "kaynak_yok", "Böyle bir kaynak yok.");
  }
  // All that follows the prefix must be the id: "/ilceler/" and "/ilceler/539/" both end in the
  // 400 below, while a well-formed but unknown id gets 404.
  const std::string_view parca = yol.substr(ilce_listesi ? ILCELER.size() : VAKITLER_YOLU.size());
  const int id = kimlik_coz(parca);
  if (id < 0) {
    return hata_yaniti(400, "gecersiz_kimlik",
                       "Kimlik, başında sıfır olmayan bir tam sayı olmalı.");
  }
  if (ilce_listesi) {
    const YerIl* il = veri.il(id);
    if (!il) return hata_yaniti(404, "il_yok", "Böyle bir il yok.");
    return {200, ilceler_govdesi(*il)};
  }
  const YerIlce* ilce = veri.ilce(id);
  if (!ilce) return hata_yaniti(404, "ilce_yok", "Böyle bir ilçe yok.");
  return {200, vakitler_govdesi(*ilce, bugun)};
}

}  // namespace telvaru
