// The static export of the built-in times source.
#include "telvaru/vakit/yerel_disa_aktar.hpp"

#include <fstream>
#include <stdexcept>

namespace telvaru {

namespace {

namespace fs = std::filesystem;

void dosya_yaz(const fs::path& yol, std::string_view icerik) {
  // trunc replaces an older export completely, so a shorter body leaves no tail of the old one;
  // binary keeps line ends as they are.
  std::ofstream cikti(yol, std::ios::binary | std::ios::trunc);
  cikti.write(icerik.data(), static_cast<std::streamsize>(icerik.size()));
  cikti.close();
  // One check is enough: a failed open, write or final flush in close leaves the stream in a
  // failed state.
  if (!cikti) throw std::runtime_error("Dosya yazılamadı: " + yol.string());
}

constexpr std::string_view BENIOKU =
    "Telvaru vakit servisi: bir günün bütün yanıtları, kaynak başına bir dosya.\n"
    "\n"
    "Herhangi bir statik web sunucusu ya da CDN bu klasörü olduğu gibi sunar; dosyaların\n"
    "uzantısı yoktur, içerik türünü application/json; charset=utf-8 verin ve bulunamayan\n"
    "adreslere 404 durumuyla 404.json gövdesini döndürün. Örnekler:\n"
    "  python3 -m http.server --bind 127.0.0.1 8080 --directory BU_KLASOR\n"
    "  nginx:  root BU_KLASOR; default_type \"application/json; charset=utf-8\";\n"
    "          error_page 404 /404.json;\n"
    "Programın taban adresi (TELVARU_API) https://ALAN_ADI/api/v1 olur. Dosyalar bugün ve sonraki\n"
    "30 günü kapsar; her gün yeniden üretin (telvaru-vakit-servisi --disa-aktar KLASOR).\n";

}  // namespace

int disa_aktar(const fs::path& klasor, const YerVerisi& veri, Gun bugun) {
  const fs::path api = klasor / "api" / "v1";
  // Opening a stream makes no directories, so both come first, along with klasor and api/v1 when
  // these are missing.
  fs::create_directories(api / "ilceler");
  fs::create_directories(api / "vakitler");
  int sayi = 0;
  dosya_yaz(api / "iller", iller_govdesi(veri));
  ++sayi;
  for (const YerIl& il : veri.iller) {
    // The bare id is the file name, so the path on disk equals the resource path: province 6 goes
    // to api/v1/ilceler/6.
    dosya_yaz(api / "ilceler" / std::to_string(il.id), ilceler_govdesi(il));
    ++sayi;
    for (const YerIlce& ilce : il.ilceler) {
      dosya_yaz(api / "vakitler" / std::to_string(ilce.id), vakitler_govdesi(ilce, bugun));
      ++sayi;
    }
  }
  dosya_yaz(klasor / "404.json", hata_govdesi("kaynak_yok", "Böyle bir kaynak yok."));
  dosya_yaz(klasor / "README.txt", BENIOKU);
  // Adds the two files outside api/v1: 2 provinces with 3 districts each give 1 + 2 + 6 + 2 = 11.
  return sayi + 2;
}

}  // namespace telvaru
