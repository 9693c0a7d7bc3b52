// The times store of one district and the place lists: reading the service's answers and the
// cache files, the refresh rule, the merge with its window of kept days, and the day lists.
#include "telvaru/vakit/vakitler.hpp"

#include "telvaru/temel/dosyalar.hpp"

#include <array>
#include <chrono>
#include <stdexcept>

namespace telvaru {

using namespace std::chrono;

namespace {

bool rakam(char c) { return c >= '0' && c <= '9'; }

// Whether `metin` is a real date written as YYYY-MM-DD (2026-02-30 is not).
bool tarih_bicimi(std::string_view metin) {
  if (metin.size() != 10 || metin[4] != '-' || metin[7] != '-') return false;
  int sayilar[3] = {0, 0, 0};
  const std::size_t parca[3][2] = {{0, 4}, {5, 7}, {8, 10}};
  for (int i = 0; i < 3; ++i) {
    for (std::size_t j = parca[i][0]; j < parca[i][1]; ++j) {
      if (!rakam(metin[j])) return false;
      sayilar[i] = sayilar[i] * 10 + (metin[j] - '0');
    }
  }
  return Gun{year{sayilar[0]}, month{static_cast<unsigned>(sayilar[1])},
             day{static_cast<unsigned>(sayilar[2])}}
      .ok();
}

// A time text of the form: one or two decimal digits, a colon, two decimal digits, nothing else.
bool saat_bicimi(const Json& deger) {
  if (!deger.is_string()) return false;
  const auto& s = deger.get_ref<const std::string&>();
  if (s.size() != 4 && s.size() != 5) return false;
  std::size_t iki_nokta = s.size() - 3;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i == iki_nokta ? s[i] != ':' : !rakam(s[i])) return false;
  }
  return true;
}

// Minute of the day of a time text of that form, or -1 when it is no clock time (25:70).
int dakika(const std::string& s) {
  std::size_t iki_nokta = s.size() - 3;
  int saat = 0;
  for (std::size_t i = 0; i < iki_nokta; ++i) saat = saat * 10 + (s[i] - '0');
  int dk = (s[iki_nokta + 1] - '0') * 10 + (s[iki_nokta + 2] - '0');
  return saat <= 23 && dk <= 59 ? saat * 60 + dk : -1;
}

// A valid day: an object with each of the five codes holding a time text.
bool gecerli_gun(const Json& gun) {
  if (!gun.is_object()) return false;
  for (auto kod : KODLAR) {
    auto it = gun.find(kod);
    if (it == gun.end() || !saat_bicimi(*it)) return false;
  }
  return true;
}

// The cache file of a district, or empty when the identifier could reach outside the data folder
// or make an odd file name (only letters, digits, '-' and '_' are taken).
std::string vakit_dosyasi(const std::optional<std::string>& ilce) {
  if (!ilce || ilce->empty() || ilce->size() > 64) return {};
  for (char c : *ilce) {
    bool uygun =
        rakam(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    if (!uygun) return {};
  }
  return "vakitler_" + *ilce + ".json";
}

// The text form of a district identifier as it is stored; null gives nothing.
std::optional<std::string> ilce_metni(const Json& deger) {
  if (deger.is_null()) return std::nullopt;
  if (deger.is_string()) return deger.get<std::string>();
  return json_tek_satir(deger);
}

// Concurrent writes of the same place-list file (the page asking twice) would share its .tmp
// file; this lock, held for the write only, serialises them.
std::mutex& yer_listesi_kilidi() {
  static std::mutex KILIT;
  return KILIT;
}

Json yer_listesi(const Sunucu& sunucu, const VeriKlasoru& klasor, const std::string& yol,
                 const std::string& dosya, std::size_t en_cok) {
  Json liste;
  try {
    liste = sunucu.get(yol);
    // A list far longer than the country's places is as bad an answer as one of another shape.
    if (!liste.is_array() || liste.size() > en_cok) {
      throw SunucuHatasi("sunucu", "Beklenmeyen yanıt");
    }
  } catch (const SunucuHatasi&) {
    Json onbellek = klasor.json_oku(dosya);
    if (onbellek.is_null()) throw;
    return onbellek;
  }
  {
    std::lock_guard kilit(yer_listesi_kilidi());
    klasor.json_yaz(dosya, liste);
  }
  return liste;
}

}  // namespace

int saat_dakikasi(const Json& deger) {
  return saat_bicimi(deger) ? dakika(deger.get_ref<const std::string&>()) : -1;
}

Json iller(const Sunucu& sunucu, const VeriKlasoru& klasor) {
  return yer_listesi(sunucu, klasor, "/iller", "iller.json", EN_COK_IL);
}

Json iller(const Sunucu& sunucu) { return iller(sunucu, VeriKlasoru::bul()); }

Json ilceler(const Sunucu& sunucu, const Json& il_id) {
  return ilceler(sunucu, il_id, VeriKlasoru::bul());
}

Json ilceler(const Sunucu& sunucu, const Json& il_id, const VeriKlasoru& klasor) {
  if (!il_id.is_string() && !il_id.is_number()) {
    throw std::logic_error("il_id bir sayı ya da metin değil: " + json_tek_satir(il_id));
  }
  std::optional<long long> sayi = tam_sayi(il_id);
  if (!sayi) throw std::invalid_argument("il_id tam sayı değil: " + json_tek_satir(il_id));
  std::string kimlik = std::to_string(*sayi);
  return yer_listesi(sunucu, klasor, "/ilceler/" + kimlik, "ilceler_" + kimlik + ".json",
                     EN_COK_ILCE);
}

std::string_view vakit_adi(std::string_view kod) {
  for (const auto& v : VAKITLER) {
    if (v.kod == kod) return v.ad;
  }
  return kod;
}

double duvar_saati() { return duration<double>(system_clock::now().time_since_epoch()).count(); }

VakitDeposu::VakitDeposu(Sunucu sunucu_, DuvarSaati saat_, Takvim bugun_,
                         std::optional<VeriKlasoru> klasor_, VakitKaydi kaydet_)
    : sunucu(std::move(sunucu_)),
      saat(saat_ ? std::move(saat_) : DuvarSaati{duvar_saati}),
      bugun(bugun_ ? std::move(bugun_) : Takvim{bugun_tarihi}),
      klasor(klasor_ ? std::move(*klasor_) : VeriKlasoru::bul()),
      kaydet(std::move(kaydet_)) {}

VakitDeposu::KayitliGun VakitDeposu::_kayit(Json nesne) {
  KayitliGun kayit;
  for (std::size_t i = 0; i < KODLAR.size(); ++i) {
    kayit.dakika[i] = dakika(nesne.find(KODLAR[i])->get_ref<const std::string&>());
  }
  kayit.nesne = std::make_shared<const Json>(std::move(nesne));
  return kayit;
}

void VakitDeposu::yukle(const Json& ilce_id) {
  std::optional<std::string> ilce = ilce_metni(ilce_id);
  std::string dosya = vakit_dosyasi(ilce);
  Json veri = dosya.empty() ? Json::object() : klasor.json_oku(dosya, Json::object());

  KayitliGunler gunler;
  double guncelleme = 0;
  if (veri.is_object()) {
    auto g = veri.find("gunler");
    if (g != veri.end() && g->is_object()) {
      for (const auto& [tarih, gun] : g->items()) {
        if (gecerli_gun(gun)) gunler.emplace(tarih, _kayit(gun));
      }
    }
    auto z = veri.find("guncelleme");
    if (z != veri.end() && z->is_number()) guncelleme = z->get<double>();
  }

  std::lock_guard kilit(_kilit);
  _ilce_id = std::move(ilce);
  _gunler = std::move(gunler);
  _son_guncelleme = guncelleme;
  _son_deneme = 0;
}

std::optional<std::string> VakitDeposu::_indirme_baslat(double simdi) {
  _son_deneme = simdi;
  return _ilce_id;
}

bool VakitDeposu::guncelle() {
  double simdi = saat();
  std::optional<std::string> ilce;
  {
    std::lock_guard kilit(_kilit);
    ilce = _indirme_baslat(simdi);
  }
  return _indir(ilce);
}

bool VakitDeposu::gerekirse_guncelle() {
  double simdi = saat();
  const std::string bugun_metni = gun_metni(bugun());
  std::optional<std::string> ilce;
  {
    std::lock_guard kilit(_kilit);
    bool bugun_var = _gunler.find(bugun_metni) != _gunler.end();
    if ((bugun_var && simdi - _son_guncelleme < GUNCELLEME_SN) ||
        simdi - _son_deneme < YENIDEN_DENEME_SN) {
      return false;
    }
    ilce = _indirme_baslat(simdi);
  }
  return _indir(ilce);
}

bool VakitDeposu::_indir(const std::optional<std::string>& ilce) {
  if (!ilce || ilce->empty()) throw SunucuHatasi("ilce", "İlçe seçilmedi");
  std::optional<long long> sayi = tam_sayi(Json(*ilce));
  if (!sayi) throw std::invalid_argument("ilçe kimliği tam sayı değil: " + *ilce);

  Json yanit = sunucu.get("/vakitler/" + std::to_string(*sayi));

  // The window of kept days, as date texts, which compare as the dates do.
  const sys_days bugun_ = sys_days{bugun()};
  const std::string esik = gun_metni(Gun{bugun_ - days{GERI_GUN}});
  const std::string son = gun_metni(Gun{bugun_ + days{ILERI_GUN}});
  auto pencerede = [&](std::string_view tarih) { return tarih >= esik && tarih <= son; };

  KayitliGunler inen;
  std::size_t yok_sayilan = 0;
  if (yanit.is_object()) {
    auto g = yanit.find("gunler");
    if (g != yanit.end() && g->is_object()) {
      for (const auto& [tarih, gun] : g->items()) {
        if (!tarih_bicimi(tarih) || !pencerede(tarih)) {
          ++yok_sayilan;
          continue;
        }
        if (!gecerli_gun(gun)) continue;
        Json sade = Json::object();
        for (auto kod : KODLAR) sade[std::string{kod}] = *gun.find(kod);
        inen.insert_or_assign(tarih, _kayit(std::move(sade)));
      }
    }
  }
  if (yok_sayilan > 0 && kaydet) {
    kaydet("Vakit yanıtında tarih olmayan ya da " + esik + " ile " + son +
           " arasının dışında kalan " + std::to_string(yok_sayilan) + " gün yok sayıldı.");
  }
  if (inen.empty()) throw SunucuHatasi("bos", "Sunucu boş vakit listesi döndürdü");

  double simdi = saat();

  std::lock_guard kilit(_kilit);
  if (_ilce_id != ilce) return false;
  KayitliGunler birlesik;
  for (const auto& [tarih, kayit] : _gunler) {
    if (pencerede(tarih)) birlesik.emplace(tarih, kayit);
  }
  for (auto& [tarih, kayit] : inen) birlesik.insert_or_assign(tarih, std::move(kayit));
  _gunler = std::move(birlesik);
  _son_guncelleme = simdi;

  // Memory and file change together under the lock, so a yukle of the same district can't read
  // the file between the two and lose the new days.
  std::string dosya = vakit_dosyasi(_ilce_id);
  if (!dosya.empty()) {
    Json gunler = Json::object();
    for (const auto& [tarih, kayit] : _gunler) gunler[tarih] = *kayit.nesne;
    klasor.json_yaz(dosya, Json{{"ilce_id", *_ilce_id}, {"guncelleme", simdi}, {"gunler", gunler}});
  }
  return true;
}

std::shared_ptr<const Json> VakitDeposu::gun(Gun tarih) const {
  const std::string anahtar = gun_metni(tarih);
  std::lock_guard kilit(_kilit);
  auto it = _gunler.find(anahtar);
  return it == _gunler.end() ? nullptr : it->second.nesne;
}

int VakitDeposu::kalan_gun() const {
  sys_days gun_ = sys_days{bugun()};
  std::lock_guard kilit(_kilit);
  int sayi = 0;
  while (sayi < 400 && _gunler.find(gun_metni(Gun{gun_})) != _gunler.end()) {
    ++sayi;
    gun_ += days{1};
  }
  return sayi;
}

std::vector<VakitGirdisi> VakitDeposu::vakit_listesi(Gun tarih) const {
  const std::string anahtar = gun_metni(tarih);
  std::array<int, 5> dakikalar{};
  {
    std::lock_guard kilit(_kilit);
    auto it = _gunler.find(anahtar);
    if (it == _gunler.end()) return {};
    dakikalar = it->second.dakika;
  }
  std::vector<VakitGirdisi> liste;
  liste.reserve(VAKITLER.size());
  Zaman gece_yarisi = gun_basi(tarih);
  for (std::size_t i = 0; i < VAKITLER.size(); ++i) {
    if (dakikalar[i] < 0) continue;
    liste.push_back(VakitGirdisi{std::string{VAKITLER[i].kod}, std::string{VAKITLER[i].ad},
                                 gece_yarisi + minutes{dakikalar[i]}});
  }
  return liste;
}

std::optional<std::string> VakitDeposu::ilce_id() const {
  std::lock_guard kilit(_kilit);
  return _ilce_id;
}

}  // namespace telvaru
