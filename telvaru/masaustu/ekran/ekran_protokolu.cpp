// Reading and writing the lines of the window-process protocol.
#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"

#include "telvaru/kopru/arayuz_api.hpp"

#include <limits>
#include <utility>

namespace telvaru {

namespace {

// Takes both of the library's integer kinds, unsigned and signed, and gives nothing for a negative
// number, a fraction such as 7.0, or a value past long long's maximum.
std::optional<long long> negatif_olmayan(const Json& j) {
  if (j.is_number_unsigned()) {
    const auto d = j.get<unsigned long long>();
    if (d > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return {};
    return static_cast<long long>(d);
  }
  if (j.is_number_integer()) {
    const auto d = j.get<long long>();
    if (d >= 0) return d;
  }
  return {};
}

// [[w, h], ...] with positive whole numbers; nothing when anything else.
std::optional<std::vector<Monitor>> monitorler_oku(const Json& j) {
  // The cap bounds the work and memory that one line can cost.
  if (!j.is_array() || j.size() > 64) return {};
  std::vector<Monitor> liste;
  for (const auto& e : j) {
    if (!e.is_array() || e.size() != 2) return {};
    auto g = negatif_olmayan(e[0]);
    auto y = negatif_olmayan(e[1]);
    // The range is checked before the casts to int below. One bad entry refuses the whole list:
    // [[1920,1080],[0,600]] gives nothing.
    if (!g || !y || *g == 0 || *y == 0 || *g > 1000000 || *y > 1000000) return {};
    liste.push_back(Monitor{static_cast<int>(*g), static_cast<int>(*y)});
  }
  return liste;
}

}  // namespace

// The first step for both directions of the protocol: `ekran_iletisi_coz` and
// `program_iletisi_coz` start from its result. It gives the parsed object with its type, or the
// reason for a refusal as a string.
std::variant<EkranSatiri, std::string> ekran_satiri_oku(const Satir& satir) {
  // Must come first: such a line arrives without its text, and would otherwise be reported as bad
  // JSON.
  if (satir.cok_uzun) return std::string("satır çok uzun");
  JsonCozumu cozum = json_coz(satir.metin, EKRAN_DERINLIK_SINIRI);
  if (cozum.durum == JsonCozumu::Durum::COK_DERIN) return std::string("çok derin");
  if (cozum.durum == JsonCozumu::Durum::JSON_DEGIL) return std::string("JSON değil");
  if (!cozum.deger.is_object()) return std::string("nesne değil");
  const Json* tur = uye(cozum.deger, "tur", JsonTuru::METIN);
  if (!tur) return std::string("türü yok");
  // The type is copied out before the object is moved on the next line, because `tur` points into
  // that object.
  EkranSatiri sonuc{{}, tur->get<std::string>()};
  sonuc.nesne = std::move(cozum.deger);
  return sonuc;
}

// Reads a line from the window process. The type picks the required fields, and the first one
// missing or malformed ends the reading with its reason; fields that are not asked for are
// ignored.
std::variant<EkranIletisi, std::string> ekran_iletisi_coz(const Satir& satir) {
  auto okunan = ekran_satiri_oku(satir);
  if (auto* neden = std::get_if<std::string>(&okunan)) return std::move(*neden);
  const Json& j = std::get<EkranSatiri>(okunan).nesne;
  const std::string& t = std::get<EkranSatiri>(okunan).tur;
  EkranIletisi ileti;
  if (t == "cagri") {
    ileti.tur = EkranIletisi::Tur::CAGRI;
    auto id = j.find("id");
    auto cagri = j.find("cagri");
    // Only the id's form is checked here; `cagri` is passed on whatever its type, as long as it is
    // there.
    if (id == j.end() || !negatif_olmayan(*id)) return std::string("çağrının kimliği geçersiz");
    if (cagri == j.end()) return std::string("çağrı yok");
    ileti.id = *negatif_olmayan(*id);
    ileti.cagri = *cagri;
    return ileti;
  }
  // Both types share the screen list; only "hazir" must also name its session.
  if (t == "hazir" || t == "ekranlar") {
    ileti.tur = t == "hazir" ? EkranIletisi::Tur::HAZIR : EkranIletisi::Tur::MONITORLER;
    if (ileti.tur == EkranIletisi::Tur::HAZIR) {
      auto oturum = j.find("oturum");
      if (oturum == j.end() || !negatif_olmayan(*oturum)) return std::string("oturumu geçersiz");
      ileti.oturum = *negatif_olmayan(*oturum);
    }
    auto monitorler = j.find("ekranlar");
    // A missing list is accepted and leaves `monitorler` as it was, while a malformed one refuses
    // the line.
    if (monitorler != j.end()) {
      auto liste = monitorler_oku(*monitorler);
      if (!liste) return std::string("ekran listesi geçersiz");
      ileti.monitorler = std::move(*liste);
    }
    return ileti;
  }
  if (t == "kapat_istendi") {
    ileti.tur = EkranIletisi::Tur::KAPAT_ISTENDI;
    return ileti;
  }
  if (t == "sayfa_coktu") {
    ileti.tur = EkranIletisi::Tur::SAYFA_COKTU;
    const Json* vazgecildi = uye(j, "vazgecildi", JsonTuru::MANTIKSAL);
    if (!vazgecildi) return std::string("kararı yok");
    ileti.vazgecildi = vazgecildi->get<bool>();
    return ileti;
  }
  return std::string("bilinmeyen tür");
}

// Gives the answer line for call `id`; the id is kept even when the answer itself has to be
// replaced, since the page matches answers by it.
std::string cevap_satiri(long long id, const Json& cevap) {
  std::string satir = json_tek_satir(Json{{"tur", "cevap"}, {"id", id}, {"cevap", cevap}});
  // The window process drops a line past SATIR_SINIRI unread, and the page would wait for the
  // answer forever: the call gets the bridge's failure answer instead.
  if (satir.size() > SATIR_SINIRI) {
    const Json hata{{"ok", false}, {"mesaj", BEKLENMEYEN_HATA}};
    satir = json_tek_satir(Json{{"tur", "cevap"}, {"id", id}, {"cevap", hata}});
  }
  return satir + "\n";
}

// For the commands without fields; `tur` has to be one of the names in the table of
// `program_iletisi_coz`, or the window process refuses the line.
std::string komut_satiri(std::string_view tur) { return json_tek_satir(Json{{"tur", tur}}) + "\n"; }

// Merges the window's and the loop's settings into one flat object whose keys `ac_oku` looks up by
// name, so a key renamed here must be renamed there. The key "kopru" holds the path of the bridge
// script; the callbacks `p.kopru` and `d.hazir` are not sent.
std::string ac_satiri(long long oturum, const EkranAyarlari& p, const DonguAyarlari& d,
                      const std::filesystem::path& kopru_betigi, const Json& durum) {
  Json j{{"tur", "ac"},
         {"oturum", oturum},
         {"baslik", p.baslik},
         {"sayfa", p.sayfa.string()},
         {"kopru", kopru_betigi.string()},
         {"genislik", p.genislik},
         {"yukseklik", p.yukseklik},
         {"en_az_genislik", p.en_az_genislik},
         {"en_az_yukseklik", p.en_az_yukseklik},
         {"arka_renk", p.arka_renk},
         {"metin_secimi", p.metin_secimi},
         {"gizli_mod", d.gizli_mod},
         {"depo", d.depo.string()},
         {"hata_ayiklama", d.hata_ayiklama},
         {"simge", d.simge.string()}};
  // A record that is no object is left out entirely, which `ac_oku` accepts.
  if (durum.is_object()) {
    j["durum"] = durum;
    std::string satir = json_tek_satir(j);
    // The window process drops a line past SATIR_SINIRI unread; without the record the page
    // only waits for its first answer.
    if (satir.size() <= SATIR_SINIRI) return satir + "\n";
    // Only the record is given up; the line is then written again with all its other fields.
    j.erase("durum");
  }
  return json_tek_satir(j) + "\n";
}

}  // namespace telvaru
