// Case mapping through ICU's C API with the root locale, so the process's default locale (ICU's
// or the C library's) never changes a result.
#include "telvaru/platform/harf_donusumu.hpp"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <climits>

namespace telvaru::platform {

namespace {

using Donusum = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

std::u16string donustur(Donusum islem, std::u16string_view metin) {
  if (metin.empty() || metin.size() > INT32_MAX / 4) return std::u16string{metin};
  const auto boy = static_cast<int32_t>(metin.size());
  std::u16string sonuc(metin.size() + 8, u'\0');
  UErrorCode hata = U_ZERO_ERROR;
  int32_t gereken =
      islem(sonuc.data(), static_cast<int32_t>(sonuc.size()), metin.data(), boy, "", &hata);
  if (hata == U_BUFFER_OVERFLOW_ERROR) {
    sonuc.assign(static_cast<std::size_t>(gereken), u'\0');
    hata = U_ZERO_ERROR;
    gereken = islem(sonuc.data(), gereken, metin.data(), boy, "", &hata);
  }
  if (U_FAILURE(hata)) return std::u16string{metin};
  sonuc.resize(static_cast<std::size_t>(gereken));
  return sonuc;
}

}  // namespace

std::u16string kucuk_harfler(std::u16string_view metin) { return donustur(u_strToLower, metin); }
std::u16string buyuk_harfler(std::u16string_view metin) { return donustur(u_strToUpper, metin); }
bool tam_harf_donusumu() { return true; }

}  // namespace telvaru::platform
