// Counting the unexpected ends of the page's process and the log's lines about them.
#include "telvaru/masaustu/ekran/sayfa_cokmesi.hpp"

#include <utility>

namespace telvaru {

CokmeSayaci::CokmeSayaci(CokmeSiniri s, Saat saat) : sinir(s), _saat(std::move(saat)) {}

CokmeKarari CokmeSayaci::coktu() {
  const auto simdi = _saat();
  while (!_anlar.empty() && simdi - _anlar.front() >= sinir.sure) _anlar.pop_front();
  _anlar.push_back(simdi);
  const auto en_cok = static_cast<std::size_t>(sinir.en_cok < 1 ? 1 : sinir.en_cok);
  // Only the last `en_cok` ends can matter to a later decision.
  while (_anlar.size() > en_cok) _anlar.pop_front();
  return _anlar.size() >= en_cok ? CokmeKarari::VAZGEC : CokmeKarari::YENIDEN_YUKLE;
}

std::string cokme_kaydi(CokmeKarari karar, const CokmeSiniri& sinir) {
  if (karar == CokmeKarari::YENIDEN_YUKLE) {
    return "Sayfanın süreci beklenmedik biçimde kapandı; sayfa yeniden yükleniyor.";
  }
  const auto sn = std::chrono::duration_cast<std::chrono::seconds>(sinir.sure).count();
  return "Sayfanın süreci " + std::to_string(sn) + " saniye içinde " +
         std::to_string(sinir.en_cok < 1 ? 1 : sinir.en_cok) +
         " kez beklenmedik biçimde kapandı; sayfa yeniden yüklenmeyecek, pencere bir dahaki "
         "gösterişte yeniden denenecek.";
}

}  // namespace telvaru
