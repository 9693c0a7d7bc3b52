// The XML property-list writer: dictionaries with sorted keys, arrays, strings, booleans, integers
// and reals, with XML escaping. The reader is in plist_okuma.cpp.
#include "telvaru/otomatik/plist.hpp"

#include "telvaru/ortak/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

namespace telvaru {

namespace {

[[noreturn]] void yazilamaz(const char* neden) {
  throw std::system_error(std::make_error_code(std::errc::illegal_byte_sequence), neden);
}

// Escaped text for element content; refuses what XML cannot carry. A carriage return is written
// as a character reference, since a reader would turn a literal one into a line feed.
std::string metin_yaz(std::string_view metin) {
  std::size_t i = 0;
  while (i < metin.size()) {
    std::optional<char32_t> c = utf8_coz(metin, i);
    if (!c) yazilamaz("property list text is not valid UTF-8");
    if (!xml_karakteri(*c)) yazilamaz("property list text holds a character XML cannot carry");
  }
  std::string cikti;
  for (char c : xml_kacis(metin)) {
    if (c == '\r') {
      cikti += "&#13;";
    } else {
      cikti += c;
    }
  }
  return cikti;
}

void deger_yaz(std::string& cikti, const Json& d, int girinti) {
  std::string bosluk(static_cast<std::size_t>(girinti), '\t');
  if (d.is_object()) {
    if (d.empty()) {
      cikti += bosluk + "<dict/>\n";
      return;
    }
    std::vector<std::string> anahtarlar;
    for (const auto& [k, v] : d.items()) anahtarlar.push_back(k);
    std::sort(anahtarlar.begin(), anahtarlar.end());
    cikti += bosluk + "<dict>\n";
    for (const std::string& k : anahtarlar) {
      cikti += bosluk + "\t<key>" + metin_yaz(k) + "</key>\n";
      deger_yaz(cikti, d.at(k), girinti + 1);
    }
    cikti += bosluk + "</dict>\n";
  } else if (d.is_array()) {
    if (d.empty()) {
      cikti += bosluk + "<array/>\n";
      return;
    }
    cikti += bosluk + "<array>\n";
    for (const Json& o : d) deger_yaz(cikti, o, girinti + 1);
    cikti += bosluk + "</array>\n";
  } else if (d.is_string()) {
    cikti += bosluk + "<string>" + metin_yaz(d.get_ref<const std::string&>()) + "</string>\n";
  } else if (d.is_boolean()) {
    cikti += bosluk + (d.get<bool>() ? "<true/>\n" : "<false/>\n");
  } else if (d.is_number_integer() || d.is_number_unsigned()) {
    cikti += bosluk + "<integer>" + d.dump() + "</integer>\n";
  } else if (d.is_number_float()) {
    double x = d.get<double>();
    if (!std::isfinite(x)) yazilamaz("property list real is not finite");
    // The shortest text that reads back as the same number, independent of the locale.
    cikti += bosluk + "<real>" + d.dump() + "</real>\n";
  } else {
    yazilamaz("property lists have no null or binary values");
  }
}

}  // namespace

bool xml_karakteri(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  return c != 0xFFFE && c != 0xFFFF;
}

std::string xml_kacis(std::string_view metin) {
  std::string cikti;
  cikti.reserve(metin.size());
  for (char c : metin) {
    switch (c) {
      case '&':
        cikti += "&amp;";
        break;
      case '<':
        cikti += "&lt;";
        break;
      case '>':
        cikti += "&gt;";
        break;
      case '"':
        cikti += "&quot;";
        break;
      case '\'':
        cikti += "&apos;";
        break;
      default:
        cikti += c;
    }
  }
  return cikti;
}

std::string plist_yaz(const Json& deger) {
  std::string cikti =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  deger_yaz(cikti, deger, 0);
  cikti += "</plist>\n";
  return cikti;
}

}  // namespace telvaru
