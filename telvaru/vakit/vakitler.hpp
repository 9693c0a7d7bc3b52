// The five prayers (codes and display names), the prayer times of the chosen district, kept in
// memory and in a cache file of the data folder and refreshed from the times service about once a
// day (VakitDeposu), and the province and district lists for the settings page with a cached copy
// as fallback (iller, ilceler).
#pragma once

#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/dosyalar.hpp"
#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/sunucu.hpp"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru {

struct VakitTanimi {
  std::string_view kod;
  std::string_view ad;
};

// The five prayers in the order of the day: code and display name.
inline constexpr std::array<VakitTanimi, 5> VAKITLER{{
    {"Imsak", "Sabah"},
    {"Ogle", "Öğle"},
    {"Ikindi", "İkindi"},
    {"Aksam", "Akşam"},
    {"Yatsi", "Yatsı"},
}};

inline constexpr std::array<std::string_view, 5> KODLAR{"Imsak", "Ogle", "Ikindi", "Aksam",
                                                        "Yatsi"};

// Display name of a prayer code; the code itself when it is not one of the five.
std::string_view vakit_adi(std::string_view kod);

// One prayer time of a day: code (VAKITLER), display name and the local moment.
// Minute of the day of a stored time text (one or two digits, a colon, two digits, a real clock
// time: "5:07", "23:59"), or -1 for anything else.
int saat_dakikasi(const Json& deger);

struct VakitGirdisi {
  std::string kod;
  std::string ad;
  Zaman zaman;

  bool operator==(const VakitGirdisi&) const = default;
};

inline constexpr double GUNCELLEME_SN = 72000;    // between two successful downloads
inline constexpr double YENIDEN_DENEME_SN = 900;  // between two download attempts
// The days that the store keeps: from GERI_GUN days before today (the merge's threshold) to
// ILERI_GUN days after it. Day keys of an answer outside this window, or that are no real
// YYYY-MM-DD date, are ignored; the merge drops stored days outside it.
inline constexpr int GERI_GUN = 3;
inline constexpr int ILERI_GUN = 62;
// The most entries a place list may have: Turkey has 81 provinces, and no province has a
// hundred districts. A longer list is a bad answer of the service.
inline constexpr std::size_t EN_COK_IL = 100;
inline constexpr std::size_t EN_COK_ILCE = 1000;

// The province list: from the service (a JSON array, also written to iller.json), or the cached
// copy as it is when the service fails. Throws SunucuHatasi when both fail (an answer that is not
// an array fails with "sunucu" / "Beklenmeyen yanıt"); a cache write failure throws
// std::filesystem::filesystem_error.
Json iller(const Sunucu& sunucu, const VeriKlasoru& klasor);
Json iller(const Sunucu& sunucu);  // in the folder that VeriKlasoru::bul finds

// The district list of a province, as `iller`, with /ilceler/{il_id} and ilceler_{il_id}.json.
// `il_id` is a whole number or a text holding one (06 gives 6); a text or number that is not a
// whole number throws std::invalid_argument before any request, any other JSON value (null,
// boolean, array, object) throws std::logic_error that is not std::invalid_argument.
Json ilceler(const Sunucu& sunucu, const Json& il_id, const VeriKlasoru& klasor);
Json ilceler(const Sunucu& sunucu, const Json& il_id);  // in the folder VeriKlasoru::bul finds

// Wall-clock seconds since the Unix epoch; replaceable for tests.
using DuvarSaati = std::function<double()>;
// Today's local date; replaceable for tests.
using Takvim = std::function<Gun()>;
// Where the store writes a line about an answer it partly ignored (the activity log).
using VakitKaydi = std::function<void(const std::string&)>;

double duvar_saati();  // the real wall clock

// The daily times of one district. Thread-safe: every operation takes the store's lock
// for its bookkeeping only; a download runs without it, so readers never wait for the network.
class VakitDeposu {
 public:
  // The cache files live in `klasor` (the folder that VeriKlasoru::bul finds when not given).
  explicit VakitDeposu(Sunucu sunucu, DuvarSaati saat = duvar_saati, Takvim bugun = bugun_tarihi,
                       std::optional<VeriKlasoru> klasor = std::nullopt,
                       VakitKaydi kaydet = nullptr);
  VakitDeposu(const VakitDeposu&) = delete;
  VakitDeposu& operator=(const VakitDeposu&) = delete;

  // Switches to the district (a text or a number; null means none) and loads its cache file,
  // vakitler_{ilce_id}.json. Never throws for bad file content: such a file gives no days.
  void yukle(const Json& ilce_id);

  // Downloads the district's times and merges them. True when new times were stored, false when
  // the district changed meanwhile. Days of the answer whose key is no date of the kept window are
  // ignored (one line to `kaydet` per answer); the merge keeps only the window's days. Throws
  // SunucuHatasi ("ilce" without a district, "bos" when the answer holds no valid day, or the
  // client's error), std::invalid_argument for a district identifier that is not a whole number, or
  // a file-system error when the cache write fails (the new days are then already in use).
  bool guncelle();

  // False when no download is due, else the result of guncelle (its errors included): due when
  // today's times are missing or the last success is 20 hours old, and the last attempt is at
  // least 15 minutes old.
  bool gerekirse_guncelle();

  // The stored day object of a date (five time texts by prayer code), or null. The object never
  // changes afterwards and may be read without the lock.
  std::shared_ptr<const Json> gun(Gun tarih) const;

  // How many days in a row, starting today, have times (0 to 400).
  int kalan_gun() const;

  // The times of a day in the order of VAKITLER as local date-times; a time that is not a valid
  // clock time is left out; empty when the day is missing.
  std::vector<VakitGirdisi> vakit_listesi(Gun tarih) const;

  // The district whose times are held (nothing before the first yukle).
  std::optional<std::string> ilce_id() const;

  const Sunucu sunucu;
  const DuvarSaati saat;
  const Takvim bugun;
  const VeriKlasoru klasor;
  const VakitKaydi kaydet;  // may be empty: the line is then dropped

 private:
  // A stored day: the object as it came and its five times as minutes of the day (-1 where the
  // text is not a valid clock time), read once so that the readers stay cheap.
  struct KayitliGun {
    std::shared_ptr<const Json> nesne;
    std::array<int, 5> dakika;
  };
  // A stored day from a valid day object.
  static KayitliGun _kayit(Json nesne);
  using KayitliGunler = std::map<std::string, KayitliGun, std::less<>>;

  // Under _kilit: notes the attempt time and returns the district to download.
  std::optional<std::string> _indirme_baslat(double simdi);
  // Without the lock: downloads the noted district's times, then merges them under the lock.
  bool _indir(const std::optional<std::string>& ilce);

  // The store's state; read by the scheduler and bridge threads, written by the network worker
  // (downloads) and a bridge thread (yukle). Guarded by _kilit, which no operation takes twice.
  mutable std::mutex _kilit;
  std::optional<std::string> _ilce_id;
  KayitliGunler _gunler;
  double _son_guncelleme = 0;
  double _son_deneme = 0;
};

}  // namespace telvaru
