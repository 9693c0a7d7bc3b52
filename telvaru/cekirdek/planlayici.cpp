// The pause-window planner: windows from the day lists of prayer times, the previous prayer time
// and the identity text of a moment.
#include "telvaru/cekirdek/planlayici.hpp"

#include "telvaru/temel/metin.hpp"

namespace telvaru {

using namespace std::chrono;

std::string zaman_kimligi(Zaman t) {
  // The fraction of a second is simply not written.
  const auto saniye = gun_saati(t).seconds().count();
  std::string kimlik = gun_metni(gunu(t)) + 'T' + saat(t) + ':';
  kimlik += static_cast<char>('0' + saniye / 10);
  kimlik += static_cast<char>('0' + saniye % 10);
  return kimlik;
}

std::optional<Pencere> sonraki(Zaman simdi, const VakitListesi& vakit_listesi,
                               const KodKumesi& acik_kodlar, int once_dk, int sonra_dk,
                               std::string_view atlanan) {
  const minutes once{once_dk};
  const minutes sonra{sonra_dk};
  // A late prayer's window can reach past midnight, so the scan starts with yesterday.
  const local_days bugun = floor<days>(simdi);
  for (int i = -1; i <= 2; ++i) {
    for (auto& v : vakit_listesi(Gun{bugun + days{i}})) {
      if (acik_kodlar.find(v.kod) == acik_kodlar.end()) continue;
      Zaman bitis = v.zaman + sonra;
      if (bitis <= simdi) continue;
      if (!atlanan.empty() && zaman_kimligi(bitis) == atlanan) continue;
      return Pencere{std::move(v.kod), std::move(v.ad), v.zaman, v.zaman - once, bitis};
    }
  }
  return std::nullopt;
}

std::optional<Zaman> onceki_vakit(Zaman simdi, const VakitListesi& vakit_listesi,
                                  const KodKumesi& acik_kodlar) {
  const local_days bugun = floor<days>(simdi);
  for (int i = 0; i >= -1; --i) {
    const auto liste = vakit_listesi(Gun{bugun + days{i}});
    for (auto it = liste.rbegin(); it != liste.rend(); ++it) {
      if (it->zaman <= simdi && acik_kodlar.find(it->kod) != acik_kodlar.end()) return it->zaman;
    }
  }
  return std::nullopt;
}

}  // namespace telvaru
