// Data folder, JSON files, device identifier and Depo.
#include "telvaru/dosyalar.hpp"

#include "telvaru/paket.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace telvaru {

namespace fs = std::filesystem;

namespace {

// Deeper documents are taken as unreadable: writing them back would need a deep recursion.
constexpr int EN_DERIN = 512;

// Gives an empty text for an unset variable, so callers need one empty() test for both unset and
// set-but-empty.
std::string ortam(const char* ad) {
  const char* deger = std::getenv(ad);
  return deger ? std::string{deger} : std::string{};
}

// Falls back to the working directory when the home variable is missing or empty, so the data
// folder then depends on where the program was started.
fs::path ev_klasoru() {
#if defined(_WIN32)
  std::string ev = ortam("USERPROFILE");
#else
  std::string ev = ortam("HOME");
#endif
  return ev.empty() ? fs::current_path() : fs::path{ev};
}

fs::path taban_klasor() {
#if defined(_WIN32)
  std::string appdata = ortam("APPDATA");
  return appdata.empty() ? ev_klasoru() : fs::path{appdata};
#elif defined(__APPLE__)
  return ev_klasoru() / "Library" / "Application Support";
#else
  std::string xdg = ortam("XDG_CONFIG_HOME");
  return xdg.empty() ? ev_klasoru() / ".config" : fs::path{xdg};
#endif
}

}  // namespace

void dosya_yaz(const fs::path& yer, const std::string& metin) {
  std::FILE* f = nullptr;
#if defined(_WIN32)
  // The wide path: a narrow one goes through the ANSI code page, which cannot hold every user
  // folder's name (Turkish letters on an English system), and would fail every write.
  f = ::_wfopen(yer.c_str(), L"wb");
#else
  f = std::fopen(yer.c_str(), "wb");
#endif
  if (!f) {
    throw fs::filesystem_error("yazılamadı", yer, std::error_code{errno, std::generic_category()});
  }
  bool tamam = std::fwrite(metin.data(), 1, metin.size(), f) == metin.size();
  // The call stands left of && so that it runs even after a failed step; tamam stays false once
  // any step has failed.
  tamam = std::fflush(f) == 0 && tamam;
#if defined(_WIN32)
  tamam = _commit(_fileno(f)) == 0 && tamam;
#else
  // fflush only hands the bytes to the system, so it must come before fsync, which forces them to
  // the disk.
  tamam = ::fsync(::fileno(f)) == 0 && tamam;
#endif
  // Taken before fclose, which may overwrite errno.
  int hata = errno;
  // Closes the stream on failure too, before the throw below, so no handle leaks.
  tamam = std::fclose(f) == 0 && tamam;
  if (!tamam) {
    throw fs::filesystem_error("yazılamadı", yer, std::error_code{hata, std::generic_category()});
  }
}

fs::path veri_klasoru() {
  std::string ozel = ortam("TELVARU_VERI");
  fs::path klasor = ozel.empty() ? taban_klasor() / std::string{KLASOR_ADI} : fs::path{ozel};
  fs::create_directories(klasor);
  return klasor;
}

fs::path yol(std::string_view ad) { return veri_klasoru() / fs::path{std::string{ad}}; }

Json json_oku(std::string_view ad, const Json& varsayilan) {
  try {
    std::ifstream dosya(yol(ad), std::ios::binary);
    if (!dosya) return varsayilan;
    std::ostringstream icerik;
    icerik << dosya.rdbuf();
    if (dosya.bad()) return varsayilan;
    std::string metin = icerik.str();
    // The parser would skip a byte-order mark by itself, so such a file has to be turned down
    // here.
    if (metin.rfind("\xEF\xBB\xBF", 0) == 0) return varsayilan;
    bool cok_derin = false;
    // Depth counts the containers around a value: a number inside 512 nested arrays passes, one
    // inside 513 sets the flag, and everything after it is dropped.
    Json::parser_callback_t derinlik = [&](int d, Json::parse_event_t, Json&) {
      if (d > EN_DERIN) cok_derin = true;
      return !cok_derin;
    };
    Json sonuc = Json::parse(metin, derinlik, /*allow_exceptions=*/false);
    // The flag is tested as well, because an element the callback turns down merely goes missing
    // from its parent and the cut document could still look valid. An empty file ends here as
    // discarded.
    if (cok_derin || sonuc.is_discarded()) return varsayilan;
    return sonuc;
  } catch (const std::exception&) {
    // A folder that cannot be created or a file that cannot be read both mean "no value".
    return varsayilan;
  }
}

std::string json_metni(const Json& veri) { return veri.dump(1, ' ', false); }

void json_yaz(std::string_view ad, const Json& veri) {
  fs::path hedef = yol(ad);
  // The temporary file sits beside the target (cihaz.json.tmp for cihaz.json), so the rename stays
  // within one folder and replaces the target only after the full text is on the disk.
  fs::path gecici = hedef;
  gecici += ".tmp";
  dosya_yaz(gecici, json_metni(veri));
  fs::rename(gecici, hedef);
}

// Strips one wrapper, then counts hex digits: exactly 32 must remain. Hyphens are skipped wherever
// they stand, the version is not checked, and empty text fails with a count of 0.
bool uuid_mu(std::string_view s) {
  if (s.size() >= 9 && (s.substr(0, 9) == "urn:uuid:" || s.substr(0, 9) == "URN:UUID:")) {
    s.remove_prefix(9);
  } else if (s.size() >= 2 && s.front() == '{' && s.back() == '}') {
    s = s.substr(1, s.size() - 2);
  }
  int rakam = 0;
  for (char c : s) {
    if (c == '-') continue;
    // The cast matters: isxdigit is undefined for negative values, which a non-ASCII byte can give
    // as a plain char.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    ++rakam;
  }
  return rakam == 32;
}

std::string yeni_uuid() {
  std::random_device kaynak;
  std::array<unsigned char, 16> bayt{};
  // Four draws fill the 16 bytes, each split into four bytes with the lowest first.
  for (std::size_t i = 0; i < bayt.size(); i += 4) {
    unsigned int r = kaynak();
    for (std::size_t j = 0; j < 4; ++j) bayt[i + j] = static_cast<unsigned char>(r >> (8 * j));
  }
  // Puts version 4 in the high half of byte 6 (0xAB becomes 0x4B); the next line sets the top two
  // bits of byte 8 to 10 (0xFF becomes 0xBF).
  bayt[6] = static_cast<unsigned char>((bayt[6] & 0x0F) | 0x40);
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

std::string cihaz_kimligi() {
  Json veri = json_oku("cihaz.json", Json::object());
  if (veri.is_object()) {
    auto it = veri.find("cihaz");
    if (it != veri.end() && it->is_string() && uuid_mu(it->get_ref<const std::string&>())) {
      return it->get<std::string>();
    }
  }
  std::string yeni = yeni_uuid();
  // Saved before it is returned: if the write throws, the caller gets no identifier rather than
  // one that would change at the next start.
  json_yaz("cihaz.json", Json{{"cihaz", yeni}});
  return yeni;
}

// Lays the file's values over the defaults, merging objects one level deep: default
// {"a":{"x":1,"y":2}} with stored {"a":{"x":5}} gives {"a":{"x":5,"y":2}}. Deeper objects are
// replaced whole. A file that holds no object leaves the defaults alone.
Depo::Depo(std::string ad, const Json& varsayilan) : _ad(std::move(ad)), _kayit(varsayilan) {
  Json kayitli = json_oku(_ad, Json::object());
  if (!kayitli.is_object()) return;
  for (auto& [anahtar, deger] : kayitli.items()) {
    auto it = _kayit.find(anahtar);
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
  // The result is copied while the lock is held, so a later guncelle cannot change what the caller
  // has.
  return it == _kayit.end() ? varsayilan : *it;
}

Json Depo::operator[](std::string_view k) const { return get(k); }

Json Depo::kopya() const {
  std::lock_guard kilit(_kilit);
  return _kayit;
}

void Depo::guncelle(const Json& degerler) {
  std::lock_guard kilit(_kilit);
  if (degerler.is_object()) {
    // Unlike the constructor, this replaces a nested object whole, so a caller must pass all its
    // members or lose the others.
    for (auto& [anahtar, deger] : degerler.items()) _kayit[anahtar] = deger;
  }
  try {
    // Runs under the lock, so two updates of this store cannot write the same .tmp file at once.
    // It also runs when degerler is no object, rewriting the record unchanged.
    json_yaz(_ad, _kayit);
  } catch (const std::exception&) {
    // The new values stay in memory and reach the file with the next successful write.
  }
}

}  // namespace telvaru
