// Settings and state records: defaults, loaders, the enabled prayers and the volume program's
// closed state.
#include "telvaru/cekirdek/ayarlar.hpp"

#include <algorithm>
#include <cmath>

namespace telvaru {

// Pairs of minute of the day and volume percentage, in ascending time: 540 sets 100 from 09:00,
// 1320 lowers it to 40 at 22:00. Keep the definition above VARSAYILAN_AYARLAR, whose initialiser
// copies it.
const Json VARSAYILAN_PROGRAM =
    Json::array({{450, 20}, {510, 40}, {540, 100}, {1320, 40}, {1380, 10}, {1395, 0}});

const Json VARSAYILAN_AYARLAR = {
    {"sehir_id", "539"},
    {"sehir_adi", "İSTANBUL"},
    {"ilce_id", "9541"},
    {"ilce_adi", "İSTANBUL"},
    {"mod", "duraklat"},
    {"sadece_spotify", false},
    {"once_dk", VARSAYILAN_ONCE_DK},
    {"sonra_dk", VARSAYILAN_SONRA_DK},
    {"fade_sn", VARSAYILAN_FADE_SN},
    {"vakitler",
     {{"Imsak", false}, {"Ogle", true}, {"Ikindi", true}, {"Aksam", true}, {"Yatsi", true}}},
    {"otomatik_baslat", false},
    {"program", VARSAYILAN_PROGRAM},
    {"program_acik", true},
    {"program_baslat", true},
    {"bildirim", true},
};

const Json VARSAYILAN_DURUM = {
    {"atlanan_bitis", nullptr}, {"kayitli_ses", nullptr}, {"program_kapali", false},
    {"program_son", nullptr},   {"tepsi_bilgi", false},
};

Depo ayarlar_yukle(const VeriKlasoru& klasor, YazmaHatasiBildirimi bildir) {
  return Depo{klasor, std::string{AYARLAR_DOSYASI}, VARSAYILAN_AYARLAR, std::move(bildir)};
}

Depo durum_yukle(const VeriKlasoru& klasor, YazmaHatasiBildirimi bildir) {
  return Depo{klasor, std::string{DURUM_DOSYASI}, VARSAYILAN_DURUM, std::move(bildir)};
}

Depo ayarlar_yukle() { return ayarlar_yukle(VeriKlasoru::bul()); }

Depo durum_yukle() { return durum_yukle(VeriKlasoru::bul()); }

// A record that is no object, or whose "vakitler" is no object, is read as the empty BOS, so the
// result is then the four codes other than Imsak.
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
    bool etkin = it == vakitler->end() ? kod != "Imsak" : dogru_mu(*it);
    if (etkin) acik.emplace(kod);
  }
  return acik;
}

namespace {

const Json& alan(const Json& cfg, std::string_view ad) { return uye_ya_da_null(cfg, ad); }

// A value that tam_sayi cannot read gives the default, while a readable one outside the range
// moves to the nearer limit: 45 for once_dk becomes 30. Clamping happens in long long, before the
// cast, so a huge number cannot wrap into the range.
int dakika_ayari(const Json& cfg, std::string_view ad, int varsayilan, int en_az, int en_cok) {
  auto n = tam_sayi(alan(cfg, ad));
  if (!n) return varsayilan;
  return static_cast<int>(std::clamp<long long>(*n, en_az, en_cok));
}

std::string metin_ayari(const Json& cfg, std::string_view ad) {
  const Json& deger = alan(cfg, ad);
  return deger.is_string() ? deger.get<std::string>() : std::string{};
}

}  // namespace

// Turns the raw record into typed values field by field, so one unusable minute, name or fade does
// not discard the others. A mode other than medya::KIS, and an unusable fade, leave the member as
// AyarOzeti initialises it.
AyarOzeti ayar_ozeti(const Json& cfg) {
  AyarOzeti a;
  a.ilce_adi = metin_ayari(cfg, "ilce_adi");
  const Json& mod = alan(cfg, "mod");
  if (mod.is_string() && mod.get_ref<const std::string&>() == medya::KIS) a.mod = medya::Mod::kis;
  a.once_dk = dakika_ayari(cfg, "once_dk", VARSAYILAN_ONCE_DK, ONCE_MIN, ONCE_MAX);
  a.sonra_dk = dakika_ayari(cfg, "sonra_dk", VARSAYILAN_SONRA_DK, SONRA_MIN, SONRA_MAX);
  const Json& fade = alan(cfg, "fade_sn");
  // NaN has to be refused here because its comparisons are all false and std::clamp would pass it
  // through.
  if (fade.is_number() && !std::isnan(fade.get<double>())) {
    a.fade_sn = std::clamp(fade.get<double>(), FADE_MIN, FADE_MAX);
  }
  a.sadece_spotify = dogru_mu(alan(cfg, "sadece_spotify"));
  a.acik = acik_kodlar(cfg);
  a.program = adimlar(alan(cfg, "program"));
  a.program_acik = dogru_mu(alan(cfg, "program_acik"));
  a.program_baslat = dogru_mu(alan(cfg, "program_baslat"));
  const Json& bildirim = alan(cfg, "bildirim");
  // Null counts as on, in line with the default of true; the other switches go straight to
  // dogru_mu.
  a.bildirim = bildirim.is_null() || dogru_mu(bildirim);
  return a;
}

// The stored flag counts only while the program is switched on; switching it off makes this false
// without clearing the flag.
bool kapali(const AyarOzeti& ayarlar, const Json& durum) {
  return ayarlar.program_acik && dogru_mu(alan(durum, "program_kapali"));
}

// Same rule as the overload above, reading the one key from the store rather than from a Json
// snapshot; change both together.
bool kapali(const AyarOzeti& ayarlar, const Depo& durum) {
  return ayarlar.program_acik && dogru_mu(durum["program_kapali"]);
}

}  // namespace telvaru
