// The month's table of the page, composed from the times store's days.
#include "telvaru/cekirdek/aylik.hpp"

#include "telvaru/cekirdek/ayarlar.hpp"
#include "telvaru/temel/metin.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include <array>
#include <vector>

namespace telvaru {

namespace {

// Builds the month's table in two passes over the stored days. The first pass collects the days
// and learns whether a readable Güneş time occurs among them; the second writes one row per day
// under the columns that this result fixed. Refusals return early as a record with `ok` false and
// a message, so callers get an answer in either case.
struct Sutun {
  std::string_view kod;
  std::string_view ad;
};

// Sunrise is no prayer of the pause windows: its name lives here, beside the table's columns.
constexpr Sutun GUNES{"Gunes", "Güneş"};

// The columns in the order of the day: the five prayers with Güneş after the first when shown.
std::vector<Sutun> sutunlar(bool gunes_var) {
  std::vector<Sutun> s;
  for (std::size_t i = 0; i < VAKITLER.size(); ++i) {
    s.push_back({VAKITLER[i].kod, vakit_adi(VAKITLER[i].kod)});
    // Güneş goes in right after index 0, so the table has one column more than VAKITLER when it is
    // shown.
    if (i == 0 && gunes_var) s.push_back(GUNES);
  }
  return s;
}

// HH:MM of a stored time text, or null.
Json saat_metni(const Json& gun, std::string_view kod) {
  if (!gun.is_object()) return nullptr;
  auto it = gun.find(kod);
  if (it == gun.end()) return nullptr;
  const int dakika = saat_dakikasi(*it);
  // A negative minute count marks a text that gives no time; it becomes null, so the cell stays in
  // its place.
  return dakika < 0 ? Json(nullptr) : Json(dakika_saat(dakika));
}

Json ret(std::string_view mesaj) { return Json{{"ok", false}, {"mesaj", mesaj}}; }

}  // namespace

Json aylik(const AylikGirdisi& g) {
  if (!g.ilce_id || g.ilce_id->empty()) return ret(AYLIK_ILCE_YOK);

  std::vector<std::pair<Gun, std::shared_ptr<const Json>>> gunler;
  bool gunes_var = false;
  const std::chrono::sys_days bugun{g.bugun};
  // An empty `gun` function ends the loop at once and leads to the AYLIK_VAKIT_YOK answer below.
  for (int i = 0; i < AYLIK_GUN && g.gun; ++i) {
    const Gun tarih_{bugun + std::chrono::days{i}};
    auto nesne = g.gun(tarih_);
    // A missing day is skipped, not taken as the end, so later days still appear after a gap.
    if (!nesne) continue;
    // Settled over the whole range before the columns are built, so that each row's `saatler` has
    // the same length as `sutunlar`.
    gunes_var = gunes_var || !saat_metni(*nesne, GUNES.kod).is_null();
    gunler.emplace_back(tarih_, std::move(nesne));
  }
  if (gunler.empty()) return ret(AYLIK_VAKIT_YOK);

  const auto sutun = sutunlar(gunes_var);
  Json basliklar = Json::array();
  for (const auto& s : sutun) basliklar.push_back({{"kod", s.kod}, {"ad", s.ad}});

  Json satirlar = Json::array();
  for (const auto& [tarih_, nesne] : gunler) {
    const std::chrono::weekday hafta{std::chrono::sys_days{tarih_}};
    Json saatler = Json::array();
    for (const auto& s : sutun) saatler.push_back(saat_metni(*nesne, s.kod));
    Json satir = Json::object();
    satir["iso"] = gun_metni(tarih_);
    satir["tarih"] = tarih(tarih_);
    satir["gun"] = std::to_string(static_cast<unsigned>(tarih_.day())) + " " +
                   std::string(AYLAR[static_cast<unsigned>(tarih_.month())]);
    // iso_encoding runs from 1 for Monday to 7 for Sunday, so Monday reads index 0 and Sunday
    // index 6.
    satir["hafta_gunu"] = GUNLER[hafta.iso_encoding() - 1];
    satir["bugun"] = tarih_ == g.bugun;
    satir["cuma"] = hafta == std::chrono::Friday;
    satir["saatler"] = std::move(saatler);
    satirlar.push_back(std::move(satir));
  }

  const auto sayi = static_cast<int>(gunler.size());
  Json cevap = Json::object();
  cevap["ok"] = true;
  cevap["konum"] = baslik(g.ilce_adi);
  cevap["sutunlar"] = std::move(basliklar);
  cevap["gunler"] = std::move(satirlar);
  cevap["gun_sayisi"] = sayi;
  cevap["uyari"] = sayi < AYLIK_GUN ? Json("Bilgisayarda " + std::to_string(sayi) +
                                           " günlük vakit var; sonraki günler internete "
                                           "bağlanınca indirilecek.")
                                    : Json(nullptr);
  return cevap;
}

}  // namespace telvaru
