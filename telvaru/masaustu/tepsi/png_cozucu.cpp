// The PNG decoder of the tray icon: chunks with their checksums, the header's limits, the palette
// and its transparency, inflating the image data with zlib, undoing the row filters and turning
// every colour type into 8-bit RGBA.
#include "telvaru/masaustu/tepsi/png_cozucu.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace telvaru {

namespace {

// Turns a whole PNG held in memory into RGBA pixels, and can reorder those for the tray. One pass
// over the chunks gathers the header, palette, transparency and compressed data; inflating,
// unfiltering and converting start only after the end chunk, each with buffer sizes derived from
// the checked header. Malformed input raises PngHatasi at the step that notices it, so no partial
// picture is returned. The functions share no state; loading from a file only collects the bytes
// and hands them to the decoder.
constexpr std::array<uint8_t, 8> IMZA = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The most compressed image data accepted; an icon within the size limit needs far less.
constexpr size_t EN_FAZLA_SIKISTIRILMIS = 16u << 20;

// The values are those stored in the header chunk, so the byte read from the file is compared with
// them directly.
enum RenkTuru : uint8_t { GRI = 0, RGB = 2, PALET = 3, GRI_ALFA = 4, RGBA = 6 };

// The bytes are stored highest first. Each is widened before its shift, because a plain uint8_t
// becomes an int, where 0x89 << 24 does not fit. The caller makes sure that four bytes can be
// read.
uint32_t oku32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

struct Baslik {
  uint32_t genislik = 0;
  uint32_t yukseklik = 0;
  uint8_t derinlik = 0;
  uint8_t tur = 0;
};

// Samples for each pixel as stored: a palette pixel has one, its index, although it becomes a full
// colour later.
int kanal_sayisi(uint8_t tur) {
  switch (tur) {
    case GRI:
    case PALET:
      return 1;
    case GRI_ALFA:
      return 2;
    case RGB:
      return 3;
    default:
      return 4;
  }
}

// Unknown colour types are refused here as well, and the default branches of kanal_sayisi and
// rgbaya_cevir rely on that.
bool derinlik_gecerli(uint8_t tur, uint8_t derinlik) {
  switch (tur) {
    case GRI:
      return derinlik == 1 || derinlik == 2 || derinlik == 4 || derinlik == 8 || derinlik == 16;
    case PALET:
      return derinlik == 1 || derinlik == 2 || derinlik == 4 || derinlik == 8;
    case RGB:
    case GRI_ALFA:
    case RGBA:
      return derinlik == 8 || derinlik == 16;
    default:
      return false;
  }
}

Baslik baslik_oku(std::span<const uint8_t> veri) {
  if (veri.size() != 13) throw PngHatasi("PNG başlığı (IHDR) bozuk.");
  Baslik b{oku32(veri.data()), oku32(veri.data() + 4), veri[8], veri[9]};
  if (b.genislik == 0 || b.yukseklik == 0) throw PngHatasi("PNG resminin boyutu sıfır.");
  // Checked before any buffer is sized from the header, so a few bytes claiming huge sides cannot
  // make the decoder reserve memory for them.
  if (b.genislik > PNG_EN_BUYUK_KENAR || b.yukseklik > PNG_EN_BUYUK_KENAR) {
    throw PngHatasi("PNG resmi simge için fazla büyük (en çok " +
                    std::to_string(PNG_EN_BUYUK_KENAR) + " piksel).");
  }
  if (!derinlik_gecerli(b.tur, b.derinlik)) {
    throw PngHatasi("PNG renk türü veya bit derinliği geçersiz.");
  }
  if (veri[10] != 0 || veri[11] != 0)
    throw PngHatasi("PNG sıkıştırma veya süzgeç yöntemi geçersiz.");
  // Method 1 is valid PNG that this decoder does not handle, hence its own message; higher values
  // are not defined.
  if (veri[12] == 1) throw PngHatasi("Geçmeli (interlaced) PNG desteklenmiyor.");
  if (veri[12] != 0) throw PngHatasi("PNG geçmeli yöntemi geçersiz.");
  return b;
}

// Inflates the joined image data into exactly `beklenen` bytes.
std::vector<uint8_t> ac(const std::vector<uint8_t>& sikistirilmis, size_t beklenen) {
  std::vector<uint8_t> cikti(beklenen);
  z_stream akis{};
  if (inflateInit(&akis) != Z_OK) throw PngHatasi("PNG verisi açılamadı.");
  akis.next_in = const_cast<Bytef*>(sikistirilmis.data());
  akis.avail_in = static_cast<uInt>(sikistirilmis.size());
  akis.next_out = cikti.data();
  akis.avail_out = static_cast<uInt>(cikti.size());
  // Input and output are both complete, so a single call with Z_FINISH is enough. The buffer has
  // exactly the expected size: a longer stream stops when it is full and ends in the last error
  // below.
  int sonuc = inflate(&akis, Z_FINISH);
  size_t yazilan = akis.total_out;
  // zlib's state is released before the result is judged, so none of the throws below leaks it.
  inflateEnd(&akis);
  if (sonuc == Z_STREAM_END && yazilan == beklenen) return cikti;
  if (sonuc == Z_DATA_ERROR || sonuc == Z_NEED_DICT) throw PngHatasi("PNG verisi bozuk.");
  if (yazilan < beklenen) throw PngHatasi("PNG verisi eksik.");
  throw PngHatasi("PNG verisi resmin boyutundan uzun.");
}

// Picks the neighbour (left, above, above left) nearest to a + b - c. For 10, 20, 12 the estimate
// is 18 and the distances are 8, 2 and 6, so 20 is chosen. The order of the comparisons settles
// ties and must match the encoder's.
uint8_t paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a);
  int pb = std::abs(p - b);
  int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// Undoes the row filters in place; gives the rows without their filter bytes.
std::vector<uint8_t> suzgecleri_coz(std::vector<uint8_t>& ham, size_t satir_bayti,
                                    uint32_t satir_sayisi, size_t piksel_bayti) {
  std::vector<uint8_t> satirlar(satir_bayti * satir_sayisi);
  std::vector<uint8_t> sifir(satir_bayti, 0);
  for (uint32_t y = 0; y < satir_sayisi; ++y) {
    // In `ham` each row is one byte longer, for its filter type. With 8 bytes a row, row 2 starts
    // at 18 there but at 16 in `satirlar`.
    const uint8_t suzgec = ham[y * (satir_bayti + 1)];
    const uint8_t* giris = &ham[y * (satir_bayti + 1) + 1];
    uint8_t* satir = &satirlar[y * satir_bayti];
    // The row above is taken from the output, since filters predict from restored bytes; the first
    // row uses a row of zeros.
    const uint8_t* ust = y == 0 ? sifir.data() : &satirlar[(y - 1) * satir_bayti];
    for (size_t i = 0; i < satir_bayti; ++i) {
      const int sol = i >= piksel_bayti ? satir[i - piksel_bayti] : 0;
      const int sol_ust = i >= piksel_bayti ? ust[i - piksel_bayti] : 0;
      int tahmin = 0;
      switch (suzgec) {
        case 0:
          break;
        case 1:
          tahmin = sol;
          break;
        case 2:
          tahmin = ust[i];
          break;
        case 3:
          // The sum is formed as int and keeps its carry: 200 and 100 give 150.
          tahmin = (sol + ust[i]) / 2;
          break;
        case 4:
          tahmin = paeth(sol, ust[i], sol_ust);
          break;
        default:
          throw PngHatasi("PNG satır süzgeci geçersiz.");
      }
      // The addition wraps at 256, as the filters require: 250 + 10 gives 4.
      satir[i] = static_cast<uint8_t>(giris[i] + tahmin);
    }
  }
  return satirlar;
}

// Sample `indeks` of a row (samples of `derinlik` bits, the first in the highest bits).
uint32_t ornek(const uint8_t* satir, size_t indeks, uint8_t derinlik) {
  if (derinlik == 8) return satir[indeks];
  if (derinlik == 16) return (uint32_t{satir[2 * indeks]} << 8) | satir[2 * indeks + 1];
  // Depths 1, 2 and 4 divide 8, so a sample never crosses a byte border. Sample 5 at depth 2
  // starts at bit 10: byte 1, shifted right by 4, masked with 3.
  const size_t bit = indeks * derinlik;
  const int kaydir = 8 - derinlik - static_cast<int>(bit % 8);
  return (satir[bit / 8] >> kaydir) & ((1u << derinlik) - 1);
}

// Scales to the full range, so that the largest sample becomes 255: at depth 4, 5 gives 5 * 255 /
// 15 = 85. Palette indices must not pass through here.
uint8_t sekiz_bite(uint32_t deger, uint8_t derinlik) {
  if (derinlik == 16) return static_cast<uint8_t>(deger >> 8);
  return static_cast<uint8_t>(deger * 255 / ((1u << derinlik) - 1));
}

// The key colour is kept at the image's own depth and compared before scaling. The 16-bit samples
// 0x1234 and 0x1256 both become 0x12, but only one of them may be the key.
struct Saydamlik {
  std::vector<uint8_t> palet_alfa;                 // palette images: alpha of the first entries
  std::optional<std::array<uint32_t, 3>> anahtar;  // grey or RGB images: the transparent colour
};

Goruntu rgbaya_cevir(const Baslik& b, const std::vector<uint8_t>& satirlar, size_t satir_bayti,
                     const std::vector<uint8_t>& palet, const Saydamlik& saydam) {
  Goruntu g{b.genislik, b.yukseklik, std::vector<uint8_t>(size_t{b.genislik} * b.yukseklik * 4)};
  const int kanal = kanal_sayisi(b.tur);
  for (uint32_t y = 0; y < b.yukseklik; ++y) {
    const uint8_t* satir = &satirlar[y * satir_bayti];
    for (uint32_t x = 0; x < b.genislik; ++x) {
      uint8_t* p = &g.rgba[(size_t{y} * b.genislik + x) * 4];
      std::array<uint32_t, 4> o{};
      for (int k = 0; k < kanal; ++k) o[k] = ornek(satir, size_t{x} * kanal + k, b.derinlik);
      switch (b.tur) {
        case PALET: {
          // A palette may hold fewer colours than the bit depth can address. With 4 colours (12
          // bytes), index 3 reaches byte 11 and passes, while index 4 would need byte 14.
          if (o[0] * 3 + 2 >= palet.size()) throw PngHatasi("PNG palet dışı bir renk kullanıyor.");
          p[0] = palet[o[0] * 3];
          p[1] = palet[o[0] * 3 + 1];
          p[2] = palet[o[0] * 3 + 2];
          p[3] = o[0] < saydam.palet_alfa.size() ? saydam.palet_alfa[o[0]] : 255;
          break;
        }
        case GRI:
        case GRI_ALFA: {
          p[0] = p[1] = p[2] = sekiz_bite(o[0], b.derinlik);
          if (b.tur == GRI_ALFA) {
            p[3] = sekiz_bite(o[1], b.derinlik);
          } else {
            p[3] = saydam.anahtar && (*saydam.anahtar)[0] == o[0] ? 0 : 255;
          }
          break;
        }
        default: {
          for (int k = 0; k < 3; ++k) p[k] = sekiz_bite(o[k], b.derinlik);
          if (b.tur == RGBA) {
            p[3] = sekiz_bite(o[3], b.derinlik);
          } else {
            const bool anahtar = saydam.anahtar && (*saydam.anahtar)[0] == o[0] &&
                                 (*saydam.anahtar)[1] == o[1] && (*saydam.anahtar)[2] == o[2];
            p[3] = anahtar ? 0 : 255;
          }
          break;
        }
      }
    }
  }
  return g;
}

Saydamlik saydamlik_oku(const Baslik& b, std::span<const uint8_t> veri, size_t palet_renkleri) {
  Saydamlik s;
  if (b.tur == PALET) {
    // Fewer alpha values than colours are allowed, and the remaining colours stay opaque. Before
    // the palette has been read the count is 0, so transparency data placed ahead of it is
    // refused.
    if (veri.size() > palet_renkleri) throw PngHatasi("PNG saydamlık bilgisi (tRNS) bozuk.");
    s.palet_alfa.assign(veri.begin(), veri.end());
  } else if (b.tur == GRI) {
    if (veri.size() != 2) throw PngHatasi("PNG saydamlık bilgisi (tRNS) bozuk.");
    s.anahtar = std::array<uint32_t, 3>{(uint32_t{veri[0]} << 8) | veri[1], 0, 0};
  } else if (b.tur == RGB) {
    if (veri.size() != 6) throw PngHatasi("PNG saydamlık bilgisi (tRNS) bozuk.");
    s.anahtar = std::array<uint32_t, 3>{(uint32_t{veri[0]} << 8) | veri[1],
                                        (uint32_t{veri[2]} << 8) | veri[3],
                                        (uint32_t{veri[4]} << 8) | veri[5]};
  } else {
    throw PngHatasi("PNG saydamlık bilgisi (tRNS) bu renk türünde olamaz.");
  }
  return s;
}

}  // namespace

Goruntu png_coz(std::span<const uint8_t> bayt) {
  if (bayt.size() < IMZA.size() || !std::equal(IMZA.begin(), IMZA.end(), bayt.begin())) {
    throw PngHatasi("Dosya bir PNG resmi değil.");
  }
  size_t konum = IMZA.size();
  std::optional<Baslik> baslik;
  std::vector<uint8_t> palet;
  Saydamlik saydam;
  std::vector<uint8_t> sikistirilmis;
  bool veri_bitti = false;  // an IDAT run has ended; a later IDAT is an error
  bool son = false;
  while (!son) {
    // Length, type and checksum take 12 bytes besides the data. `konum` never passes the end, so
    // the subtraction cannot wrap.
    if (bayt.size() - konum < 12) throw PngHatasi("PNG dosyası yarım kalmış.");
    const uint32_t uzunluk = oku32(&bayt[konum]);
    if (uzunluk > bayt.size() - konum - 12) throw PngHatasi("PNG dosyası yarım kalmış.");
    const auto tur = bayt.subspan(konum + 4, 4);
    const auto veri = bayt.subspan(konum + 8, uzunluk);
    const uint32_t toplam = oku32(&bayt[konum + 8 + uzunluk]);
    // The checksum covers type and data, which lie next to each other, so the read deliberately
    // runs on past the 4 bytes of `tur`.
    if (crc32(0L, tur.data(), static_cast<uInt>(4 + uzunluk)) != toplam) {
      throw PngHatasi("PNG dosyası bozuk (sağlama toplamı tutmuyor).");
    }
    konum += 12 + size_t{uzunluk};
    const std::string ad(tur.begin(), tur.end());
    // Makes sure that the header is present in every branch below and after the loop, where it is
    // used without another test.
    if (!baslik && ad != "IHDR") throw PngHatasi("PNG başlığı (IHDR) eksik.");
    if (ad != "IDAT" && !sikistirilmis.empty()) veri_bitti = true;
    if (ad == "IHDR") {
      if (baslik) throw PngHatasi("PNG dosyasında iki başlık var.");
      baslik = baslik_oku(veri);
    } else if (ad == "PLTE") {
      if (uzunluk == 0 || uzunluk % 3 != 0 || uzunluk > 256 * 3 || !sikistirilmis.empty()) {
        throw PngHatasi("PNG paleti bozuk.");
      }
      palet.assign(veri.begin(), veri.end());
    } else if (ad == "tRNS") {
      saydam = saydamlik_oku(*baslik, veri, palet.size() / 3);
    } else if (ad == "IDAT") {
      if (veri_bitti) throw PngHatasi("PNG resim verisi bölünmüş.");
      if (sikistirilmis.size() + uzunluk > EN_FAZLA_SIKISTIRILMIS) {
        throw PngHatasi("PNG resim verisi fazla büyük.");
      }
      sikistirilmis.insert(sikistirilmis.end(), veri.begin(), veri.end());
    } else if (ad == "IEND") {
      son = true;
    } else if (ad[0] >= 'A' && ad[0] <= 'Z') {
      throw PngHatasi("PNG dosyasında bilinmeyen zorunlu bölüm: " + ad);
    }
  }
  if (sikistirilmis.empty()) throw PngHatasi("PNG dosyasında resim verisi yok.");
  const Baslik& b = *baslik;
  if (b.tur == PALET && palet.empty()) throw PngHatasi("PNG paleti eksik.");

  const int kanal = kanal_sayisi(b.tur);
  // Rows are padded to whole bytes: 10 pixels of 2 bits are 20 bits and take 3 bytes.
  const size_t satir_bayti = (size_t{b.genislik} * kanal * b.derinlik + 7) / 8;
  // Filters look back by whole bytes, so depths below 8 bits use 1; 16-bit RGBA uses 8.
  const size_t piksel_bayti = std::max<size_t>(1, static_cast<size_t>(kanal) * b.derinlik / 8);
  auto ham = ac(sikistirilmis, (satir_bayti + 1) * b.yukseklik);
  const auto satirlar = suzgecleri_coz(ham, satir_bayti, b.yukseklik, piksel_bayti);
  return rgbaya_cevir(b, satirlar, satir_bayti, palet, saydam);
}

Goruntu png_oku(const std::filesystem::path& yol) {
  std::ifstream dosya(yol, std::ios::binary);
  if (!dosya) throw PngHatasi("Simge dosyası açılamadı: " + yol.string());
  std::vector<uint8_t> bayt;
  char parca[8192];
  // The last, short read fails but still delivers bytes, which gcount catches: a file of 10000
  // bytes comes as 8192 and then 1808.
  while (dosya.read(parca, sizeof parca) || dosya.gcount() > 0) {
    bayt.insert(bayt.end(), parca, parca + dosya.gcount());
    // Leaves 1 MiB beyond the image data limit for the other chunks, and is tested while reading,
    // so an oversized file is not loaded whole.
    if (bayt.size() > EN_FAZLA_SIKISTIRILMIS + (1u << 20)) {
      throw PngHatasi("Simge dosyası fazla büyük: " + yol.string());
    }
  }
  return png_coz(bayt);
}

// Moves alpha to the front of each pixel: 10, 20, 30, 255 becomes 255, 10, 20, 30. Working byte by
// byte gives the same order on every machine.
std::vector<uint8_t> argb32_ag_sirasi(const Goruntu& goruntu) {
  std::vector<uint8_t> cikti(goruntu.rgba.size());
  for (size_t i = 0; i + 3 < goruntu.rgba.size(); i += 4) {
    cikti[i] = goruntu.rgba[i + 3];
    cikti[i + 1] = goruntu.rgba[i];
    cikti[i + 2] = goruntu.rgba[i + 1];
    cikti[i + 3] = goruntu.rgba[i + 2];
  }
  return cikti;
}

}  // namespace telvaru
