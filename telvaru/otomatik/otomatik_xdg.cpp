// Start at login on freedesktop.org desktops: the XDG autostart desktop entry telvaru.desktop in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart by default), written whole and moved into
// place, read back leniently. Platform-neutral: the folders and the executable come from an
// OtomatikOrtam.
#include "telvaru/otomatik/otomatik.hpp"

#include "telvaru/temel/dosyalar.hpp"

#include <fstream>
#include <system_error>

namespace telvaru {

namespace fs = std::filesystem;

namespace {

// Desktop entries are a few hundred bytes; anything far larger is not ours.
constexpr std::uintmax_t EN_BUYUK_GIRDI = 1 << 20;

std::string kirp(std::string_view s) {
  constexpr std::string_view BOSLUK = " \t\r";
  auto bas = s.find_first_not_of(BOSLUK);
  if (bas == std::string_view::npos) return {};
  return std::string(s.substr(bas, s.find_last_not_of(BOSLUK) - bas + 1));
}

}  // namespace

fs::path masaustu_yolu(const OtomatikOrtam& o) {
  fs::path ayar = o.xdg_ayar.empty() && !o.ev.empty() ? o.ev / ".config" : o.xdg_ayar;
  if (ayar.empty()) return {};
  return ayar / "autostart" / std::string{MASAUSTU_DOSYASI};
}

std::string xdg_exec(const OtomatikOrtam& o) {
  // The path is one quoted argument, in which ", `, $ and \ are escaped with a backslash; then the
  // value as a whole escapes its backslashes (and control characters) as every string value does,
  // and a literal percent sign is doubled so that it is no field code.
  std::string arguman = "\"";
  for (char c : o.program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') arguman += '\\';
    arguman += c;
  }
  arguman += '"';
  std::string deger;
  for (char c : arguman) {
    switch (c) {
      case '\\':
        deger += "\\\\";
        break;
      case '%':
        deger += "%%";
        break;
      case '\n':
        deger += "\\n";
        break;
      case '\t':
        deger += "\\t";
        break;
      case '\r':
        deger += "\\r";
        break;
      default:
        deger += c;
    }
  }
  return deger + " " + std::string{GIZLI};
}

std::string masaustu_icerik(const OtomatikOrtam& o) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Telvaru\n"
         "Exec=" +
         xdg_exec(o) +
         "\n"
         "Terminal=false\n"
         "Hidden=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::map<std::string, std::string>> xdg_oku(const OtomatikOrtam& o) {
  try {
    fs::path yer = masaustu_yolu(o);
    if (yer.empty()) return std::nullopt;
    std::error_code hata;
    if (!fs::is_regular_file(yer, hata) || fs::file_size(yer, hata) > EN_BUYUK_GIRDI || hata) {
      return std::nullopt;
    }
    std::ifstream dosya(yer, std::ios::binary);
    if (!dosya) return std::nullopt;
    std::map<std::string, std::string> grup;
    bool icinde = false;
    bool bulundu = false;
    std::string satir;
    while (std::getline(dosya, satir)) {
      std::string s = kirp(satir);
      if (s.empty() || s[0] == '#') continue;
      if (s.front() == '[') {
        icinde = s == "[Desktop Entry]" && !bulundu;
        bulundu = bulundu || icinde;
        continue;
      }
      auto esit = s.find('=');
      if (!icinde || esit == std::string::npos) continue;
      // The first occurrence of a key counts.
      grup.emplace(kirp(std::string_view(s).substr(0, esit)),
                   kirp(std::string_view(s).substr(esit + 1)));
    }
    if (dosya.bad() || !bulundu) return std::nullopt;
    return grup;
  } catch (const std::exception&) {
    return std::nullopt;  // reading never fails: an error means no entry
  }
}

void xdg_ayarla(const OtomatikOrtam& o, bool acik) {
  fs::path yer = masaustu_yolu(o);
  if (yer.empty()) {
    throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                            "ayar klasörü bilinmiyor");
  }
  if (!acik) {
    fs::remove(yer);  // a missing file is not an error; others throw
    return;
  }
  if (o.program.empty()) {
    throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                            "programın yeri bilinmiyor");
  }
  fs::create_directories(yer.parent_path());
  fs::path gecici = yer;
  gecici += ".tmp";
  dosya_yaz(gecici, masaustu_icerik(o));
  fs::rename(gecici, yer);
}

}  // namespace telvaru
