// The environment through the C library's wide calls, which keep its narrow copy in step.
#include "destek/ortam.hpp"

#include "telvaru/ortak/kodlama.hpp"

#include <cstdlib>

namespace telvaru::test {

namespace {

std::wstring genis(const char* metin) {
  std::u16string u = utf16(metin);
  return {u.begin(), u.end()};
}

}  // namespace

std::optional<std::string> ortam_oku(const char* ad) {
  const wchar_t* deger = ::_wgetenv(genis(ad).c_str());
  if (!deger) return std::nullopt;
  std::wstring_view g(deger);
  return utf8(std::u16string(g.begin(), g.end()));
}

void ortam_koy(const char* ad, const char* deger) {
  ::_wputenv_s(genis(ad).c_str(), deger ? genis(deger).c_str() : L"");
}

}  // namespace telvaru::test
