// The running system's start-at-login context on Windows: the executable's full path
// (GetModuleFileNameW) and the registry layer over HKEY_CURRENT_USER's Run key.
#include "telvaru/ortak/kodlama.hpp"
#include "telvaru/otomatik/otomatik.hpp"
#include "telvaru/platform/program_yeri.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <system_error>

namespace telvaru {

namespace {

// The wide spelling of RUN_ANAHTARI for the Windows calls; a change to one has to be made in the
// other.
const wchar_t* const RUN = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Registry functions return their error code directly, so it is passed in here and not fetched
// with GetLastError.
[[noreturn]] void hata_at(LSTATUS kod, const char* ne) {
  throw std::system_error(static_cast<int>(kod), std::system_category(), ne);
}

class RunAnahtari : public KayitDefteri {
 public:
  std::optional<std::string> oku(std::string_view ad) override {
    std::wstring deger_adi = genis(ad);
    // The size is asked first and the data read second, and another process may change the value
    // in between. After four rounds of growth the value counts as absent.
    for (int deneme = 0; deneme < 4; ++deneme) {
      DWORD boy = 0;
      LSTATUS s = ::RegGetValueW(HKEY_CURRENT_USER, RUN, deger_adi.c_str(), RRF_RT_REG_SZ, nullptr,
                                 nullptr, &boy);
      if (s != ERROR_SUCCESS) return std::nullopt;
      // boy counts bytes, terminator included: for two characters it is 6, the buffer gets 3 + 1 =
      // 4 units, and boy is then reset to the full 8 bytes.
      std::wstring tampon(boy / sizeof(wchar_t) + 1, L'\0');
      boy = static_cast<DWORD>(tampon.size() * sizeof(wchar_t));
      s = ::RegGetValueW(HKEY_CURRENT_USER, RUN, deger_adi.c_str(), RRF_RT_REG_SZ, nullptr,
                         tampon.data(), &boy);
      if (s == ERROR_MORE_DATA) continue;  // the value grew in between
      if (s != ERROR_SUCCESS) return std::nullopt;
      // Cuts the spare NULs; left in, they would make esitle see a difference at every comparison.
      tampon.resize(wcsnlen(tampon.c_str(), tampon.size()));
      return dar(tampon);
    }
    return std::nullopt;
  }

  void yaz(std::string_view ad, std::string_view deger) override {
    std::wstring deger_adi = genis(ad);
    std::wstring veri = genis(deger);
    Anahtar a;
    LSTATUS s = ::RegOpenKeyExW(HKEY_CURRENT_USER, RUN, 0, KEY_SET_VALUE, &a.tutamak);
    if (s != ERROR_SUCCESS) hata_at(s, "Run anahtarı açılamadı");
    s = ::RegSetValueExW(a.tutamak, deger_adi.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(veri.c_str()),
                         static_cast<DWORD>((veri.size() + 1) * sizeof(wchar_t)));
    if (s != ERROR_SUCCESS) hata_at(s, "Run değeri yazılamadı");
  }

  void sil(std::string_view ad) override {
    std::wstring deger_adi = genis(ad);
    Anahtar a;
    LSTATUS s = ::RegOpenKeyExW(HKEY_CURRENT_USER, RUN, 0, KEY_SET_VALUE, &a.tutamak);
    if (s != ERROR_SUCCESS) hata_at(s, "Run anahtarı açılamadı");
    s = ::RegDeleteValueW(a.tutamak, deger_adi.c_str());
    if (s != ERROR_SUCCESS && s != ERROR_FILE_NOT_FOUND) hata_at(s, "Run değeri silinemedi");
  }

 private:
  // Closes the key on every way out, including the exceptions thrown by hata_at.
  struct Anahtar {
    HKEY tutamak = nullptr;
    ~Anahtar() {
      if (tutamak) ::RegCloseKey(tutamak);
    }
  };
};

}  // namespace

KayitDefteri* gercek_kayit_defteri() {
  // Lives until the program ends, so the unowned pointer in each OtomatikOrtam stays valid.
  static RunAnahtari defter;
  return &defter;
}

OtomatikOrtam gercek_ortam() {
  OtomatikOrtam o;
  o.sistem = Sistem::windows;
  const wchar_t* ev = ::_wgetenv(L"USERPROFILE");
  // An unset variable leaves the home folder empty; the registry operations do not use it.
  if (ev) o.ev = ev;
  o.program = dar(platform::program_yolu().wstring());
  o.kayit_defteri = gercek_kayit_defteri();
  return o;
}

}  // namespace telvaru
