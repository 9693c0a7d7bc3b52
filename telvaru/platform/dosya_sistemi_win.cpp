// The data folder's base and forced writes on Windows.
#include "telvaru/platform/dosya_sistemi.hpp"

#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace telvaru::platform {

std::filesystem::path veri_tabani() {
  // The wide environment: a narrow one goes through the ANSI code page, which cannot hold every
  // user folder's name.
  const wchar_t* appdata = ::_wgetenv(L"APPDATA");
  if (appdata && *appdata) return appdata;
  const wchar_t* ev = ::_wgetenv(L"USERPROFILE");
  if (ev && *ev) return ev;
  return std::filesystem::current_path();
}

std::filesystem::path ortam_yolu(const char* ad) {
  const std::wstring genis_ad(ad, ad + std::char_traits<char>::length(ad));  // names are ASCII
  const wchar_t* deger = ::_wgetenv(genis_ad.c_str());
  return deger ? std::filesystem::path{deger} : std::filesystem::path{};
}

void diske_yaz(const std::filesystem::path& yer, const std::string& metin) {
  // The wide path, for the same reason: a narrow one would fail every write into a folder whose
  // name the ANSI code page cannot hold (Turkish letters on an English system).
  std::FILE* f = ::_wfopen(yer.c_str(), L"wb");
  if (!f) {
    throw std::filesystem::filesystem_error("yazılamadı", yer,
                                            std::error_code{errno, std::generic_category()});
  }
  bool tamam = std::fwrite(metin.data(), 1, metin.size(), f) == metin.size();
  tamam = std::fflush(f) == 0 && tamam;
  tamam = ::_commit(::_fileno(f)) == 0 && tamam;
  int hata = errno;
  tamam = std::fclose(f) == 0 && tamam;
  if (!tamam) {
    throw std::filesystem::filesystem_error("yazılamadı", yer,
                                            std::error_code{hata, std::generic_category()});
  }
}

}  // namespace telvaru::platform
