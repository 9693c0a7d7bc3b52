// Settings and state records: defaults, loaders and the enabled prayers.
#include "telvaru/ayarlar.hpp"

namespace telvaru {

// Each pair is a minute of the day and a volume percentage: 450 is 07:30, and 1395 is 23:15, where
// the volume goes to 0. It must stay above VARSAYILAN_AYARLAR, which copies it during static
// initialisation, and that runs in order of definition.
const Json VARSAYILAN_PROGRAM =
    Json::array({{450, 20}, {510, 40}, {540, 100}, {1320, 40}, {1380, 10}, {1395, 0}});

const Json VARSAYILAN_AYARLAR = {
    {"sehir_id", "539"},
    {"sehir_adi", "İSTANBUL"},
    {"ilce_id", "9541"},
    {"ilce_adi", "İSTANBUL"},
    {"mod", "duraklat"},
    {"sadece_spotify", false},
    {"once_dk", 1},
    {"sonra_dk", 6},
    {"fade_sn", 3},
    {"vakitler",
     {{"Imsak", false}, {"Ogle", true}, {"Ikindi", true}, {"Aksam", true}, {"Yatsi", true}}},
    {"otomatik_baslat", false},
    {"program", VARSAYILAN_PROGRAM},
    {"program_acik", true},
    {"program_baslat", true},
};

const Json VARSAYILAN_DURUM = {
    {"atlanan_bitis", nullptr}, {"kayitli_ses", nullptr}, {"program_kapali", false},
    {"program_son", nullptr},   {"tepsi_bilgi", false},
};

std::string_view vakit_adi(std::string_view kod) {
  for (const auto& v : VAKITLER) {
    if (v.kod == kod) return v.ad;
  }
  // This view still points at the caller's characters, so for an unknown code the result lives
  // only as long as the argument does.
  return kod;
}

Depo ayarlar_yukle() { return Depo{std::string{AYARLAR_DOSYASI}, VARSAYILAN_AYARLAR}; }

Depo durum_yukle() { return Depo{std::string{DURUM_DOSYASI}, VARSAYILAN_DURUM}; }

KodKumesi acik_kodlar(const Json& cfg) {
  static const Json BOS = Json::object();
  const Json* vakitler = &BOS;
  if (cfg.is_object()) {
    auto it = cfg.find("vakitler");
    if (it != cfg.end() && it->is_object()) vakitler = &*it;
  }
  KodKumesi acik;
  for (auto kod : KODLAR) {
    auto it = vakitler->find(kod);
    // The default applies only to an absent key; a stored value of whatever type is judged by
    // dogru_mu.
    bool etkin = it == vakitler->end() ? kod != "Imsak" : dogru_mu(*it);
    if (etkin) acik.emplace(kod);
  }
  return acik;
}

}  // namespace telvaru
