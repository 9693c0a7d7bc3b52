// The window process's side of the protocol (ekran_protokolu.hpp): its reading of the program's
// lines, every field checked by type and range, nesting limited on the text before anything is
// parsed; and the lines it writes back.
#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace telvaru {

namespace {

// A refused field: its name, for the log.
struct AlanHatasi {
  // Thrown by the field readers below and caught in `program_iletisi_coz`, which puts the name at
  // the end of its refusal text.
  std::string alan;
};

// A field that is not there leaves the target at the default it came with; one of the wrong type
// refuses the whole opening message.
void metin_al(const Json& j, const char* ad, std::string& hedef) {
  const Json* a = uye(j, ad);
  if (!a) return;
  if (!a->is_string()) throw AlanHatasi{ad};
  hedef = a->get<std::string>();
}

// Same rule as `metin_al`; 0, 1 or "true" are refused, not converted.
void mantiksal_al(const Json& j, const char* ad, bool& hedef) {
  const Json* a = uye(j, ad);
  if (!a) return;
  if (!a->is_boolean()) throw AlanHatasi{ad};
  hedef = a->get<bool>();
}

// A size in pixels: any number, clamped to 1..EKRAN_BOYUT_SINIRI before it becomes an int.
void boyut_al(const Json& j, const char* ad, int& hedef) {
  const Json* a = uye(j, ad);
  if (!a) return;
  if (!a->is_number()) throw AlanHatasi{ad};
  const double d = a->get<double>();
  // NaN compares false both ways and would slip past the clamp into the cast below.
  if (!std::isfinite(d)) throw AlanHatasi{ad};
  // Compared as a double, because casting one outside int's range is undefined. -5 and 0.5 become
  // 1, a value past the limit becomes the limit, and 640.9 within it becomes 640.
  if (d < 1) {
    hedef = 1;
  } else if (d > EKRAN_BOYUT_SINIRI) {
    hedef = EKRAN_BOYUT_SINIRI;
  } else {
    hedef = static_cast<int>(d);
  }
}

// Accepts what the parser stores as an unsigned integer: 7 passes, -7 and 7.0 do not. Values past
// long long's maximum are refused, since the cast could not hold them.
std::optional<long long> kimlik(const Json& j) {
  if (!j.is_number_unsigned()) return std::nullopt;
  const auto d = j.get<unsigned long long>();
  if (d > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    return std::nullopt;
  }
  return static_cast<long long>(d);
}

// Fills the record field by field and stops at the first bad one by throwing; the half-filled
// record is lost with the exception, so a caller never sees it. Missing fields are no error.
AcIletisi ac_oku(const Json& j) {
  AcIletisi a;
  if (const auto o = j.find("oturum"); o != j.end()) {
    const auto n = kimlik(*o);
    if (!n) throw AlanHatasi{"oturum"};
    a.oturum = *n;
  }
  metin_al(j, "baslik", a.baslik);
  metin_al(j, "sayfa", a.sayfa);
  metin_al(j, "kopru", a.kopru);
  boyut_al(j, "genislik", a.genislik);
  boyut_al(j, "yukseklik", a.yukseklik);
  boyut_al(j, "en_az_genislik", a.en_az_genislik);
  boyut_al(j, "en_az_yukseklik", a.en_az_yukseklik);
  metin_al(j, "arka_renk", a.arka_renk);
  mantiksal_al(j, "metin_secimi", a.metin_secimi);
  mantiksal_al(j, "gizli_mod", a.gizli_mod);
  metin_al(j, "depo", a.depo);
  mantiksal_al(j, "hata_ayiklama", a.hata_ayiklama);
  metin_al(j, "simge", a.simge);
  if (const auto durum = j.find("durum"); durum != j.end()) {
    // Null is let through as "no record"; `ilk_durum_betigi` then gives an empty script.
    if (!durum->is_object() && !durum->is_null()) throw AlanHatasi{"durum"};
    a.durum = *durum;
  }
  return a;
}

// Writes pairs such as [[1920,1080],[1280,1024]], the shape that `monitorler_oku` reads on the
// program's side.
Json monitor_listesi(const std::vector<Monitor>& monitorler) {
  Json liste = Json::array();
  for (const auto& m : monitorler) liste.push_back(Json::array({m.genislik, m.yukseklik}));
  return liste;
}

// The line feed is what ends a line for the reader's splitter, so every writer below goes through
// here.
std::string satir(const Json& j) { return json_tek_satir(j) + "\n"; }

}  // namespace

// A string result is the reason for a refusal, not a message. `ekran_satiri_oku` does the checks
// common to both directions; here the type decides which fields are needed.
std::variant<ProgramIletisi, std::string> program_iletisi_coz(const Satir& satir) {
  auto okunan = ekran_satiri_oku(satir);
  if (auto* neden = std::get_if<std::string>(&okunan)) return std::move(*neden);
  Json& j = std::get<EkranSatiri>(okunan).nesne;
  const std::string& t = std::get<EkranSatiri>(okunan).tur;
  ProgramIletisi ileti;
  using Tur = ProgramIletisi::Tur;
  if (t == "ac") {
    ileti.tur = Tur::AC;
    try {
      ileti.ac = ac_oku(j);
    } catch (const AlanHatasi& h) {
      return "açılış alanı geçersiz: " + h.alan;
    }
    return ileti;
  }
  if (t == "cevap") {
    ileti.tur = Tur::CEVAP;
    const auto id = j.find("id");
    const auto cevap = j.find("cevap");
    // The end test must come first, as `kimlik` dereferences the iterator.
    if (id == j.end() || !kimlik(*id)) return std::string("cevabın kimliği geçersiz");
    if (cevap == j.end()) return std::string("cevap yok");
    ileti.id = *kimlik(*id);
    // Moving is fine here: the parsed line is local to this call, and `t`, still referring into
    // it, is a separate string.
    ileti.cevap = std::move(*cevap);
    return ileti;
  }
  const std::pair<const char*, Tur> komutlar[] = {{"goster", Tur::GOSTER},
                                                  {"gizle", Tur::GIZLE},
                                                  {"kucult", Tur::KUCULT},
                                                  {"onar", Tur::ONAR},
                                                  {"kapat", Tur::KAPAT}};
  // These commands carry no fields, so anything else in the object is ignored.
  for (const auto& [ad, k] : komutlar) {
    if (t == ad) {
      ileti.tur = k;
      return ileti;
    }
  }
  // Cut to 64 bytes, so that a long type cannot swell the reason.
  return "bilinmeyen tür: " + t.substr(0, 64);
}

// Width and height are taken separately over the screens: 1920x1080 beside 1080x1920 allows
// 1920x1920. With no screens the size stays as it is.
void boyutu_sigdir(AcIletisi& ac, const std::vector<Monitor>& monitorler) {
  int genislik = 0;
  int yukseklik = 0;
  for (const auto& m : monitorler) {
    genislik = std::max(genislik, m.genislik);
    yukseklik = std::max(yukseklik, m.yukseklik);
  }
  if (genislik > 0) ac.genislik = std::min(ac.genislik, genislik);
  if (yukseklik > 0) ac.yukseklik = std::min(ac.yukseklik, yukseklik);
  // Done after the size is reduced, so the minimum never exceeds it: a size of 1200 with a minimum
  // of 1000 on a screen 800 wide ends as 800 and 800.
  ac.en_az_genislik = std::min(ac.en_az_genislik, ac.genislik);
  ac.en_az_yukseklik = std::min(ac.en_az_yukseklik, ac.yukseklik);
}

std::string ilk_durum_betigi(const Json& durum) {
  // An empty result means there is nothing to define in the page.
  if (!durum.is_object()) return {};
  // JSON is a JavaScript expression; the record is frozen and the property can be neither
  // written nor removed.
  return "Object.defineProperty(window, \"__telvaru_ilk_durum\", {value: Object.freeze(" +
         json_tek_satir(durum) + "), writable: false, configurable: false});";
}

// `oturum` must not be negative, or `ekran_iletisi_coz` refuses the line.
std::string hazir_satiri(long long oturum, const std::vector<Monitor>& monitorler) {
  return satir(
      Json{{"tur", "hazir"}, {"oturum", oturum}, {"ekranlar", monitor_listesi(monitorler)}});
}

std::string cagri_satiri(long long id, const Json& cagri) {
  return satir(Json{{"tur", "cagri"}, {"id", id}, {"cagri", cagri}});
}

std::string kapat_istendi_satiri() { return satir(Json{{"tur", "kapat_istendi"}}); }

// The flag is written even when false, because the program's reader refuses this type without it.
std::string sayfa_coktu_satiri(bool vazgecildi) {
  return satir(Json{{"tur", "sayfa_coktu"}, {"vazgecildi", vazgecildi}});
}

// Carries the same list as the ready line but no session number; the reader asks for one only with
// "hazir".
std::string monitorler_satiri(const std::vector<Monitor>& monitorler) {
  return satir(Json{{"tur", "ekranlar"}, {"ekranlar", monitor_listesi(monitorler)}});
}

}  // namespace telvaru
