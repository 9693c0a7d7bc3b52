// The tray icon's PNG decoder: every colour type and bit depth against what libpng reads from the
// same files (testler/veri/png, made by its uret.py), the ARGB32 pixmap order, and the refusal of
// broken files with a clear message instead of a crash.
#include "telvaru/masaustu/tepsi/png_cozucu.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace telvaru {
namespace {

using Bayt = std::vector<uint8_t>;

// Without the variable, paths start at the working directory, so running from the source root also
// works.
std::filesystem::path veri(const std::string& ad) {
  const char* kaynak = std::getenv("TELVARU_KAYNAK");
  return std::filesystem::path(kaynak ? kaynak : ".") / "testler" / "veri" / "png" / ad;
}

Bayt dosya(const std::filesystem::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  // Stream buffer iterators copy raw bytes without skipping white space. A file that cannot be
  // opened gives an empty vector.
  return Bayt(std::istreambuf_iterator<char>(f), {});
}

class LibpngIleAyni : public testing::TestWithParam<const char*> {};

TEST_P(LibpngIleAyni, PikselleriAyniOkur) {
  const std::string ad = GetParam();
  const Goruntu g = png_oku(veri(ad + ".png"));
  const Bayt beklenen = dosya(veri(ad + ".rgba"));
  // Catches a missing reference file, which dosya reports only as empty.
  ASSERT_FALSE(beklenen.empty());
  // Widening the first factor makes the whole product size_t. The 4 is one byte each for red,
  // green, blue and alpha.
  EXPECT_EQ(size_t{g.genislik} * g.yukseklik * 4, beklenen.size());
  EXPECT_EQ(g.rgba, beklenen);
}

// Each name stands for a pair, the .png and its .rgba pixels, so a new case needs both files.
INSTANTIATE_TEST_SUITE_P(RenkTurleriVeDerinlikler, LibpngIleAyni,
                         testing::Values("rgba8", "rgb8_anahtar", "rgba16", "rgb16", "gri1", "gri2",
                                         "gri4", "gri8", "gri16", "gri_alfa8", "gri_alfa16",
                                         "palet4", "palet1", "palet8"));

TEST(Png, BoyutBasliktanGelir) {
  const Goruntu g = png_oku(veri("rgba8.png"));
  // Width and height differ, so swapping them would show.
  EXPECT_EQ(g.genislik, 13u);
  EXPECT_EQ(g.yukseklik, 10u);
}

TEST(Pixmap, HerPikselAlfaKirmiziYesilMaviSirasinda) {
  const Goruntu g{2, 1, {0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0x00}};
  // Alpha moves from last to first: 11 22 33 44 becomes 44 11 22 33. The second pixel is fully
  // transparent and still keeps its colour, so the channels are not multiplied by alpha.
  EXPECT_EQ(argb32_ag_sirasi(g), (Bayt{0x44, 0x11, 0x22, 0x33, 0x00, 0xAA, 0xBB, 0xCC}));
}

// A small PNG writer for the broken files: chunks with correct checksums, so that the decoder
// reaches the fault that each case is about.
Bayt bolum(const std::string& tur, const Bayt& icerik) {
  Bayt b;
  // The length counts the content alone, without the type or the checksum.
  const auto uzunluk = static_cast<uint32_t>(icerik.size());
  // Most significant byte first, as PNG requires: 13 is written as 00 00 00 0D.
  for (int k = 24; k >= 0; k -= 8) b.push_back(static_cast<uint8_t>(uzunluk >> k));
  Bayt govde(tur.begin(), tur.end());
  govde.insert(govde.end(), icerik.begin(), icerik.end());
  b.insert(b.end(), govde.begin(), govde.end());
  // The checksum covers type and content but not the length, which is why these two are gathered
  // in govde first.
  const uint32_t crc = crc32(0L, govde.data(), static_cast<uInt>(govde.size()));
  for (int k = 24; k >= 0; k -= 8) b.push_back(static_cast<uint8_t>(crc >> k));
  return b;
}

Bayt ihdr(uint32_t genislik, uint32_t yukseklik, uint8_t derinlik, uint8_t tur,
          uint8_t gecmeli = 0) {
  Bayt b;
  for (uint32_t d : {genislik, yukseklik}) {
    for (int k = 24; k >= 0; k -= 8) b.push_back(static_cast<uint8_t>(d >> k));
  }
  // After the two sizes come depth, colour type, compression, filter method and interlacing. That
  // makes 13 bytes of content and a chunk of 25 bytes, a size the offsets in bozuk_dosyalar rely
  // on.
  Bayt ek{derinlik, tur, 0, 0, gecmeli};
  b.insert(b.end(), ek.begin(), ek.end());
  return bolum("IHDR", b);
}

Bayt sikistir(const Bayt& ham) {
  uLongf boy = compressBound(static_cast<uLong>(ham.size()));
  Bayt cikti(boy);
  compress(cikti.data(), &boy, ham.data(), static_cast<uLong>(ham.size()));
  // compress has replaced the upper bound in boy with the real size; without the cut, zero bytes
  // would trail the stream.
  cikti.resize(boy);
  return cikti;
}

// Writes the signature and then the chunks exactly as given, with no check of order or presence,
// so cases can misplace or omit them.
Bayt png(std::initializer_list<Bayt> bolumler) {
  Bayt b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (const auto& p : bolumler) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A 2 × 2 8-bit grey image: two rows, each a filter byte and two samples.
const Bayt IYI_HAM = {0, 10, 20, 0, 30, 40};

struct BozukDosya {
  const char* ad;
  Bayt bayt;
  // Must occur in the exception's message, which shows that the intended check refused the file
  // and not an earlier one.
  const char* mesaj_parcasi;
};

std::vector<BozukDosya> bozuk_dosyalar() {
  const Bayt iend = bolum("IEND", {});
  const Bayt iyi_idat = bolum("IDAT", sikistir(IYI_HAM));
  Bayt crc_bozuk = png({ihdr(2, 2, 8, 0), iyi_idat, iend});
  // The signature takes 8 bytes and IHDR 25, so IDAT starts at 33 and its content at 41; this
  // flips the third content byte and leaves the stored checksum as it was.
  crc_bozuk[8 + 25 + 10] ^= 0xFF;  // a byte inside IDAT
  const Bayt tam = png({ihdr(2, 2, 8, 0), iyi_idat, iend});
  Bayt buyuk_uzunluk = tam;
  buyuk_uzunluk[8 + 25] = 0x7F;  // IDAT claims almost 2 GiB
  Bayt yari = sikistir(IYI_HAM);
  // Sizes follow from IYI_HAM's 6 bytes: a 2 × 3 image needs 3 rows of 3, so 9 bytes are too few,
  // and 2 × 1 needs 3, so 6 are too many. The filter case starts its second row with 5, where PNG
  // defines 0 to 4. Cutting at 40 bytes ends inside IDAT's type. Against a palette of one colour,
  // samples such as 10 point outside it, and two tRNS entries are one too many. The split case
  // puts a tEXt chunk between two IDAT chunks, which must be consecutive.
  return {
      {"bos", {}, "PNG resmi değil"},
      {"imza_yanlis", Bayt{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, "PNG resmi değil"},
      {"yarim", Bayt(tam.begin(), tam.begin() + 40), "yarım"},
      {"uzunluk_tasiyor", buyuk_uzunluk, "yarım"},
      {"saglama_tutmuyor", crc_bozuk, "sağlama"},
      {"iend_yok", png({ihdr(2, 2, 8, 0), iyi_idat}), "yarım"},
      {"baslik_once_degil", png({iyi_idat, ihdr(2, 2, 8, 0), iend}), "IHDR"},
      {"iki_baslik", png({ihdr(2, 2, 8, 0), ihdr(2, 2, 8, 0), iyi_idat, iend}), "iki başlık"},
      {"sifir_genislik", png({ihdr(0, 2, 8, 0), iyi_idat, iend}), "sıfır"},
      {"cok_buyuk", png({ihdr(5000, 2, 8, 0), iyi_idat, iend}), "fazla büyük"},
      {"derinlik_gecersiz", png({ihdr(2, 2, 3, 0), iyi_idat, iend}), "bit derinliği"},
      {"rgb_derinlik_4", png({ihdr(2, 2, 4, 2), iyi_idat, iend}), "bit derinliği"},
      {"renk_turu_gecersiz", png({ihdr(2, 2, 8, 5), iyi_idat, iend}), "renk türü"},
      {"gecmeli", png({ihdr(2, 2, 8, 0, 1), iyi_idat, iend}), "Geçmeli"},
      {"veri_yok", png({ihdr(2, 2, 8, 0), iend}), "resim verisi yok"},
      {"veri_eksik", png({ihdr(2, 3, 8, 0), iyi_idat, iend}), "eksik"},
      {"veri_uzun", png({ihdr(2, 1, 8, 0), iyi_idat, iend}), "uzun"},
      {"zlib_bozuk", png({ihdr(2, 2, 8, 0), bolum("IDAT", Bayt{0x78, 0x9c, 0xff, 0xff}), iend}),
       "bozuk"},
      {"suzgec_gecersiz",
       png({ihdr(2, 2, 8, 0), bolum("IDAT", sikistir({0, 1, 2, 5, 3, 4})), iend}), "süzgeci"},
      {"idat_bolunmus",
       png({ihdr(2, 2, 8, 0), bolum("IDAT", Bayt(yari.begin(), yari.begin() + 4)),
            bolum("tEXt", Bayt{'a', 0, 'b'}), bolum("IDAT", Bayt(yari.begin() + 4, yari.end())),
            iend}),
       "bölünmüş"},
      {"bilinmeyen_zorunlu", png({ihdr(2, 2, 8, 0), bolum("ABCD", {}), iyi_idat, iend}),
       "bilinmeyen zorunlu"},
      {"palet_yok", png({ihdr(2, 2, 8, 3), iyi_idat, iend}), "paleti eksik"},
      {"palet_boyu_yanlis", png({ihdr(2, 2, 8, 3), bolum("PLTE", Bayt{1, 2}), iyi_idat, iend}),
       "paleti bozuk"},
      {"palet_disi_renk", png({ihdr(2, 2, 8, 3), bolum("PLTE", Bayt{1, 2, 3}), iyi_idat, iend}),
       "palet dışı"},
      {"trns_palet_uzun",
       png({ihdr(2, 2, 8, 3), bolum("PLTE", Bayt{1, 2, 3}), bolum("tRNS", Bayt{1, 2}), iyi_idat,
            iend}),
       "tRNS"},
      {"trns_gri_boyu_yanlis", png({ihdr(2, 2, 8, 0), bolum("tRNS", Bayt{1}), iyi_idat, iend}),
       "tRNS"},
      {"trns_alfali_turde",
       png({ihdr(1, 1, 8, 6), bolum("tRNS", Bayt{0, 1}), bolum("IDAT", sikistir({0, 1, 2, 3, 4})),
            iend}),
       "tRNS"},
  };
}

TEST(Png, BozukDosyalarAciklamaylaReddedilir) {
  for (const auto& d : bozuk_dosyalar()) {
    SCOPED_TRACE(d.ad);
    try {
      png_coz(d.bayt);
      // Reached only when png_coz returns normally. An exception of another type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << "kabul edildi";
    } catch (const PngHatasi& e) {
      EXPECT_NE(std::string(e.what()).find(d.mesaj_parcasi), std::string::npos) << e.what();
    }
  }
}

TEST(Png, BozukDosyalarinOnEkleriDeCokertmez) {
  // Every prefix of a good file is refused cleanly (run under the sanitizers to mean something).
  const Bayt tam = dosya(veri("palet4.png"));
  // Runs from the empty input up to the file less its last byte; the complete file is left out
  // because it is valid.
  for (size_t n = 0; n < tam.size(); ++n) {
    EXPECT_THROW(png_coz(std::span(tam.data(), n)), PngHatasi) << n;
  }
}

// A missing file must surface as the decoder's own exception type, not as an empty image.
TEST(Png, OkunamayanDosya) { EXPECT_THROW(png_oku(veri("olmayan.png")), PngHatasi); }

}  // namespace
}  // namespace telvaru
