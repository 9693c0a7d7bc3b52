// The data folder, the program's JSON file form (atomic writes, reads that never fail), the
// device identifier and Depo, the thread-safe JSON-backed record with defaults.
#pragma once

#include "telvaru/ortak/json.hpp"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace telvaru {

// Deepest nesting of arrays and objects read from a data file (the outermost counts as 1); a
// deeper file is taken as unreadable, since writing it back would need a deep recursion.
inline constexpr int DOSYA_DERINLIK_SINIRI = 512;

// The program's file form of a JSON value: one-blank indent, ": ", non-ASCII written literally,
// no line break after the last bracket.
std::string json_metni(const Json& veri);

// Writes the whole text to the file at `yer`, flushed and forced to the disk. Throws
// std::filesystem::filesystem_error when any step fails.
void dosya_yaz(const std::filesystem::path& yer, const std::string& metin);

// Told why a file of the data folder could not be written or removed: the file's name and the
// error's text.
using YazmaHatasiBildirimi = std::function<void(std::string_view ad, std::string_view hata)>;

// The data folder, resolved once and handed to whoever reads or writes its files. Copies are
// cheap and may be used from any thread.
class VeriKlasoru {
 public:
  // The folder at `yer`, created with its parents now if it is missing (a failure is left to the
  // first read or write, which then finds no file or fails).
  explicit VeriKlasoru(std::filesystem::path yer);
  // TELVARU_VERI when set and not empty, else the system's folder for program data with
  // "Telvaru" appended.
  static VeriKlasoru bul();

  const std::filesystem::path& yer() const { return _yer; }
  // Path of a file inside the folder.
  std::filesystem::path yol(std::string_view ad) const;
  // The JSON value that the file holds, or `varsayilan` when it cannot be read or parsed
  // (missing file, byte-order mark, invalid UTF-8, invalid JSON, unreasonable nesting).
  Json json_oku(std::string_view ad, const Json& varsayilan = nullptr) const;
  // Writes the file atomically: NAME.tmp, flush, fsync, rename over NAME. Throws
  // std::filesystem::filesystem_error (or std::system_error) when any step fails; the target
  // then keeps its previous content.
  void json_yaz(std::string_view ad, const Json& veri) const;
  // Removes what an interrupted json_yaz left behind: NAME.tmp files of the names the program
  // writes (settings, state, device identifier, place lists, prayer-time caches), nothing else.
  // A file that cannot be removed is reported to `bildir` with its reason.
  void artik_gecicileri_sil(const YazmaHatasiBildirimi& bildir) const;

 private:
  std::filesystem::path _yer;
};

// The same operations on the folder that VeriKlasoru::bul finds at each call; for tools and tests
// that have no folder of their own to hand on.
std::filesystem::path veri_klasoru();
std::filesystem::path yol(std::string_view ad);
Json json_oku(std::string_view ad, const Json& varsayilan = nullptr);
void json_yaz(std::string_view ad, const Json& veri);

// The device identifier from cihaz.json, creating and saving a random version 4 UUID on first
// use. A stored value in any valid UUID form is returned exactly as stored.
std::string cihaz_kimligi(const VeriKlasoru& klasor);
std::string cihaz_kimligi();

// Whether a text is a UUID in one of the usual forms (hyphens optional, braces, urn:uuid:).
bool uuid_mu(std::string_view metin);

// A new random version 4 UUID in canonical lower-case form.
std::string yeni_uuid();

// A JSON object in memory, mirrored to one file of the data folder. Every operation holds the
// store's lock, a write through to the disk included.
class Depo {
 public:
  Depo(VeriKlasoru klasor, std::string ad, const Json& varsayilan,
       YazmaHatasiBildirimi bildir = nullptr);
  Depo(std::string ad, const Json& varsayilan);
  Depo(const Depo&) = delete;
  Depo& operator=(const Depo&) = delete;

  const std::string& ad() const { return _ad; }

  // The stored value of `k`, or `varsayilan` when the key is absent.
  Json get(std::string_view k, const Json& varsayilan = nullptr) const;
  // The stored value of `k`, or null when absent.
  Json operator[](std::string_view k) const;
  // A deep copy of the whole record.
  Json kopya() const;
  // Replaces (or adds) each member of the object `degerler` at the top level and rewrites the
  // file. A failed write is reported to the store's YazmaHatasiBildirimi (after the lock is let
  // go); the values stay in memory and reach the file with the next successful write.
  void guncelle(const Json& degerler);

 private:
  const VeriKlasoru _klasor;
  const std::string _ad;
  const YazmaHatasiBildirimi _bildir;
  mutable std::mutex _kilit;
  Json _kayit;  // guarded by _kilit
};

}  // namespace telvaru
