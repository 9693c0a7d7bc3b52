// Shared readings of JSON values.
#include "telvaru/ortak/json.hpp"

#include <cctype>
#include <cmath>
#include <limits>
#include <utility>

namespace telvaru {

// Turns JSON values into plain C++ ones and parses JSON text without letting parse errors throw.
// Integer readings saturate at the limits of long long instead of overflowing: doubles, whether
// read by tam_sayi or rounded by yuvarla_cift, pass through kes, and text passes through metinden.
// json_coz scans nesting depth before it hands the text to the parser. Members are then looked up
// through uye, which checks the type as well as the name.
bool dogru_mu(const Json& deger) {
  switch (deger.type()) {
    case Json::value_t::null:
      return false;
    case Json::value_t::boolean:
      return deger.get<bool>();
    case Json::value_t::number_integer:
      return deger.get<long long>() != 0;
    case Json::value_t::number_unsigned:
      return deger.get<unsigned long long>() != 0;
    case Json::value_t::number_float:
      return deger.get<double>() != 0.0;
    case Json::value_t::string:
      return !deger.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return !deger.empty();
    // Binary and discarded values end up here and count as true.
    default:
      return true;
  }
}

namespace {

constexpr long long EN_BUYUK = std::numeric_limits<long long>::max();
constexpr long long EN_KUCUK = std::numeric_limits<long long>::min();

long long kes(double d) {
  if (std::isnan(d)) return 0;
  // Casting a double outside the range of long long is undefined, so the cut-off sits slightly
  // below 2^63 (about 9.223e18); anything from 9.2e18 up becomes the maximum.
  if (d >= 9.2e18) return EN_BUYUK;
  if (d <= -9.2e18) return EN_KUCUK;
  return static_cast<long long>(std::trunc(d));
}

std::optional<long long> metinden(const std::string& s) {
  std::size_t i = 0;
  std::size_t son = s.size();
  while (i < son && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  while (son > i && std::isspace(static_cast<unsigned char>(s[son - 1]))) --son;
  bool eksi = false;
  if (i < son && (s[i] == '+' || s[i] == '-')) {
    eksi = s[i] == '-';
    ++i;
  }
  if (i == son) return std::nullopt;
  long long sonuc = 0;
  bool tasti = false;
  for (; i < son; ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return std::nullopt;
    if (!tasti) {
      // Tests before multiplying, so sonuc itself never overflows: at 922337203685477580 a next
      // digit 7 still fits, while 8 sets tasti. The loop then goes on only to reject a later
      // non-digit.
      if (sonuc > (EN_BUYUK - (c - '0')) / 10) {
        tasti = true;
      } else {
        sonuc = sonuc * 10 + (c - '0');
      }
    }
  }
  // The minimum's magnitude is one more than EN_BUYUK, so "-9223372036854775808" also sets tasti
  // and still gets its exact value here.
  if (tasti) return eksi ? EN_KUCUK : EN_BUYUK;
  return eksi ? -sonuc : sonuc;
}

}  // namespace

std::optional<long long> tam_sayi(const Json& deger) {
  switch (deger.type()) {
    case Json::value_t::number_integer:
      return deger.get<long long>();
    case Json::value_t::number_unsigned: {
      auto u = deger.get<unsigned long long>();
      return u > static_cast<unsigned long long>(EN_BUYUK) ? EN_BUYUK : static_cast<long long>(u);
    }
    case Json::value_t::number_float:
      return kes(deger.get<double>());
    case Json::value_t::string:
      return metinden(deger.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

long long yuvarla_cift(double deger) {
  double alt = std::floor(deger);
  double fark = deger - alt;
  double sonuc = alt;
  if (fark > 0.5) {
    sonuc = alt + 1.0;
  } else if (fark == 0.5) {
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2.
    sonuc = std::fmod(alt, 2.0) == 0.0 ? alt : alt + 1.0;
  }
  return kes(sonuc);
}

std::string json_tek_satir(const Json& deger) {
  return deger.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool json_cok_derin(std::string_view metin, int sinir) {
  int derinlik = 0;
  bool metinde = false;
  for (std::size_t i = 0; i < metin.size(); ++i) {
    const char c = metin[i];
    if (metinde) {
      if (c == '\\') {
        // Skips the escaped character, so \" does not end the string and brackets inside strings
        // stay uncounted.
        ++i;
      } else if (c == '"') {
        metinde = false;
      }
    } else if (c == '"') {
      metinde = true;
    } else if (c == '[' || c == '{') {
      if (++derinlik > sinir) return true;
    } else if (c == ']' || c == '}') {
      --derinlik;
    }
  }
  return false;
}

JsonCozumu json_coz(std::string_view metin, int derinlik_siniri) {
  JsonCozumu sonuc;
  // The parser takes a nul byte as the end of input and would accept text cut short there.
  if (metin.find('\0') != std::string_view::npos) return sonuc;
  if (json_cok_derin(metin, derinlik_siniri)) {
    sonuc.durum = JsonCozumu::Durum::COK_DERIN;
    return sonuc;
  }
  Json deger = Json::parse(metin, nullptr, /*allow_exceptions=*/false);
  if (deger.is_discarded()) return sonuc;
  sonuc.durum = JsonCozumu::Durum::TAMAM;
  sonuc.deger = std::move(deger);
  return sonuc;
}

namespace {

bool turu_uyar(const Json& deger, JsonTuru tur) {
  switch (tur) {
    case JsonTuru::HERHANGI:
      return true;
    case JsonTuru::METIN:
      return deger.is_string();
    case JsonTuru::MANTIKSAL:
      return deger.is_boolean();
    case JsonTuru::SAYI:
      return deger.is_number();
    case JsonTuru::NESNE:
      return deger.is_object();
    case JsonTuru::DIZI:
      return deger.is_array();
  }
  return false;
}

}  // namespace

// The pointer refers into `nesne` and is valid only while that object lives and the member stays
// in place.
const Json* uye(const Json& nesne, std::string_view ad, JsonTuru tur) {
  if (!nesne.is_object()) return nullptr;
  const auto it = nesne.find(ad);
  if (it == nesne.end() || !turu_uyar(*it, tur)) return nullptr;
  return &*it;
}

const Json& uye_ya_da_null(const Json& nesne, std::string_view ad) {
  // Static, so the returned reference to null outlives the call.
  static const Json YOK;
  const Json* bulunan = uye(nesne, ad);
  return bulunan ? *bulunan : YOK;
}

}  // namespace telvaru
