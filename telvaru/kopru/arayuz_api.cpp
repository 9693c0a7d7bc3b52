// The bridge's operations: each turns the page's call into calls on the core, the place lists, the
// start-at-login entry or the shell, inside the one error wrapper.
#include "telvaru/kopru/arayuz_api.hpp"

#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/cekirdek/ses_programi.hpp"
#include "telvaru/ortak/hata.hpp"
#include "telvaru/ortak/paket.hpp"
#include "telvaru/platform/ayar_penceresi.hpp"
#include "telvaru/temel/metin.hpp"
#include "telvaru/vakit/sunucu.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace telvaru {

namespace {

Json tamam() { return Json{{"ok", true}}; }

Json ret(std::string_view mesaj) { return Json{{"ok", false}, {"mesaj", mesaj}}; }

// The identifier of a place as text: a text as it is, a number by its decimal digits.
std::string kimlik_metni(const Json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<long long>());
  if (id.is_number_unsigned()) return std::to_string(id.get<unsigned long long>());
  if (id.is_number_float()) {
    const double d = id.get<double>();
    if (std::trunc(d) == d && std::abs(d) < 9e15) {
      return std::to_string(static_cast<long long>(d));
    }
  }
  return json_tek_satir(id);
}

// The place records of a list from the service or its cache, in the order received. Entries that
// are not objects or have no `id` are skipped; an entry with an `id` but no `ad` text fails the
// whole list.
Json yer_kayitlari(const Json& liste) {
  if (!liste.is_array()) throw std::runtime_error("yer listesi bir dizi değil");
  Json kayitlar = Json::array();
  for (const auto& girdi : liste) {
    if (!girdi.is_object()) continue;
    const auto id = girdi.find("id");
    if (id == girdi.end() || id->is_null()) continue;
    const auto ad = girdi.find("ad");
    if (ad == girdi.end()) throw std::runtime_error("yer kaydında ad yok");
    if (!ad->is_string()) throw std::runtime_error("yer kaydının adı metin değil");
    const auto& metin = ad->get_ref<const std::string&>();
    kayitlar.push_back(Json{{"id", kimlik_metni(*id)}, {"ad", metin}, {"gorunen", baslik(metin)}});
  }
  return kayitlar;
}

struct IslemTanimi {
  std::string_view ad;
  std::size_t arguman;  // how many positional arguments it takes
  Json (*calis)(Api&, const Json&);
};

// Every operation of the page, in the order in which the bridge declares them.
constexpr std::array<IslemTanimi, 13> ISLEMLER{{
    {"baslangic", 0, [](Api& a, const Json&) { return a.baslangic(); }},
    {"durum", 0, [](Api& a, const Json&) { return a.durum(); }},
    {"iller", 0, [](Api& a, const Json&) { return a.iller(); }},
    {"ilceler", 1, [](Api& a, const Json& g) { return a.ilceler(g[0]); }},
    {"ayarlar", 0, [](Api& a, const Json&) { return a.ayarlar(); }},
    {"ayarlar_kaydet", 1, [](Api& a, const Json& g) { return a.ayarlar_kaydet(g[0]); }},
    {"program_kaydet", 3, [](Api& a, const Json& g) { return a.program_kaydet(g[0], g[1], g[2]); }},
    {"test", 0, [](Api& a, const Json&) { return a.test(); }},
    {"devam", 0, [](Api& a, const Json&) { return a.devam(); }},
    {"otomasyon_ac", 0, [](Api& a, const Json&) { return a.otomasyon_ac(); }},
    {"gizle", 0, [](Api& a, const Json&) { return a.gizle(); }},
    {"cikis", 0, [](Api& a, const Json&) { return a.cikis(); }},
    {"aylik", 0, [](Api& a, const Json&) { return a.aylik(); }},
}};

}  // namespace

OtomatikBaslatma otomatik_baslatma(OtomatikOrtam ortam) {
  return OtomatikBaslatma{[ortam] { return destekleniyor(ortam); },
                          [ortam] { return acik_mi(ortam); },
                          [ortam](bool acik) { ayarla(ortam, acik); }};
}

Api::Api(Kabuk& u, OtomatikBaslatma otomatik)
    : _u(u), _c(u.cekirdek()), _otomatik(std::move(otomatik)) {}

bool Api::_otomatik_destek() const {
  return _otomatik.destekleniyor && _otomatik.acik_mi && _otomatik.ayarla &&
         _otomatik.destekleniyor();
}

Json Api::_guvenli(std::string_view islem, const std::function<Json()>& is) {
  try {
    return is();
  } catch (...) {
    try {
      _c.log("Arayüz hatası (" + std::string(islem) + "): " + hata_metni(std::current_exception()));
    } catch (...) {
      // Not even the log line could be built: the page still gets its answer.
    }
  }
  return ret(BEKLENMEYEN_HATA);
}

const std::array<std::string_view, 13>& api_islemleri() {
  static const std::array<std::string_view, 13> adlar = [] {
    std::array<std::string_view, 13> a{};
    for (std::size_t i = 0; i < ISLEMLER.size(); ++i) a[i] = ISLEMLER[i].ad;
    return a;
  }();
  return adlar;
}

std::optional<Json> api_cagir(Api& api, std::string_view islem, const Json& argumanlar) {
  for (const auto& tanim : ISLEMLER) {
    if (tanim.ad != islem) continue;
    const std::size_t gelen = argumanlar.is_array() ? argumanlar.size() : 0;
    if (!argumanlar.is_array() || gelen != tanim.arguman) {
      return api._guvenli(islem, [&]() -> Json {
        throw std::invalid_argument(std::to_string(tanim.arguman) + " argüman bekleniyordu, " +
                                    std::to_string(gelen) + " geldi");
      });
    }
    return tanim.calis(api, argumanlar);
  }
  return std::nullopt;
}

Json Api::baslangic() {
  return _guvenli("baslangic", [&] {
    std::string cihaz = _c.cihaz().substr(0, 8);
    for (char& h : cihaz) {
      if (h >= 'a' && h <= 'z') h = static_cast<char>(h - 'a' + 'A');
    }
    return Json{{"ok", true},
                {"platform", PLATFORM},
                {"surum", SURUM},
                {"cihaz", cihaz},
                {"otomatik_destek", _otomatik_destek()}};
  });
}

Json Api::durum() {
  return _guvenli("durum", [&] { return _c.ozet(); });
}

Json Api::iller() {
  return _guvenli("iller", [&] {
    Json liste;
    try {
      liste = telvaru::iller(_c.sunucu(), _c.klasor());
    } catch (const SunucuHatasi&) {
      return ret(IL_LISTESI_ALINAMADI);
    }
    return Json{{"ok", true}, {"liste", yer_kayitlari(liste)}};
  });
}

Json Api::ilceler(const Json& il_id) {
  return _guvenli("ilceler", [&] {
    Json liste;
    try {
      // A text or number that is no whole number is refused like an unreachable service; null
      // and the other kinds of value fail into the wrapper.
      liste = telvaru::ilceler(_c.sunucu(), il_id, _c.klasor());
    } catch (const SunucuHatasi&) {
      return ret(ILCE_LISTESI_ALINAMADI);
    } catch (const std::invalid_argument&) {
      return ret(ILCE_LISTESI_ALINAMADI);
    }
    return Json{{"ok", true}, {"liste", yer_kayitlari(liste)}};
  });
}

Json Api::ayarlar() {
  return _guvenli("ayarlar", [&] {
    Json cfg = _c.ayarlar().kopya();
    // The page sees whether the entry exists, not the stored choice.
    cfg["otomatik_baslat"] = _otomatik_destek() && _otomatik.acik_mi();
    return Json{{"ok", true}, {"ayarlar", std::move(cfg)}};
  });
}

Json Api::ayarlar_kaydet(const Json& veri) {
  return _guvenli("ayarlar_kaydet", [&] {
    Json girdi = Json::object();
    if (veri.is_object()) {
      girdi = veri;
    } else if (dogru_mu(veri)) {
      throw std::invalid_argument("ayarlar bir nesne olmalı");
    }

    bool degisti = false;
    try {
      degisti = _c.ayarlar_kaydet(girdi);
    } catch (const GirdiHatasi& e) {
      const std::string metin = e.what();
      return ret(metin.empty() ? std::string(AYARLAR_KAYDEDILEMEDI) : metin);
    }

    std::string uyari;
    if (_otomatik_destek()) {
      // An absent field counts as false here, so the entry is removed, while the core keeps the
      // stored otomatik_baslat.
      const auto istenen = girdi.find("otomatik_baslat");
      try {
        _otomatik.ayarla(istenen != girdi.end() && dogru_mu(*istenen));
      } catch (const std::system_error& e) {
        uyari = "Otomatik başlatma ayarlanamadı: " + e.code().message();
      }
    }
    std::string mesaj = !uyari.empty() ? uyari
                        : degisti      ? std::string(KAYDEDILDI_INDIRILIYOR)
                                       : std::string(KAYDEDILDI);
    return Json{{"ok", true}, {"mesaj", std::move(mesaj)}, {"uyari", !uyari.empty()}};
  });
}

Json Api::program_kaydet(const Json& adimlar, const Json& acik, const Json& baslat) {
  return _guvenli("program_kaydet", [&] {
    if (!adimlar.is_array() && !adimlar.is_null()) {
      throw std::invalid_argument("adımlar bir dizi olmalı");
    }
    return Json{{"ok", true}, {"adimlar", ham(_c.program_kaydet(adimlar, acik, baslat))}};
  });
}

Json Api::test() {
  return _guvenli("test", [&] {
    _c.zamanlayici().komut(Komut::test);
    return tamam();
  });
}

Json Api::devam() {
  return _guvenli("devam", [&] {
    _c.zamanlayici().komut(Komut::devam);
    return tamam();
  });
}

Json Api::otomasyon_ac() {
  return _guvenli("otomasyon_ac", [&] {
    platform::ayar_penceresi_ac(std::string(OTOMASYON_ADRESI));
    return tamam();
  });
}

Json Api::gizle() {
  return _guvenli("gizle", [&] {
    _u.gizle();
    return tamam();
  });
}

Json Api::cikis() {
  return _guvenli("cikis", [&] {
    _u.cikis();
    return tamam();
  });
}

Json Api::aylik() {
  return _guvenli("aylik", [&] { return _c.aylik(); });
}

}  // namespace telvaru
