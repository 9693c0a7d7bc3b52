// Start at login on Windows (a Run value through the registry layer), macOS (a launch agent
// file under the home folder) and freedesktop.org desktops (otomatik_xdg.cpp). Platform-neutral:
// the system, the home folder, the executable and the registry come from an OtomatikOrtam, the real
// one from the platform file.
#include "telvaru/otomatik/otomatik.hpp"

#include "telvaru/otomatik/plist.hpp"
#include "telvaru/temel/dosyalar.hpp"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace telvaru {

namespace fs = std::filesystem;

namespace {

// Agent files are a few hundred bytes; anything far larger is not ours.
constexpr std::uintmax_t EN_BUYUK_PLIST = 1 << 20;

// Gives the write path a registry layer or an exception: a null pointer becomes std::system_error,
// so win_ayarla cannot fail silently. win_oku tests the pointer itself, because for a reader no
// registry simply means no entry.
KayitDefteri& defter(const OtomatikOrtam& o) {
  if (!o.kayit_defteri) {
    throw std::system_error(std::make_error_code(std::errc::function_not_supported),
                            "kayıt defteri yok");
  }
  return *o.kayit_defteri;
}

}  // namespace

bool destekleniyor(const OtomatikOrtam& o) {
  return o.sistem == Sistem::windows || o.sistem == Sistem::mac || o.sistem == Sistem::xdg;
}

// The one source of the start command. plist_icerik stores the elements as an array and win_komutu
// joins them into one text; esitle compares the stored entry with the same forms, so a change here
// makes it rewrite existing entries.
std::vector<std::string> baslatma_komutu(const OtomatikOrtam& o) {
  return {o.program, std::string{GIZLI}};
}

fs::path plist_yolu(const OtomatikOrtam& o) {
  return o.ev / "Library" / "LaunchAgents" / (std::string{ETIKET} + ".plist");
}

Json plist_icerik(const OtomatikOrtam& o) {
  Json argumanlar = Json::array();
  for (const std::string& a : baslatma_komutu(o)) argumanlar.push_back(a);
  // The file lists the keys in alphabetical order whatever the order here.
  return Json{{"Label", std::string{ETIKET}},
              {"LimitLoadToSessionType", "Aqua"},
              {"ProcessType", "Interactive"},
              {"ProgramArguments", std::move(argumanlar)},
              {"RunAtLoad", true}};
}

std::string win_komutu(const OtomatikOrtam& o) {
  std::string komut;
  for (const std::string& oge : baslatma_komutu(o)) {
    if (!komut.empty()) komut += ' ';
    komut += oge == GIZLI ? oge : "\"" + oge + "\"";
  }
  return komut;
}

std::optional<std::string> win_oku(const OtomatikOrtam& o) {
  if (!o.kayit_defteri) return std::nullopt;
  try {
    return o.kayit_defteri->oku(DEGER_ADI);
  } catch (const std::exception&) {
    return std::nullopt;  // reading never fails: an error means no entry
  }
}

void win_ayarla(const OtomatikOrtam& o, bool acik) {
  if (acik) {
    defter(o).yaz(DEGER_ADI, win_komutu(o));
  } else {
    defter(o).sil(DEGER_ADI);
  }
}

std::optional<Json> mac_oku(const OtomatikOrtam& o) {
  // With an empty home folder plist_yolu would be relative to the working directory, so the read
  // stops here.
  if (o.ev.empty()) return std::nullopt;
  try {
    fs::path yer = plist_yolu(o);
    std::error_code hata;
    // The size is asked only for a regular file. When file_size fails it returns the largest
    // uintmax_t and sets hata, so either of the last two tests rejects the file.
    if (!fs::is_regular_file(yer, hata) || fs::file_size(yer, hata) > EN_BUYUK_PLIST || hata) {
      return std::nullopt;
    }
    std::ifstream dosya(yer, std::ios::binary);
    if (!dosya) return std::nullopt;
    std::ostringstream icerik;
    icerik << dosya.rdbuf();
    if (dosya.bad()) return std::nullopt;
    std::optional<Json> deger = plist_oku(icerik.str());
    if (!deger || !deger->is_object()) return std::nullopt;
    return deger;
  } catch (const std::exception&) {
    return std::nullopt;  // reading never fails: an error means no entry
  }
}

// Replaces the agent file whole: the text is built before the disk is touched, written to a
// neighbour and renamed over the target, so a failed write leaves the previous entry as it was.
void mac_ayarla(const OtomatikOrtam& o, bool acik) {
  if (o.ev.empty()) {
    throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                            "ev klasörü bilinmiyor");
  }
  fs::path yer = plist_yolu(o);
  if (!acik) {
    fs::remove(yer);  // a missing file is not an error; others throw
    return;
  }
  std::string metin = plist_yaz(plist_icerik(o));
  fs::create_directories(yer.parent_path());
  fs::path gecici = yer;
  // Appends to the file name instead of adding a path component, so the temporary file lies in the
  // same folder and the rename stays within one file system.
  gecici += ".tmp";
  dosya_yaz(gecici, metin);
  fs::rename(gecici, yer);
}

bool acik_mi(const OtomatikOrtam& o) {
  switch (o.sistem) {
    case Sistem::windows:
      return win_oku(o).has_value();
    case Sistem::mac:
      return mac_oku(o).has_value();
    case Sistem::xdg: {
      auto grup = xdg_oku(o);
      if (!grup) return false;
      // An absent key reads as the empty text, which matches neither off value, so an entry
      // holding only Exec counts as on.
      auto deger = [&](const char* anahtar) {
        auto yer = grup->find(anahtar);
        return yer == grup->end() ? std::string() : yer->second;
      };
      return deger("Hidden") != "true" && deger("X-GNOME-Autostart-enabled") != "false";
    }
    case Sistem::diger:
      break;
  }
  return false;
}

void ayarla(const OtomatikOrtam& o, bool acik) {
  switch (o.sistem) {
    case Sistem::windows:
      win_ayarla(o, acik);
      break;
    case Sistem::mac:
      mac_ayarla(o, acik);
      break;
    case Sistem::xdg:
      xdg_ayarla(o, acik);
      break;
    case Sistem::diger:
      break;
  }
}

// Repairs but never removes: with acik false even an existing entry stays, unlike in ayarla.
void esitle(const OtomatikOrtam& o, bool acik) {
  if (!acik) return;
  switch (o.sistem) {
    case Sistem::windows:
      // An empty optional is unequal to every string, so a missing or unreadable value is written
      // as well as a differing one.
      if (win_oku(o) != win_komutu(o)) win_ayarla(o, true);
      break;
    case Sistem::mac: {
      std::optional<Json> mevcut = mac_oku(o);
      // Only the arguments decide. An agent file whose other keys were changed by hand is left
      // alone as long as its command matches.
      Json beklenen = plist_icerik(o)["ProgramArguments"];
      if (!mevcut || !mevcut->contains("ProgramArguments") ||
          mevcut->at("ProgramArguments") != beklenen) {
        mac_ayarla(o, true);
      }
      break;
    }
    case Sistem::xdg: {
      auto grup = xdg_oku(o);
      // Hidden and X-GNOME-Autostart-enabled are not compared, so an entry the user turned off
      // stays off while its Exec matches. The trimming in xdg_oku cannot cause a false difference,
      // since xdg_exec begins with a quote and ends with the flag.
      if (!grup || !grup->contains("Exec") || grup->at("Exec") != xdg_exec(o)) {
        xdg_ayarla(o, true);
      }
      break;
    }
    case Sistem::diger:
      break;
  }
}

// The plain forms ask gercek_ortam afresh on each call and keep nothing between calls.
bool destekleniyor() { return destekleniyor(gercek_ortam()); }
bool acik_mi() { return acik_mi(gercek_ortam()); }
void ayarla(bool acik) { ayarla(gercek_ortam(), acik); }
void esitle(bool acik) { esitle(gercek_ortam(), acik); }
std::vector<std::string> baslatma_komutu() { return baslatma_komutu(gercek_ortam()); }
fs::path plist_yolu() { return plist_yolu(gercek_ortam()); }
Json plist_icerik() { return plist_icerik(gercek_ortam()); }
fs::path masaustu_yolu() { return masaustu_yolu(gercek_ortam()); }

}  // namespace telvaru
