// The core object: construction in its fixed order, start and stop of the two threads, the
// activity log, and the settings and volume-program saves of the page.
#include "telvaru/cekirdek/cekirdek.hpp"

#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/cekirdek/aylik.hpp"
#include "telvaru/cekirdek/ozet.hpp"
#include "telvaru/medya/arka_olustur.hpp"
#include "telvaru/ortak/hata.hpp"

#include <algorithm>
#include <chrono>

namespace telvaru {

using namespace std::chrono;

namespace {

constexpr std::size_t AD_UZUNLUGU = 80;  // characters kept of a province or district name

const Json& alan(const Json& nesne, std::string_view ad) { return uye_ya_da_null(nesne, ad); }

bool var_mi(const Json& nesne, std::string_view ad) { return uye(nesne, ad) != nullptr; }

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

// A province or district id from the page: its text form must be decimal digits only, at least
// one. Null, an empty text, a negative or fractional number and a boolean are refused.
std::string girilen_kimlik(const Json& deger) {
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

Cekirdek::Cekirdek(std::optional<Sunucu> sunucu, std::unique_ptr<medya::Arka> arka, Saat simdi,
                   Zamanlama zamanlama, std::optional<VeriKlasoru> klasor)
    : _simdi(simdi ? std::move(simdi) : Saat{yerel_simdi}),
      _klasor(klasor ? std::move(*klasor) : VeriKlasoru::bul()),
      _kayit(_klasor.yer()),
      // What a write killed mid-way left behind goes before the stores read their files.
      _ayarlar((_artiklari_sil(), ayarlar_yukle(_klasor, _yazma_bildirimi()))),
      _durum(durum_yukle(_klasor, _yazma_bildirimi())),
      _cihaz(cihaz_kimligi(_klasor)),
      _sunucu(sunucu ? std::move(*sunucu) : Sunucu{}),
      // The times store's "today" is the date of the core's clock; its download timing keeps the
      // system's wall clock (no time-zone conversion on the network worker's thread).
      _vakitler(
          _sunucu, nullptr, [this] { return gunu(_simdi()); }, _klasor,
          [this](const std::string& mesaj) { log(mesaj); }),
      // The district's cached days are loaded before the backend is made, as the order of
      // construction has it; the comma keeps both in the member's initialiser.
      // The fades sleep through the kesici, so that a quit never waits for one.
      _ses((_vakitler.yukle(_ayarlar.get("ilce_id")),
            arka ? std::move(arka) : medya::arka_olustur(&_fade_kesici)),
           _durum, [this](const std::string& mesaj) { log(mesaj); }, _fade_kesici.uyku()),
      _zamanlayici(
          ZamanlayiciBaglami{
              .ses = _ses,
              .vakitler = _vakitler,
              .ayarlar = _ayarlar,
              .durum = _durum,
              .log = [this](std::string_view mesaj) { log(mesaj); },
              .simdi = _simdi,
              .fade_kesici = _fade_kesici,
          },
          zamanlama),
      _ag(
          AgBaglami{
              .vakitler = _vakitler,
              .zamanlayici = _zamanlayici,
              .log = [this](std::string_view mesaj) { log(mesaj); },
          },
          zamanlama) {}

Cekirdek::~Cekirdek() { durdur(); }

void Cekirdek::baslat() {
  _zamanlayici.baslat();
  // A cache that is still fresh is kept, as the worker's own first refresh would keep it.
  _yerlesikten_doldur(AgIsci::Yenileme::gerekirse);
  _ag.baslat();
}

void Cekirdek::_yerlesikten_doldur(AgIsci::Yenileme yenileme) noexcept {
  if (!_sunucu.yerinde()) return;
  try {
    _ag.calis(yenileme);
  } catch (...) {
    log("Hata: " + hata_metni(std::current_exception()));
  }
}

YazmaHatasiBildirimi Cekirdek::_yazma_bildirimi() {
  return [this](std::string_view ad, std::string_view hata) {
    log(std::string{ad} + " kaydedilemedi: " + std::string{hata});
  };
}

void Cekirdek::_artiklari_sil() {
  _klasor.artik_gecicileri_sil([this](std::string_view ad, std::string_view hata) {
    log(std::string{ad} + " silinemedi: " + std::string{hata});
  });
}

void Cekirdek::durdur() {
  if (_durduruldu.exchange(true)) return;
  const auto son = steady_clock::now() + duration<double>{CIKIS_BEKLE_SN};
  _ag.durdur();
  _sunucu.iptal();  // a download in progress fails at once instead of holding up the worker
  _zamanlayici.cikis(CIKIS_BEKLE_SN);
  // The worker normally ended long ago; it is joined at the latest when the core is destroyed.
  _ag.bitmesini_bekle(std::max(duration<double>{0}, duration<double>{son - steady_clock::now()}));
}

void Cekirdek::log(std::string_view mesaj) noexcept { _kayit.yaz(mesaj); }

bool Cekirdek::ayarlar_kaydet(const Json& veri) {
  const Json onceki = _ayarlar.kopya();

  std::string sehir_id = girilen_kimlik(verilen_ya_da_onceki(veri, onceki, "sehir_id"));
  std::string ilce_id = girilen_kimlik(verilen_ya_da_onceki(veri, onceki, "ilce_id"));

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
      {"bildirim", dogruluk("bildirim")},
  };
  _ayarlar.guncelle(yeni);

  bool degisti = ilce_id != metin_bicimi(alan(onceki, "ilce_id"));
  if (degisti) {
    _vakitler.yukle(ilce_id);
    // At once, whatever the worker may be doing: the page's next status has the new district's
    // times.
    _yerlesikten_doldur(AgIsci::Yenileme::hemen);
    _ag.uyandir();
  }
  _zamanlayici.komut(Komut::ayar);
  return degisti;
}

std::vector<Adim> Cekirdek::program_kaydet(const Json& ham_, const Json& acik, const Json& baslat) {
  std::vector<Adim> liste = adimlar(ham_);
  _ayarlar.guncelle({{"program", ham(liste)},
                     {"program_acik", dogru_mu(acik)},
                     {"program_baslat", dogru_mu(baslat)}});
  _zamanlayici.komut(Komut::program);
  return liste;
}

Json Cekirdek::aylik() {
  AylikGirdisi girdi;
  girdi.bugun = gunu(_simdi());
  girdi.ilce_id = _vakitler.ilce_id();
  girdi.ilce_adi = ayar_ozeti(_ayarlar.kopya()).ilce_adi;
  girdi.gun = [this](Gun g) { return _vakitler.gun(g); };
  return telvaru::aylik(girdi);
}

Json Cekirdek::ozet() {
  // Each source is read through its own guard; the record is composed without any lock held.
  OzetGirdisi girdi;
  girdi.simdi = _simdi();
  girdi.ayarlar = ayar_ozeti(_ayarlar.kopya());
  girdi.durum = _durum.kopya();
  girdi.vakit_listesi = [this](Gun g) { return _vakitler.vakit_listesi(g); };
  girdi.kalan_gun = _vakitler.kalan_gun();
  auto kopya = _zamanlayici.aktif_kopya();
  girdi.aktif = std::move(kopya.aktif);
  girdi.medya = std::move(kopya.medya_ozet);
  girdi.izin_sorunu = izin_sorunu();
  return telvaru::ozet(girdi);
}

}  // namespace telvaru
