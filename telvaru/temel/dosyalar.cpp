// Data folder, JSON files, device identifier and Depo.
#include "telvaru/temel/dosyalar.hpp"

#include "telvaru/ortak/paket.hpp"

#include "telvaru/ortak/hata.hpp"
#include "telvaru/platform/diske_yazma.hpp"
#include "telvaru/platform/dosya_sistemi.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace telvaru {

namespace fs = std::filesystem;

// The steps are the same on every system; opening the file and forcing it to the disk are each
// system's own.
void dosya_yaz(const fs::path& yer, const std::string& metin) {
  std::FILE* f = platform::yazmaya_ac(yer);
  if (!f) {
    throw fs::filesystem_error("yazılamadı", yer, std::error_code{errno, std::generic_category()});
  }
  bool tamam = std::fwrite(metin.data(), 1, metin.size(), f) == metin.size();
  // Each step stands left of && so that it runs even after an earlier failure; above all fclose
  // must, or the file stays open. fflush comes before diske_zorla because text still in the stdio
  // buffer would not be forced to the disk.
  tamam = std::fflush(f) == 0 && tamam;
  tamam = platform::diske_zorla(f) && tamam;
  // Taken before fclose, which may change errno.
  int hata = errno;
  tamam = std::fclose(f) == 0 && tamam;
  if (!tamam) {
    throw fs::filesystem_error("yazılamadı", yer, std::error_code{hata, std::generic_category()});
  }
}

VeriKlasoru::VeriKlasoru(fs::path yer) : _yer(std::move(yer)) {
  std::error_code hata;
  fs::create_directories(_yer, hata);
}

VeriKlasoru VeriKlasoru::bul() {
  fs::path ozel = platform::ortam_yolu("TELVARU_VERI");
  if (!ozel.empty()) return VeriKlasoru{std::move(ozel)};
  return VeriKlasoru{platform::veri_tabani() / std::string{KLASOR_ADI}};
}

fs::path VeriKlasoru::yol(std::string_view ad) const { return _yer / fs::path{std::string{ad}}; }

fs::path veri_klasoru() { return VeriKlasoru::bul().yer(); }

fs::path yol(std::string_view ad) { return VeriKlasoru::bul().yol(ad); }

Json json_oku(std::string_view ad, const Json& varsayilan) {
  return VeriKlasoru::bul().json_oku(ad, varsayilan);
}

void json_yaz(std::string_view ad, const Json& veri) { VeriKlasoru::bul().json_yaz(ad, veri); }

Json VeriKlasoru::json_oku(std::string_view ad, const Json& varsayilan) const {
  try {
    std::ifstream dosya(yol(ad), std::ios::binary);
    if (!dosya) return varsayilan;
    std::ostringstream icerik;
    icerik << dosya.rdbuf();
    if (dosya.bad()) return varsayilan;
    std::string metin = icerik.str();
    if (metin.rfind("\xEF\xBB\xBF", 0) == 0) return varsayilan;
    JsonCozumu cozum = json_coz(metin, DOSYA_DERINLIK_SINIRI);
    if (cozum.durum != JsonCozumu::Durum::TAMAM) return varsayilan;
    return std::move(cozum.deger);
  } catch (const std::exception&) {
    // A folder that cannot be created or a file that cannot be read both mean "no value".
    return varsayilan;
  }
}

std::string json_metni(const Json& veri) { return veri.dump(1, ' ', false); }

void VeriKlasoru::json_yaz(std::string_view ad, const Json& veri) const {
  fs::path hedef = yol(ad);
  fs::path gecici = hedef;
  gecici += ".tmp";
  // json_metni runs before the file is opened, so text it cannot dump (invalid UTF-8) throws
  // without leaving a NAME.tmp. The target is touched only by the rename, after the temporary file
  // has been written and closed; both lie in one folder, so the rename stays within it.
  dosya_yaz(gecici, json_metni(veri));
  fs::rename(gecici, hedef);
}

namespace {

bool ad_karakteri(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
         c == '_';
}

// Whether `ad` is a JSON file that the program itself writes into the data folder.
bool programin_dosyasi(std::string_view ad) {
  static constexpr std::string_view SABITLER[] = {"ayarlar.json", "durum.json", "cihaz.json",
                                                  "iller.json"};
  for (auto sabit : SABITLER) {
    if (ad == sabit) return true;
  }
  // ilceler_{il_id}.json and vakitler_{ilce_id}.json
  for (std::string_view onek : {std::string_view{"ilceler_"}, std::string_view{"vakitler_"}}) {
    if (!ad.starts_with(onek) || !ad.ends_with(".json")) continue;
    // The 5 is the length of ".json": "ilceler_34.json" has 15 characters, and 15 - 8 - 5 = 2
    // leaves "34". The prefix ends in '_' and the suffix begins with '.', so they cannot overlap
    // and the subtraction cannot go below zero.
    std::string_view orta = ad.substr(onek.size(), ad.size() - onek.size() - 5);
    if (!orta.empty() && std::all_of(orta.begin(), orta.end(), ad_karakteri)) return true;
  }
  return false;
}

}  // namespace

void VeriKlasoru::artik_gecicileri_sil(const YazmaHatasiBildirimi& bildir) const {
  std::error_code hata;
  fs::directory_iterator it(_yer, hata);
  if (hata) return;  // no folder, no leftovers
  // An increment that fails sets the iterator to the end, so the loop stops there.
  for (; it != fs::directory_iterator{}; it.increment(hata)) {
    const std::string ad = it->path().filename().string();
    // Cutting four characters takes off ".tmp", so durum.json.tmp is tested as durum.json; the ||
    // keeps shorter names from reaching the subtraction.
    if (!ad.ends_with(".tmp") ||
        !programin_dosyasi(std::string_view{ad}.substr(0, ad.size() - 4))) {
      continue;
    }
    std::error_code silme;
    fs::remove(it->path(), silme);
    if (silme && bildir) bildir(ad, silme.message());
  }
}

bool uuid_mu(std::string_view s) {
  if (s.size() >= 9 && (s.substr(0, 9) == "urn:uuid:" || s.substr(0, 9) == "URN:UUID:")) {
    s.remove_prefix(9);
  } else if (s.size() >= 2 && s.front() == '{' && s.back() == '}') {
    s = s.substr(1, s.size() - 2);
  }
  int rakam = 0;
  for (char c : s) {
    // Hyphens are skipped wherever they stand; only the 32 hex digits decide.
    if (c == '-') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    ++rakam;
  }
  return rakam == 32;
}

std::string yeni_uuid() {
  std::random_device kaynak;
  std::array<unsigned char, 16> bayt{};
  for (std::size_t i = 0; i < bayt.size(); i += 4) {
    unsigned int r = kaynak();
    // Splits one 32-bit draw into four bytes, lowest first, so four draws fill the 16.
    for (std::size_t j = 0; j < 4; ++j) bayt[i + j] = static_cast<unsigned char>(r >> (8 * j));
  }
  // Version 4 in the high half: 0xAB becomes 0x4B.
  bayt[6] = static_cast<unsigned char>((bayt[6] & 0x0F) | 0x40);
  // Variant bits 10 on top: 0xFF becomes 0xBF, so this group starts with 8, 9, a or b.
  bayt[8] = static_cast<unsigned char>((bayt[8] & 0x3F) | 0x80);
  static constexpr char ONALTILIK[] = "0123456789abcdef";
  std::string metin;
  for (std::size_t i = 0; i < bayt.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) metin += '-';
    metin += ONALTILIK[bayt[i] >> 4];
    metin += ONALTILIK[bayt[i] & 0x0F];
  }
  return metin;
}

std::string cihaz_kimligi() { return cihaz_kimligi(VeriKlasoru::bul()); }

std::string cihaz_kimligi(const VeriKlasoru& klasor) {
  Json veri = klasor.json_oku("cihaz.json", Json::object());
  if (veri.is_object()) {
    auto it = veri.find("cihaz");
    if (it != veri.end() && it->is_string() && uuid_mu(it->get_ref<const std::string&>())) {
      return it->get<std::string>();
    }
  }
  // Reached when the stored value is missing, unreadable or no UUID. If json_yaz throws, the
  // exception goes on to the caller, so an identifier that was not saved is not handed out.
  std::string yeni = yeni_uuid();
  klasor.json_yaz("cihaz.json", Json{{"cihaz", yeni}});
  return yeni;
}

Depo::Depo(std::string ad, const Json& varsayilan)
    : Depo(VeriKlasoru::bul(), std::move(ad), varsayilan) {}

Depo::Depo(VeriKlasoru klasor, std::string ad, const Json& varsayilan, YazmaHatasiBildirimi bildir)
    : _klasor(std::move(klasor)),
      _ad(std::move(ad)),
      _bildir(std::move(bildir)),
      _kayit(varsayilan) {
  Json kayitli = _klasor.json_oku(_ad, Json::object());
  if (!kayitli.is_object()) return;
  for (auto& [anahtar, deger] : kayitli.items()) {
    auto it = _kayit.find(anahtar);
    // Objects are merged one level deep, so defaults missing from the file survive: default
    // {"a":{"x":1,"y":2}} with stored {"a":{"x":5}} gives {"a":{"x":5,"y":2}}. Anything deeper, or
    // of another type, is replaced by the stored value.
    if (it != _kayit.end() && it->is_object() && deger.is_object()) {
      for (auto& [alt_anahtar, alt_deger] : deger.items()) (*it)[alt_anahtar] = alt_deger;
    } else {
      _kayit[anahtar] = deger;
    }
  }
}

Json Depo::get(std::string_view k, const Json& varsayilan) const {
  std::lock_guard kilit(_kilit);
  auto it = _kayit.find(k);
  return it == _kayit.end() ? varsayilan : *it;
}

// get takes the lock itself; taking it here too would lock a non-recursive mutex twice.
Json Depo::operator[](std::string_view k) const { return get(k); }

Json Depo::kopya() const {
  std::lock_guard kilit(_kilit);
  return _kayit;
}

void Depo::guncelle(const Json& degerler) {
  std::string hata;
  {
    std::lock_guard kilit(_kilit);
    if (degerler.is_object()) {
      // Unlike the constructor's merge, a nested object is replaced whole: members left out of
      // deger are gone.
      for (auto& [anahtar, deger] : degerler.items()) _kayit[anahtar] = deger;
    }
    try {
      // Written while the lock is held, so two updates of this store cannot share the temporary
      // file or put an older record over a newer one.
      _klasor.json_yaz(_ad, _kayit);
    } catch (...) {
      // The new values stay in memory and reach the file with the next successful write.
      hata = hata_metni(std::current_exception());
    }
  }
  // The lock is free here, so the callback may call get or kopya on this store.
  if (!hata.empty() && _bildir) _bildir(_ad, hata);
}

}  // namespace telvaru
