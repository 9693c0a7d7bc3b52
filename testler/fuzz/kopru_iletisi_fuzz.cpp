// Fuzz target of the page's bridge message reader: any text gives a call or a refusal, never a
// crash, and what it gives keeps the reader's promises (an answer exactly when an id is known).
#include "telvaru/kopru/kopru_iletisi.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  const std::string_view metin(reinterpret_cast<const char*>(veri), boy);
  auto okunan = telvaru::kopru_iletisi_oku(metin);
  if (auto* istek = std::get_if<telvaru::KopruIstegi>(&okunan)) {
    if (istek->id < 0) __builtin_trap();
    (void)telvaru::cevap_betigi(istek->id, istek->cagri);
    (void)telvaru::cevap_iletisi(istek->id, istek->cagri);
  } else {
    const auto& ret = std::get<telvaru::KopruReddi>(okunan);
    if (ret.id.has_value() != ret.cevap.is_object() || ret.neden.empty()) __builtin_trap();
    if (ret.id) (void)telvaru::cevap_betigi(*ret.id, ret.cevap);
  }
  return 0;
}
