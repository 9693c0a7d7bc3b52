// The XML property-list reader: dictionaries, arrays, strings, booleans, integers and reals
// (dates and data are read as their text). Everything else is refused, never guessed.
#include "telvaru/otomatik/plist.hpp"

#include "telvaru/ortak/utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace telvaru {

namespace {

constexpr int EN_DERIN = 64;

// A recursive-descent reader over a document whose line ends are already normalised. Every
// method returns false (or absent) at the first thing that is not a valid property list.
class Okuyucu {
 public:
  explicit Okuyucu(std::string_view m) : _m(m) {}

  std::optional<Json> belge() {
    if (_m.substr(0, 5) == "<?xml") {
      if (!isleme_talimati()) return std::nullopt;
    }
    if (!cesitli()) return std::nullopt;
    if (_m.substr(_i, 9) == "<!DOCTYPE") {
      if (!belge_turu() || !cesitli()) return std::nullopt;
    }
    Etiket kok;
    if (!etiket(kok) || kok.ad != "plist" || kok.kapanis || kok.bos) return std::nullopt;
    std::optional<Json> deger = ogeler_arasi_deger();
    if (!deger) return std::nullopt;
    if (!arasi() || !kapanis("plist") || !cesitli() || _i != _m.size()) return std::nullopt;
    return deger;
  }

 private:
  struct Etiket {
    std::string_view ad;
    bool kapanis = false;  // </ad>
    bool bos = false;      // <ad/>
  };

  static bool bosluk_mu(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  static bool ad_basi(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
  }
  static bool ad_karakteri(char c) {
    return ad_basi(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  }

  bool baslar(std::string_view s) const { return _m.substr(_i, s.size()) == s; }
  void bosluk_atla() {
    while (_i < _m.size() && bosluk_mu(_m[_i])) ++_i;
  }
  // Skips past the next `son`; false if there is none.
  bool gec(std::string_view son) {
    std::size_t yer = _m.find(son, _i);
    if (yer == std::string_view::npos) return false;
    _i = yer + son.size();
    return true;
  }

  bool yorum() {
    _i += 4;  // "<!--"
    std::size_t yer = _m.find("--", _i);
    if (yer == std::string_view::npos || _m.substr(yer, 3) != "-->") return false;
    _i = yer + 3;
    return true;
  }
  bool isleme_talimati() { return gec("?>"); }

  // Blanks, comments and processing instructions, outside the root element.
  bool cesitli() {
    for (;;) {
      bosluk_atla();
      if (baslar("<!--")) {
        if (!yorum()) return false;
      } else if (baslar("<?")) {
        if (!isleme_talimati()) return false;
      } else {
        return true;
      }
    }
  }
  // Blanks and comments between elements inside the document.
  bool arasi() {
    for (;;) {
      bosluk_atla();
      if (!baslar("<!--")) return true;
      if (!yorum()) return false;
    }
  }

  // <!DOCTYPE ...> with quoted identifiers; an internal subset could declare entities and is
  // refused.
  bool belge_turu() {
    _i += 9;
    while (_i < _m.size()) {
      char c = _m[_i];
      if (c == '>') {
        ++_i;
        return true;
      }
      if (c == '[' || c == '<') return false;
      if (c == '"' || c == '\'') {
        std::size_t son = _m.find(c, _i + 1);
        if (son == std::string_view::npos) return false;
        _i = son + 1;
      } else {
        ++_i;
      }
    }
    return false;
  }

  bool ad(std::string_view& sonuc) {
    std::size_t bas = _i;
    if (_i >= _m.size() || !ad_basi(_m[_i])) return false;
    while (_i < _m.size() && ad_karakteri(_m[_i])) ++_i;
    sonuc = _m.substr(bas, _i - bas);
    return true;
  }

  // A start, end or empty-element tag at the current place.
  bool etiket(Etiket& e) {
    if (!baslar("<")) return false;
    ++_i;
    if (baslar("/")) {
      ++_i;
      e.kapanis = true;
      if (!ad(e.ad)) return false;
      bosluk_atla();
      if (!baslar(">")) return false;
      ++_i;
      return true;
    }
    if (!ad(e.ad)) return false;
    for (;;) {
      std::size_t once = _i;
      bosluk_atla();
      if (baslar("/>")) {
        _i += 2;
        e.bos = true;
        return true;
      }
      if (baslar(">")) {
        ++_i;
        return true;
      }
      // An attribute needs a blank before it: name = "value" or 'value' without '<'.
      std::string_view nitelik;
      if (_i == once || !ad(nitelik)) return false;
      bosluk_atla();
      if (!baslar("=")) return false;
      ++_i;
      bosluk_atla();
      if (_i >= _m.size() || (_m[_i] != '"' && _m[_i] != '\'')) return false;
      std::size_t son = _m.find(_m[_i], _i + 1);
      if (son == std::string_view::npos) return false;
      std::string_view deger = _m.substr(_i + 1, son - _i - 1);
      if (deger.find('<') != std::string_view::npos) return false;
      _i = son + 1;
    }
  }

  bool kapanis(std::string_view beklenen) {
    Etiket e;
    return etiket(e) && e.kapanis && e.ad == beklenen;
  }

  // One entity or character reference after '&', appended to `cikti`.
  bool varlik(std::string& cikti) {
    std::size_t son = _m.find(';', _i);
    if (son == std::string_view::npos || son - _i > 12) return false;
    std::string_view ad = _m.substr(_i + 1, son - _i - 1);
    _i = son + 1;
    if (ad == "amp") {
      cikti += '&';
    } else if (ad == "lt") {
      cikti += '<';
    } else if (ad == "gt") {
      cikti += '>';
    } else if (ad == "quot") {
      cikti += '"';
    } else if (ad == "apos") {
      cikti += '\'';
    } else if (ad.size() >= 2 && ad[0] == '#') {
      bool onaltilik = ad[1] == 'x';
      std::string_view rakamlar = ad.substr(onaltilik ? 2 : 1);
      std::uint32_t kod = 0;
      auto [p, hata] = std::from_chars(rakamlar.data(), rakamlar.data() + rakamlar.size(), kod,
                                       onaltilik ? 16 : 10);
      if (rakamlar.empty() || hata != std::errc{} || p != rakamlar.data() + rakamlar.size()) {
        return false;
      }
      if (kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF) || !xml_karakteri(kod)) return false;
      utf8_ekle(cikti, kod);
    } else {
      return false;
    }
    return true;
  }

  // Character data up to the end tag `ad` (the start tag has been read).
  std::optional<std::string> metin(std::string_view ad) {
    std::string cikti;
    for (;;) {
      if (_i >= _m.size()) return std::nullopt;
      char c = _m[_i];
      if (c == '&') {
        if (!varlik(cikti)) return std::nullopt;
      } else if (c == '<') {
        if (baslar("<!--")) {
          if (!yorum()) return std::nullopt;
        } else if (baslar("<![CDATA[")) {
          std::size_t son = _m.find("]]>", _i + 9);
          if (son == std::string_view::npos) return std::nullopt;
          cikti += _m.substr(_i + 9, son - _i - 9);
          _i = son + 3;
        } else {
          if (!kapanis(ad)) return std::nullopt;
          return cikti;
        }
      } else if (c == '>' && _i >= 2 && _m.substr(_i - 2, 3) == "]]>") {
        return std::nullopt;
      } else {
        cikti += c;
        ++_i;
      }
    }
  }

  static std::string_view kirp(std::string_view s) {
    while (!s.empty() && bosluk_mu(s.front())) s.remove_prefix(1);
    while (!s.empty() && bosluk_mu(s.back())) s.remove_suffix(1);
    return s;
  }

  static std::optional<Json> tam_sayi_coz(std::string_view s) {
    s = kirp(s);
    bool eksi = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    int taban = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      taban = 16;
      s.remove_prefix(2);
    }
    std::uint64_t mutlak = 0;
    auto [p, hata] = std::from_chars(s.data(), s.data() + s.size(), mutlak, taban);
    if (s.empty() || hata != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    if (!eksi) return Json(mutlak);
    if (mutlak > static_cast<std::uint64_t>(INT64_MAX) + 1) return std::nullopt;
    return Json(static_cast<std::int64_t>(0 - mutlak));
  }

  static std::optional<Json> gercel_coz(std::string_view s) {
    s = kirp(s);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    // A number in the usual decimal form, read independently of the locale.
    Json sayi = Json::parse(s, nullptr, /*allow_exceptions=*/false);
    if (!sayi.is_number()) return std::nullopt;
    double x = sayi.get<double>();
    if (!std::isfinite(x)) return std::nullopt;
    return Json(x);
  }

  // Blanks and comments, then one value element.
  std::optional<Json> ogeler_arasi_deger() {
    if (!arasi()) return std::nullopt;
    Etiket e;
    if (!etiket(e) || e.kapanis) return std::nullopt;
    return deger(e);
  }

  std::optional<Json> deger(const Etiket& e) {
    if (e.ad == "dict") return sozluk(e);
    if (e.ad == "array") return dizi(e);
    if (e.ad == "true" || e.ad == "false") {
      if (!e.bos && !kapanis(e.ad)) return std::nullopt;
      return Json(e.ad == "true");
    }
    if (e.ad != "string" && e.ad != "integer" && e.ad != "real" && e.ad != "date" &&
        e.ad != "data") {
      return std::nullopt;
    }
    std::optional<std::string> icerik = e.bos ? std::string{} : metin(e.ad);
    if (!icerik) return std::nullopt;
    if (e.ad == "integer") return tam_sayi_coz(*icerik);
    if (e.ad == "real") return gercel_coz(*icerik);
    if (e.ad == "string") return Json(std::move(*icerik));
    // Dates and data are kept as their text, without blanks.
    std::string sade;
    for (char c : *icerik) {
      if (!bosluk_mu(c)) sade += c;
    }
    return Json(std::move(sade));
  }

  std::optional<Json> sozluk(const Etiket& e) {
    Json sonuc = Json::object();
    if (e.bos) return sonuc;
    if (++_derinlik > EN_DERIN) return std::nullopt;
    for (;;) {
      if (!arasi()) return std::nullopt;
      Etiket anahtar;
      if (!etiket(anahtar)) return std::nullopt;
      if (anahtar.kapanis) {
        if (anahtar.ad != "dict") return std::nullopt;
        --_derinlik;
        return sonuc;
      }
      if (anahtar.ad != "key") return std::nullopt;
      std::optional<std::string> ad = anahtar.bos ? std::string{} : metin("key");
      if (!ad || sonuc.contains(*ad)) return std::nullopt;
      std::optional<Json> d = ogeler_arasi_deger();
      if (!d) return std::nullopt;
      sonuc[*ad] = std::move(*d);
    }
  }

  std::optional<Json> dizi(const Etiket& e) {
    Json sonuc = Json::array();
    if (e.bos) return sonuc;
    if (++_derinlik > EN_DERIN) return std::nullopt;
    for (;;) {
      if (!arasi()) return std::nullopt;
      Etiket o;
      if (!etiket(o)) return std::nullopt;
      if (o.kapanis) {
        if (o.ad != "array") return std::nullopt;
        --_derinlik;
        return sonuc;
      }
      std::optional<Json> d = deger(o);
      if (!d) return std::nullopt;
      sonuc.push_back(std::move(*d));
    }
  }

  std::string_view _m;
  std::size_t _i = 0;
  int _derinlik = 0;
};

}  // namespace

std::optional<Json> plist_oku(std::string_view metin) {
  if (metin.substr(0, 3) == "\xEF\xBB\xBF") metin.remove_prefix(3);
  // The whole document must be UTF-8 of XML characters; line ends become line feeds, as any
  // XML reader does before parsing.
  std::string duz;
  duz.reserve(metin.size());
  for (std::size_t i = 0; i < metin.size();) {
    std::optional<char32_t> c = utf8_coz(metin, i);
    if (!c || !xml_karakteri(*c)) return std::nullopt;
    if (*c == '\r') {
      duz += '\n';
      if (i < metin.size() && metin[i] == '\n') ++i;
    } else {
      utf8_ekle(duz, *c);
    }
  }
  try {
    return Okuyucu(duz).belge();
  } catch (const std::exception&) {
    return std::nullopt;  // out of memory for a huge document: not a readable property list
  }
}

}  // namespace telvaru
