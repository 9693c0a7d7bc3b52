// The answer to a page call, read and checked as the console reads its lines; apart from the
// message reader (kopru_iletisi.cpp) so that the reader links alone, without the operations.
#include "telvaru/kopru/arayuz_api.hpp"
#include "telvaru/kopru/konsol.hpp"
#include "telvaru/kopru/kopru_iletisi.hpp"

#include <string>

namespace telvaru {

Json cagri_cevabi(const Json& cagri, const KonsolCagrisi& kopru) {
  static const std::string islemler = [] {
    std::string s;
    for (auto ad : api_islemleri()) {
      if (!s.empty()) s += ", ";
      s += ad;
    }
    return s;
  }();
  return konsol_cevabi(Satir{json_tek_satir(cagri), false}, kopru, islemler);
}

}  // namespace telvaru
