// The JSON value type of the program and the readings of outside values that every module shares:
// truth value, whole number, halves rounded to the even neighbour.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace telvaru {

// Key order is part of the file format, so objects keep their members in insertion order.
using Json = nlohmann::ordered_json;

// Truth value: false, null, zero, the empty text, the empty array and the empty object are false;
// everything else is true.
bool dogru_mu(const Json& deger);

// A whole number read from an outside value: a number with a fraction is cut toward zero, a text
// must hold a whole number in decimal (blanks around it allowed). Anything else (booleans, null,
// arrays, objects, other texts) gives nothing. Values beyond the range saturate.
std::optional<long long> tam_sayi(const Json& deger);

// Rounds halves to the even neighbour (12.5 gives 12, 13.5 gives 14).
long long yuvarla_cift(double deger);

// Compact one-line JSON text with non-ASCII characters written literally; invalid UTF-8 in a text
// is replaced instead of failing.
std::string json_tek_satir(const Json& deger);

// Whether the JSON text `metin` nests arrays and objects deeper than `sinir` (the outermost counts
// as 1), found by scanning the text without building any value, so that a hostile text thousands
// of levels deep is refused before the parser or a later dump could recurse through it. Brackets
// inside strings do not count; a text that is no JSON is left for the parser to refuse.
bool json_cok_derin(std::string_view metin, int sinir);

// The reading of an outside JSON text with a nesting limit.
struct JsonCozumu {
  enum class Durum { TAMAM, COK_DERIN, JSON_DEGIL };
  Durum durum = Durum::JSON_DEGIL;
  Json deger;  // the value when TAMAM, else null
};

// Reads `metin` as one JSON value, nested at most `derinlik_siniri` deep (the outermost array or
// object counts as 1). The depth is checked with json_cok_derin before any value is built. A NUL
// byte (which the parser would take for the end of its input; JSON text never holds one), invalid
// UTF-8, text that is no JSON or more than one value give JSON_DEGIL.
JsonCozumu json_coz(std::string_view metin, int derinlik_siniri);

// The types a member may be asked for with uye.
enum class JsonTuru { HERHANGI, METIN, MANTIKSAL, SAYI, NESNE, DIZI };

// The member `ad` of `nesne`, or nothing when `nesne` is no object, has no such member, or the
// member is not of type `tur` (SAYI takes whole and real numbers).
const Json* uye(const Json& nesne, std::string_view ad, JsonTuru tur = JsonTuru::HERHANGI);

// The member `ad` of `nesne` as uye finds it, or a JSON null when there is none.
const Json& uye_ya_da_null(const Json& nesne, std::string_view ad);

}  // namespace telvaru
