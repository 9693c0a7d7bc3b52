// Tests of UTF-8 and UTF-16 conversion: well-formed texts both ways, and each kind of ill-formed
// input replaced as ICU and the WHATWG decoder replace it (one U+FFFD per maximal part).
#include "telvaru/ortak/kodlama.hpp"

#include <gtest/gtest.h>

#include <string>

namespace telvaru {
namespace {

TEST(Kodlama, IyiBicimliMetinlerIkiYonde) {
  const char* metinler[] = {"", "abc", "Iğdır İstanbul çşöü", "€", "😀 emoji", "\x7f"};
  for (const char* m : metinler) {
    EXPECT_EQ(utf8(utf16(m)), m) << m;
  }
  EXPECT_EQ(utf16("İ€😀"), (std::u16string{u'\u0130', u'\u20ac', 0xD83D, 0xDE00}));
}

TEST(Kodlama, BozukUtf8YedekKarakterOlur) {
  struct Durum {
    std::string girdi;
    std::string beklenen;
  };
  const Durum durumlar[] = {
      {"a\xff"
       "b",
       "a\uFFFDb"},
      {"\xC4", "\uFFFD"},      // cut at the end
      {"\xE2\x82", "\uFFFD"},  // a maximal part is one replacement
      {"\xE2\x82"
       "a",
       "\uFFFDa"},                                       // the byte that breaks it is read afresh
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong lead: each byte on its own
      {"\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\x80\x80", "\uFFFD\uFFFD"},                      // lone continuation bytes
      {"\xF0\x9F\x98", "\uFFFD"},                        // a cut four-byte character
  };
  for (const auto& d : durumlar) EXPECT_EQ(utf8(utf16(d.girdi)), d.beklenen) << d.girdi;
}

TEST(Kodlama, EsiOlmayanVekilYedekKarakterOlur) {
  EXPECT_EQ(utf8(std::u16string{u'a', 0xD800, u'b'}), "a\uFFFDb");
  EXPECT_EQ(utf8(std::u16string{0xDC00, 0xD83D}), "\uFFFD\uFFFD");
}

TEST(Kodlama, IlkKarakterinBoyu) {
  EXPECT_EQ(ilk_karakter_boyu(""), 0u);
  EXPECT_EQ(ilk_karakter_boyu("ab"), 1u);
  EXPECT_EQ(ilk_karakter_boyu("İs"), 2u);
  EXPECT_EQ(ilk_karakter_boyu("€"), 3u);
  EXPECT_EQ(ilk_karakter_boyu("😀x"), 4u);
}

TEST(Kodlama, GenisVeDarWindowsunBirimleriyle) {
  struct Durum {
    std::string girdi;
    std::wstring genis;  // UTF-16 code units, one per wchar_t
    std::string geri;    // dar(genis(girdi))
  };
  const Durum durumlar[] = {
      {"", L"", ""},
      {"Telvaru", L"Telvaru", "Telvaru"},
      {"Iğdır İstanbul çşöü ÇĞÖŞÜ",
       {L'I', 0x11F, L'd', 0x131, L'r', L' ', 0x130, L's', L't',  L'a', L'n',  L'b', L'u',
        L'l', L' ',  0xE7, 0x15F, 0xF6, 0xFC, L' ',  0xC7, 0x11E, 0xD6, 0x15E, 0xDC},
       "Iğdır İstanbul çşöü ÇĞÖŞÜ"},
      {"😀𝄞", {0xD83D, 0xDE00, 0xD834, 0xDD1E}, "😀𝄞"},  // four-byte characters: surrogate pairs
      {"a\xff"
       "b",
       {L'a', 0xFFFD, L'b'},
       "a\uFFFDb"},
      {"\xF0\x9F\x98", {0xFFFD}, "\uFFFD"},  // a cut four-byte character
      {"\xC0\xAF", {0xFFFD, 0xFFFD}, "\uFFFD\uFFFD"},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(genis(d.girdi), d.genis) << d.girdi;
    EXPECT_EQ(dar(genis(d.girdi)), d.geri) << d.girdi;
  }
  // An unpaired surrogate from a wide text, and a value no UTF-16 unit can hold.
  EXPECT_EQ(dar(std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}), "a\uFFFDb");
  if constexpr (sizeof(wchar_t) > 2) {
    EXPECT_EQ(dar(std::wstring{static_cast<wchar_t>(0x1F600)}), "\uFFFD");
  }
}

}  // namespace
}  // namespace telvaru
