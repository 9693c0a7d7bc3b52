// The status record of the page, composed from a snapshot of the core's sources.
#include "telvaru/cekirdek/ozet.hpp"

#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/cekirdek/ses_programi.hpp"
#include "telvaru/temel/metin.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string_view>
#include <vector>

namespace telvaru {

namespace {

// Composes the page's status record from one OzetGirdisi, with its single `simdi` used throughout
// so that the parts agree on the moment. `ozet` first finds the upcoming window, which then feeds
// both the prayer rows and the next-prayer card. The window in force comes separately from
// `g.aktif`, and the volume program and the warnings are worked out independently of either.
long long _epoch_ms(Zaman simdi) {
  using namespace std::chrono;
  // floor rounds towards the past, so the remainder is 0 to 999 milliseconds, even for a time
  // before the clock's epoch.
  auto saniye = floor<seconds>(simdi);
  auto kesir = duration_cast<milliseconds>(simdi - saniye).count();
  // The milliseconds are added after the rounding: 1000 whole seconds from epocha and a remainder
  // of 250 give 1000250.
  return std::llround(epocha(saniye) * 1000.0) + kesir;
}

using GunSaatleri = std::array<std::optional<Zaman>, VAKITLER.size()>;

// Today's time of each prayer, in VAKITLER order; a time the list lacks stays empty.
GunSaatleri _bugunun_saatleri(const std::vector<VakitGirdisi>& liste) {
  GunSaatleri saatler;
  for (const auto& v : liste) {
    for (std::size_t i = 0; i < VAKITLER.size(); ++i) {
      // Codes that VAKITLER lacks are ignored, and if a code occurs twice the later entry wins.
      if (VAKITLER[i].kod == v.kod) saatler[i] = v.zaman;
    }
  }
  return saatler;
}

Json _satirlar(const OzetGirdisi& g, const GunSaatleri& saatler, const KodKumesi& acik,
               const std::optional<Pencere>& p) {
  const Gun bugun = gunu(g.simdi);
  // A prayer window in force marks its row when its prayer time falls on today's date.
  const Aktif* aktif_vakit =
      g.aktif && !g.aktif->test && gunu(g.aktif->vakit) == bugun ? &*g.aktif : nullptr;
  Json satirlar = Json::array();
  for (std::size_t i = 0; i < VAKITLER.size(); ++i) {
    const auto& [kod, ad] = VAKITLER[i];
    const auto& zaman = saatler[i];
    const bool etkin = acik.contains(kod);
    // Full times are compared, date included, so when the next window belongs to tomorrow no row
    // of today matches it. The second condition marks the row of the window in force even if `p`
    // has already moved on or the prayer has since been disabled.
    const bool siradaki = (etkin && p && zaman && *zaman == p->vakit) ||
                          (aktif_vakit != nullptr && aktif_vakit->kod == kod);
    Json satir = Json::object();
    satir["kod"] = kod;
    satir["ad"] = ad;
    satir["saat"] = zaman ? Json(saat(*zaman)) : Json(nullptr);
    satir["acik"] = etkin;
    satir["gecti"] = zaman && *zaman < g.simdi;
    satir["siradaki"] = siradaki;
    satirlar.push_back(std::move(satir));
  }
  return satirlar;
}

std::string _bilgi(const Pencere& p, bool kapali, bool kis) {
  // The closed state comes first because it overrides the wording of both modes.
  if (kapali) return "Kapanış saatindeyiz, müzik kapalı";
  if (kis) return "Ses " + de(p.baslangic) + " kısılır, " + de(p.bitis) + " açılır";
  return "Müzik " + de(p.baslangic) + " durur, " + de(p.bitis) + " devam eder";
}

double _ilerleme(const OzetGirdisi& g, const Pencere& p, const KodKumesi& acik) {
  double oran = 0.0;
  // Without an earlier prayer the ratio stays 0; requiring `p.vakit` to be later also keeps the
  // divisor above zero. With 12:00 before, 16:00 next and 13:00 now, it is 3600 / 14400 = 0.25.
  if (auto once = onceki_vakit(g.simdi, g.vakit_listesi, acik); once && p.vakit > *once) {
    oran = saniye_farki(*once, g.simdi) / saniye_farki(*once, p.vakit);
  }
  // The result is held to 0.02..1, so the bar shows a sliver even at the very start.
  return std::max(0.02, std::min(1.0, oran));
}

Json _sonraki(const OzetGirdisi& g, const Pencere& p, const KodKumesi& acik, bool kapali,
              bool kis) {
  Json s = Json::object();
  s["ad"] = p.ad;
  s["saat"] = saat(p.vakit);
  // The text changes when the window starts, not at the prayer time itself; until then it counts
  // down to the prayer.
  s["kalan"] =
      p.baslangic <= g.simdi ? std::string{"Şu an"} : kalan(saniye_farki(g.simdi, p.vakit));
  s["bilgi"] = _bilgi(p, kapali, kis);
  s["ilerleme"] = _ilerleme(g, p, acik);
  s["kis"] = kis;
  return s;
}

// The window in force, or null once its end has passed (the scheduler closes it at its next
// tick).
Json _ezan(const OzetGirdisi& g) {
  if (!g.aktif || !(g.aktif->bitis > g.simdi)) return nullptr;
  const Aktif& a = *g.aktif;
  const bool kis = a.mod == medya::Mod::kis;
  // `kisik` also covers a pause window during which the media record reports the sound as lowered.
  // It only affects the card's texts, while the title and `kis` follow the window's mode.
  const bool kisik = kis || g.medya.ses_kisik;
  // At least one second, so that an empty or reversed window cannot make the division below fail.
  // A window of 420 seconds with 105 left gives an `oran` of 0.25.
  const double toplam = std::max(1.0, saniye_farki(a.baslangic, a.bitis));
  const double kalan_sn = std::max(0.0, saniye_farki(g.simdi, a.bitis));
  std::string kart;
  for (const auto& ad : g.medya.adlar) {
    if (!kart.empty()) kart += ", ";
    kart += ad;
  }
  if (g.medya.adlar.empty()) kart = kisik ? "Bilgisayar sesi" : "Müzik";

  Json e = Json::object();
  e["kimlik"] = zaman_kimligi(a.bitis);
  e["ad"] = a.ad;
  e["test"] = a.test;
  e["kalan_sn"] = kalan_sn;
  e["oran"] = std::clamp(kalan_sn / toplam, 0.0, 1.0);
  e["kis"] = kis;
  e["baslik"] = kis ? "Ses kısıldı" : "Müzik durduruldu";
  e["alt"] = de(a.bitis) + (kis ? " ses geri açılacak" : " kaldığı yerden devam edecek");
  e["kart"] = std::move(kart);
  // Named players get the paused text even in kis mode; the lowered text needs an empty name list.
  e["kart_alt"] = kisik && g.medya.adlar.empty() ? "Kısıldı · ezan bitince açılır"
                                                 : "Duraklatıldı · tekrar açılırsa yine durur";
  return e;
}

// The daily volume program as the page shows it.
Json _program_ozet(const AyarOzeti& ayarlar, Zaman simdi, bool kapali_mi) {
  const bool acik = ayarlar.program_acik;
  const bool baslat = ayarlar.program_baslat;
  const std::vector<Adim>& liste = ayarlar.program;
  const auto a = gecerli(liste, simdi);
  const auto b = sonraki(liste, simdi);

  Json baslatanlar = Json::array();
  // With the start switch off the list stays empty, whereas `baslat_alt` below is filled from the
  // steps alone.
  if (baslat) {
    for (std::size_t i = 0; i < liste.size(); ++i) {
      if (baslatan_mi(liste, i)) baslatanlar.push_back(liste[i].dakika);
    }
  }

  std::string ozet_metni;
  std::string alt;
  if (!acik) {
    ozet_metni = "Kapalı";
    alt = "Kapalı · ses elle ayarlanır";
  } else if (!a || !b) {
    ozet_metni = "Saat yok";
    alt = "Programda saat yok";
  } else {
    const std::string simdiki = yuzde_yazi(a->yuzde);
    const std::string sonraki_saat = b->adim.saat();
    ozet_metni = "Şu an " + simdiki + " · " + sonraki_saat + " → " + yuzde_yazi(b->adim.yuzde);
    alt = "Şu an " + simdiki + " · sonraki " + sonraki_saat;
  }

  const auto ilk = ilk_baslatan(liste);
  Json p = Json::object();
  p["acik"] = acik;
  p["baslat"] = baslat;
  p["adimlar"] = ham(liste);
  // Given whether or not the program is on, so the page can mark the step even while `acik` is
  // false.
  p["gecerli_dk"] = a ? Json(a->dakika) : Json(nullptr);
  p["simdi_dk"] = gun_dakikasi(simdi);
  p["baslatanlar"] = std::move(baslatanlar);
  p["ozet"] = std::move(ozet_metni);
  p["alt"] = std::move(alt);
  p["kapali"] = kapali_mi;
  p["baslat_alt"] = ilk ? "Kapanıştan sonraki ilk saatte (" + ilk->saat() + ")"
                        : std::string{"Programa bir kapanış (%0) ekleyince çalışır"};
  return p;
}

Json _uyarilar(const OzetGirdisi& g) {
  Json uyarilar = Json::array();
  // Zero or fewer days left gives the not-downloaded text, 1 to 4 the low-stock text, and 5 or
  // more no warning about times.
  if (g.kalan_gun <= 0) {
    uyarilar.push_back({{"tur", "vakit"},
                        {"metin",
                         "Bu ilçenin vakitleri henüz indirilmedi. İnternete bağlanınca "
                         "kendiliğinden indirilecek."}});
  } else if (g.kalan_gun < 5) {
    uyarilar.push_back({{"tur", "vakit"},
                        {"metin", "Bilgisayarda sadece " + std::to_string(g.kalan_gun) +
                                      " günlük vakit var; internete bağlanın."}});
  }
  if (g.izin_sorunu) {
    uyarilar.push_back({{"tur", "izin"}, {"metin", *g.izin_sorunu}, {"eylem", "otomasyon"}});
  }
  return uyarilar;
}

}  // namespace

Json ozet(const OzetGirdisi& g) {
  const AyarOzeti& ayarlar = g.ayarlar;
  const KodKumesi& acik = ayarlar.acik;
  const bool kis = ayarlar.mod == medya::Mod::kis;

  // The end of a skipped window, handed to `sonraki` below; when the state holds no text under
  // this key, an empty view is passed instead.
  const Json* atlanan = uye(g.durum, "atlanan_bitis", JsonTuru::METIN);
  std::optional<Pencere> p;
  // An empty function cannot be called, so without a times source `p` stays empty and the rows
  // below carry null times.
  if (g.vakit_listesi) {
    p = sonraki(g.simdi, g.vakit_listesi, acik, ayarlar.once_dk, ayarlar.sonra_dk,
                atlanan ? atlanan->get_ref<const std::string&>() : std::string_view{});
  }
  const bool kapali_mi = kapali(ayarlar, g.durum);
  const GunSaatleri saatler =
      g.vakit_listesi ? _bugunun_saatleri(g.vakit_listesi(gunu(g.simdi))) : GunSaatleri{};

  Json kayit = Json::object();
  kayit["simdi_ms"] = _epoch_ms(g.simdi);
  kayit["saat"] = saat(g.simdi);
  kayit["tarih"] = tarih(gunu(g.simdi));
  kayit["konum"] = baslik(ayarlar.ilce_adi);
  kayit["vakitler"] = _satirlar(g, saatler, acik, p);
  kayit["sonraki"] = p ? _sonraki(g, *p, acik, kapali_mi, kis) : Json(nullptr);
  // True exactly when `sonraki` above is not null; it does not tell whether a window is in force,
  // which `ezan` shows.
  kayit["calisiyor"] = p.has_value();
  kayit["ezan"] = _ezan(g);
  kayit["program"] = _program_ozet(ayarlar, g.simdi, kapali_mi);
  kayit["uyarilar"] = _uyarilar(g);
  return kayit;
}

}  // namespace telvaru
