// Case mapping on Windows: the system's ICU (icu.dll, Windows 10 1903 and later) through its C
// API, loaded once at run time from the system folder; without it LCMapStringEx with the
// invariant locale.
#include "telvaru/platform/harf_donusumu.hpp"

#include <windows.h>

#include <climits>
#include <cstdint>

namespace telvaru::platform {

namespace {

// ICU's C signature of u_strToLower and u_strToUpper; the error code is an int-sized enum whose
// values above zero are failures and 15 is U_BUFFER_OVERFLOW_ERROR.
using IcuDonusum = std::int32_t (*)(char16_t*, std::int32_t, const char16_t*, std::int32_t,
                                    const char*, int*);
constexpr int ICU_TAMPON_YETMEDI = 15;

struct Icu {
  IcuDonusum kucuk = nullptr;
  IcuDonusum buyuk = nullptr;
};

const Icu& icu() {
  static const Icu ICU = [] {
    Icu sonuc;
    HMODULE kutuphane = ::LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!kutuphane) return sonuc;
    // GetProcAddress gives a generic function pointer; the cast names its real type.
    auto kucuk = reinterpret_cast<IcuDonusum>(
        reinterpret_cast<void*>(::GetProcAddress(kutuphane, "u_strToLower")));
    auto buyuk = reinterpret_cast<IcuDonusum>(
        reinterpret_cast<void*>(::GetProcAddress(kutuphane, "u_strToUpper")));
    if (kucuk && buyuk) sonuc = {kucuk, buyuk};
    return sonuc;
  }();
  return ICU;
}

std::u16string icu_ile(IcuDonusum islem, std::u16string_view metin) {
  const auto boy = static_cast<std::int32_t>(metin.size());
  std::u16string sonuc(metin.size() + 8, u'\0');
  int hata = 0;
  std::int32_t gereken =
      islem(sonuc.data(), static_cast<std::int32_t>(sonuc.size()), metin.data(), boy, "", &hata);
  if (hata == ICU_TAMPON_YETMEDI && gereken > 0) {
    sonuc.assign(static_cast<std::size_t>(gereken), u'\0');
    hata = 0;
    gereken = islem(sonuc.data(), gereken, metin.data(), boy, "", &hata);
  }
  if (hata > 0 || gereken < 0) return std::u16string{metin};
  sonuc.resize(static_cast<std::size_t>(gereken));
  return sonuc;
}

std::u16string lcmap_ile(DWORD bayrak, std::u16string_view metin) {
  // char16_t and wchar_t are both UTF-16 code units on Windows.
  const auto* girdi = reinterpret_cast<const wchar_t*>(metin.data());
  const int boy = static_cast<int>(metin.size());
  int gereken =
      ::LCMapStringEx(LOCALE_NAME_INVARIANT, bayrak, girdi, boy, nullptr, 0, nullptr, nullptr, 0);
  if (gereken <= 0) return std::u16string{metin};
  std::u16string sonuc(static_cast<std::size_t>(gereken), u'\0');
  gereken = ::LCMapStringEx(LOCALE_NAME_INVARIANT, bayrak, girdi, boy,
                            reinterpret_cast<wchar_t*>(sonuc.data()), gereken, nullptr, nullptr, 0);
  if (gereken <= 0) return std::u16string{metin};
  sonuc.resize(static_cast<std::size_t>(gereken));
  return sonuc;
}

}  // namespace

std::u16string kucuk_harfler(std::u16string_view metin) {
  if (metin.empty() || metin.size() > INT32_MAX / 4) return std::u16string{metin};
  if (icu().kucuk) return icu_ile(icu().kucuk, metin);
  return lcmap_ile(LCMAP_LOWERCASE, metin);
}

std::u16string buyuk_harfler(std::u16string_view metin) {
  if (metin.empty() || metin.size() > INT32_MAX / 4) return std::u16string{metin};
  if (icu().buyuk) return icu_ile(icu().buyuk, metin);
  return lcmap_ile(LCMAP_UPPERCASE, metin);
}

bool tam_harf_donusumu() { return icu().kucuk != nullptr; }

}  // namespace telvaru::platform
