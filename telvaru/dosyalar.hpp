// The data folder, the program's JSON file form (atomic writes, reads that never fail), the
// device identifier and Depo, the thread-safe JSON-backed record with defaults.
#pragma once

#include "telvaru/json.hpp"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace telvaru {

// The data folder: TELVARU_VERI when set and not empty, else the platform's folder with
// "Telvaru" appended. Created with its parents on every call.
std::filesystem::path veri_klasoru();

// Path of a file inside the data folder (the folder is created if missing).
std::filesystem::path yol(std::string_view ad);

// The JSON value that the file holds, or `varsayilan` when it cannot be read or parsed
// (missing file, byte-order mark, invalid UTF-8, invalid JSON, unreasonable nesting).
Json json_oku(std::string_view ad, const Json& varsayilan = nullptr);

// Writes the whole text to the file at `yer`, flushed and forced to the disk. Throws
// std::filesystem::filesystem_error when any step fails.
void dosya_yaz(const std::filesystem::path& yer, const std::string& metin);

// The program's file form of a JSON value: one-blank indent, ": ", non-ASCII written literally,
// no line break after the last bracket.
std::string json_metni(const Json& veri);

// Writes the file atomically: NAME.tmp, flush, fsync, rename over NAME. Throws
// std::filesystem::filesystem_error (or std::system_error) when any step fails; the target then
// keeps its previous content.
void json_yaz(std::string_view ad, const Json& veri);

// The device identifier from cihaz.json, creating and saving a random version 4 UUID on first
// use. A stored value in any valid UUID form is returned exactly as stored.
std::string cihaz_kimligi();

// Whether a text is a UUID in one of the usual forms (hyphens optional, braces, urn:uuid:).
bool uuid_mu(std::string_view metin);

// A new random version 4 UUID in canonical lower-case form.
std::string yeni_uuid();

// A JSON object in memory, mirrored to one file of the data folder. Every operation holds the
// store's re-entrant lock, a write through to the disk included.
class Depo {
 public:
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
  // file. A failed write is ignored: the values stay in memory and reach the file next time.
  void guncelle(const Json& degerler);

 private:
  const std::string _ad;
  mutable std::recursive_mutex _kilit;
  Json _kayit;  // guarded by _kilit
};

}  // namespace telvaru
