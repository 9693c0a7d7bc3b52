// The core object: construction in its fixed order, start and stop of the two threads, the
// activity log, and the settings and volume-program saves of the page.
#include "telvaru/cekirdek.hpp"

#include "telvaru/ayarlar.hpp"
#include "telvaru/medya/arka_olustur.hpp"
#include "telvaru/ozet.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace telvaru {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

#if defined(_WIN32)
constexpr std::string_view SATIR_SONU = "\r\n";
#else
constexpr std::string_view SATIR_SONU = "\n";
#endif

constexpr std::size_t AD_UZUNLUGU = 80;  // characters kept of a province or district name

const Json& alan(const Json& nesne, std::string_view ad) {
  static const Json YOK;
  if (!nesne.is_object()) return YOK;
  auto it = nesne.find(ad);
  return it == nesne.end() ? YOK : *it;
}

bool var_mi(const Json& nesne, std::string_view ad) {
  return nesne.is_object() && nesne.find(ad) != nesne.end();
}

// The given value of a key, or the previous one when the page did not send the key.
const Json& verilen_ya_da_onceki(const Json& veri, const Json& onceki, std::string_view ad) {
  return var_mi(veri, ad) ? alan(veri, ad) : alan(onceki, ad);
}

// Text form of a value: a text as it is, a whole number as its decimal digits, anything else as
// compact JSON.
std::string metin_bicimi(const Json& deger) {
  if (deger.is_string()) return deger.get<std::string>();
  if (deger.is_number_unsigned()) return std::to_string(deger.get<unsigned long long>());
  if (deger.is_number_integer()) return std::to_string(deger.get<long long>());
  return json_tek_satir(deger);
}

// A province or district id: its text form must be decimal digits only, at least one. Null, an
// empty text, a negative or fractional number and a boolean are refused.
std::string kimlik_metni(const Json& deger) {
  std::string metin;
  if (deger.is_string() || deger.is_number_integer()) metin = metin_bicimi(deger);
  bool rakamlar = !metin.empty() && std::all_of(metin.begin(), metin.end(),
                                                [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!rakamlar) throw GirdiHatasi("Lütfen il ve ilçe seçin.");
  return metin;
}

// The first `n` characters (code points) of a UTF-8 text.
std::string ilk_karakterler(const std::string& metin, std::size_t n) {
  std::size_t sayac = 0;
  for (std::size_t i = 0; i < metin.size(); ++i) {
    if ((static_cast<unsigned char>(metin[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (sayac == n) return metin.substr(0, i);
    ++sayac;
  }
  return metin;
}

long long dakika_oku(const Json& deger, long long en_az, long long en_cok, const char* hata) {
  auto n = tam_sayi(deger);
  if (!n) throw GirdiHatasi(hata);
  return std::clamp(*n, en_az, en_cok);
}

}  // namespace

std::string kayit_satiri(Zaman an, std::string_view mesaj) {
  Gun g = gunu(an);
  auto s = gun_saati(an);
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%02u.%02u %02d:%02d:%02d  ", static_cast<unsigned>(g.day()),
                static_cast<unsigned>(g.month()), static_cast<int>(s.hours().count()),
                static_cast<int>(s.minutes().count()), static_cast<int>(s.seconds().count()));
  std::string satir{tampon};
  satir += mesaj;
  return satir;
}

Cekirdek::Cekirdek(std::optional<Sunucu> sunucu_, std::unique_ptr<medya::Arka> arka, Saat simdi_,
                   Zamanlama zamanlama)
    : simdi(simdi_ ? std::move(simdi_) : Saat{yerel_simdi}),
      ayarlar(ayarlar_yukle()),
      durum(durum_yukle()),
      cihaz(cihaz_kimligi()),
      sunucu(sunucu_ ? std::move(*sunucu_) : Sunucu{}),
      vakitler(sunucu),
      // The district's cached days are loaded before the backend is made, as the order of
      // construction has it; the comma keeps both in the member's initialiser.
      ses((vakitler.yukle(ayarlar.get("ilce_id")), arka ? std::move(arka) : medya::arka_olustur()),
          durum, [this](const std::string& mesaj) { log(mesaj); }),
      zamanlayici(*this, zamanlama),
      ag(*this, zamanlama) {}

Cekirdek::~Cekirdek() { durdur(); }

void Cekirdek::baslat() {
  zamanlayici.baslat();
  ag.baslat();
}

void Cekirdek::durdur() {
  if (_durduruldu.exchange(true)) return;
  const auto son = steady_clock::now() + duration<double>{CIKIS_BEKLE_SN};
  ag.durdur();
  sunucu.iptal();  // a download in progress fails at once instead of holding up the worker
  zamanlayici.cikis(CIKIS_BEKLE_SN);
  // The worker normally ended long ago; it is joined at the latest when the core is destroyed.
  ag.bitmesini_bekle(std::max(duration<double>{0}, duration<double>{son - steady_clock::now()}));
}

void Cekirdek::log(std::string_view mesaj) noexcept {
  try {
    std::string satir = kayit_satiri(yerel_simdi(), mesaj);
    satir += SATIR_SONU;
    std::lock_guard kilit(_kayit_kilit);
    fs::path dosya = yol(KAYIT_DOSYASI);
    std::error_code hata;
    if (fs::file_size(dosya, hata) > KAYIT_SINIRI && !hata) {
      fs::path eski = dosya;
      eski += ".1";
      fs::rename(dosya, eski, hata);  // replaces an earlier old log; a failure is retried next line
    }
    std::ofstream f(dosya, std::ios::binary | std::ios::app);
    f.write(satir.data(), static_cast<std::streamsize>(satir.size()));
  } catch (...) {
    // The log never fails its caller: a line that cannot be written is lost.
  }
}

bool Cekirdek::ayarlar_kaydet(const Json& veri) {
  const Json onceki = ayarlar.kopya();

  std::string sehir_id = kimlik_metni(verilen_ya_da_onceki(veri, onceki, "sehir_id"));
  std::string ilce_id = kimlik_metni(verilen_ya_da_onceki(veri, onceki, "ilce_id"));

  auto ad = [&](std::string_view k) {
    const Json& verilen = alan(veri, k);
    const Json& deger = dogru_mu(verilen) ? verilen : alan(onceki, k);
    return ilk_karakterler(metin_bicimi(deger), AD_UZUNLUGU);
  };
  std::string sehir_adi = ad("sehir_adi");
  std::string ilce_adi = ad("ilce_adi");

  const Json& mod_degeri = verilen_ya_da_onceki(veri, onceki, "mod");
  std::string mod{medya::DURAKLAT};
  if (mod_degeri.is_string() && mod_degeri.get_ref<const std::string&>() == medya::KIS) {
    mod = medya::KIS;
  }

  long long once_dk = dakika_oku(verilen_ya_da_onceki(veri, onceki, "once_dk"), ONCE_MIN, ONCE_MAX,
                                 "Ezandan önceki dakika bir tam sayı olmalı.");
  long long sonra_dk = dakika_oku(verilen_ya_da_onceki(veri, onceki, "sonra_dk"), SONRA_MIN,
                                  SONRA_MAX, "Ezandan sonraki dakika bir tam sayı olmalı.");

  const Json& yeni_vakitler = alan(veri, "vakitler");
  const Json& eski_vakitler = alan(onceki, "vakitler");
  Json vakitler_ = Json::object();
  for (auto kod : KODLAR) {
    bool acik = false;
    if (var_mi(yeni_vakitler, kod)) {
      acik = dogru_mu(alan(yeni_vakitler, kod));
    } else if (var_mi(eski_vakitler, kod)) {
      acik = dogru_mu(alan(eski_vakitler, kod));
    }
    vakitler_[std::string{kod}] = acik;
  }

  auto dogruluk = [&](std::string_view k) {
    return var_mi(veri, k) ? Json(dogru_mu(alan(veri, k))) : alan(onceki, k);
  };

  Json yeni = {
      {"sehir_id", sehir_id},
      {"sehir_adi", sehir_adi},
      {"ilce_id", ilce_id},
      {"ilce_adi", ilce_adi},
      {"mod", mod},
      {"once_dk", once_dk},
      {"sonra_dk", sonra_dk},
      {"vakitler", vakitler_},
      {"sadece_spotify", dogruluk("sadece_spotify")},
      {"otomatik_baslat", dogruluk("otomatik_baslat")},
  };
  ayarlar.guncelle(yeni);

  bool degisti = ilce_id != metin_bicimi(alan(onceki, "ilce_id"));
  if (degisti) {
    vakitler.yukle(ilce_id);
    ag.uyandir();
  }
  zamanlayici.komut("ayar");
  return degisti;
}

std::vector<Adim> Cekirdek::program_kaydet(const Json& ham_, const Json& acik, const Json& baslat) {
  std::vector<Adim> liste = adimlar(ham_);
  ayarlar.guncelle({{"program", ham(liste)},
                    {"program_acik", dogru_mu(acik)},
                    {"program_baslat", dogru_mu(baslat)}});
  zamanlayici.komut("program");
  return liste;
}

Json Cekirdek::ozet() {
  // Each source is read through its own guard; the record is composed without any lock held.
  OzetGirdisi girdi;
  girdi.simdi = simdi();
  girdi.cfg = ayarlar.kopya();
  girdi.durum = durum.kopya();
  girdi.vakit_listesi = [this](Gun g) { return vakitler.vakit_listesi(g); };
  girdi.kalan_gun = vakitler.kalan_gun();
  auto kopya = zamanlayici.aktif_kopya();
  girdi.aktif = std::move(kopya.aktif);
  girdi.medya = std::move(kopya.medya_ozet);
  girdi.izin_sorunu = ses.arka().izin_sorunu();
  return telvaru::ozet(girdi);
}

}  // namespace telvaru
