// The headless console's line protocol: splitting, reading and answering lines, and the loop.
#include "telvaru/kopru/konsol.hpp"

#include "telvaru/kopru/arayuz_api.hpp"

#include <exception>
#include <ostream>
#include <utility>

namespace telvaru {

namespace {

// The error answer's one shape; a caller tells it from an operation's answer by `ok` being false.
Json hata(std::string_view mesaj) { return Json{{"ok", false}, {"mesaj", mesaj}}; }

// Drops a single carriage return, so "a\r\r" keeps one. It runs after the limit check in `ekle`,
// so that byte counts: 1048576 bytes of text followed by "\r\n" are too long.
Satir tamamla(std::string metin) {
  if (!metin.empty() && metin.back() == '\r') metin.pop_back();
  return Satir{std::move(metin), false};
}

}  // namespace

void SatirBolucu::ekle(std::string_view parca) {
  while (!parca.empty()) {
    const auto lf = parca.find('\n');
    // Without a line feed `lf` is npos, and substr then takes the whole rest.
    const auto parcasi = parca.substr(0, lf);
    if (!_tasiyor) {
      // Checked before appending, so the buffer never grows past the limit; a line of exactly
      // SATIR_SINIRI bytes still passes.
      if (_tampon.size() + parcasi.size() > SATIR_SINIRI) {
        _tasiyor = true;
        // Swapping with a temporary gives the memory back at once; clear() may keep the capacity.
        std::string().swap(_tampon);
      } else {
        _tampon.append(parcasi);
      }
    }
    if (lf == std::string_view::npos) return;
    if (_tasiyor) {
      _hazir.push_back(Satir{{}, true});
    } else {
      _hazir.push_back(tamamla(std::move(_tampon)));
    }
    _tampon.clear();
    _tasiyor = false;
    parca.remove_prefix(lf + 1);
  }
}

std::optional<Satir> SatirBolucu::al() {
  if (_hazir.empty()) return std::nullopt;
  Satir s = std::move(_hazir.front());
  _hazir.pop_front();
  return s;
}

// Meant to be called until it gives nothing: ready lines come first, then the tail, once, because
// the state is reset. After "a\nb" it gives a, b, nothing; after "a\n" only a.
std::optional<Satir> SatirBolucu::son() {
  if (auto s = al()) return s;
  std::optional<Satir> sonuc;
  if (_tasiyor) {
    sonuc = Satir{{}, true};
  } else if (!_tampon.empty()) {
    sonuc = tamamla(std::move(_tampon));
  }
  _tampon.clear();
  _tasiyor = false;
  return sonuc;
}

std::variant<KonsolIstegi, Json> konsol_cozumle(const Satir& satir) {
  if (satir.cok_uzun) return hata(KONSOL_COK_UZUN);
  // The limit keeps deep values away from the code that walks them afterwards.
  JsonCozumu cozum = json_coz(satir.metin, DERINLIK_SINIRI);
  if (cozum.durum == JsonCozumu::Durum::COK_DERIN) return hata(KONSOL_COK_DERIN);
  if (cozum.durum == JsonCozumu::Durum::JSON_DEGIL) return hata(KONSOL_JSON_DEGIL);
  Json& deger = cozum.deger;
  // The order matters: front() on an empty array is undefined.
  if (!deger.is_array() || deger.empty() || !deger.front().is_string()) {
    return hata(KONSOL_DIZI_DEGIL);
  }
  KonsolIstegi istek;
  istek.islem = deger.front().get<std::string>();
  // ["ilceler", "539"] gives the arguments ["539"]; ["durum"] gives an empty array.
  istek.argumanlar = Json(deger.begin() + 1, deger.end());
  return istek;
}

Json konsol_cevabi(const Satir& satir, const KonsolCagrisi& cagir, std::string_view islemler) {
  auto cozum = konsol_cozumle(satir);
  if (auto* cevap = std::get_if<Json>(&cozum)) return std::move(*cevap);
  const auto& istek = std::get<KonsolIstegi>(cozum);
  if (auto cevap = cagir(istek.islem, istek.argumanlar)) return std::move(*cevap);
  std::string mesaj(KONSOL_BILINMEYEN);
  mesaj.append(islemler).append(".");
  return hata(mesaj);
}

KonsolSonu konsol_calistir(const std::function<Json(const Satir&)>& cevapla,
                           const std::function<bool()>& cikis_istendi, KonsolGirdisi& girdi,
                           std::ostream& cikti) {
  auto yanitla = [&](const Satir& satir) {
    std::string metin;
    try {
      // The whole text is made before anything is written, so an exception cannot leave half a
      // line on the output.
      metin = json_tek_satir(cevapla(satir));
    } catch (const std::exception&) {
      // The bridge answers every failure of its own; this catches what lies outside it (memory
      // exhaustion while building the answer) so that the line still gets its one answer.
      metin = json_tek_satir(hata(BEKLENMEYEN_HATA));
    }
    cikti << metin << '\n';
    // Flushed before the state is tested, so that a failed write of buffered bytes shows in this
    // answer's result.
    cikti.flush();
    return static_cast<bool>(cikti);
  };

  std::string parca;
  SatirBolucu bolucu;
  for (;;) {
    // Lines already split are served before waiting for more input; a quit leaves the rest of them
    // unanswered.
    while (auto satir = bolucu.al()) {
      if (!yanitla(*satir)) return KonsolSonu::CIKTI_KAPANDI;
      if (cikis_istendi()) return KonsolSonu::CIKIS;
    }
    switch (girdi.bekle(parca)) {
      case KonsolGirdisi::Olay::VERI:
        bolucu.ekle(parca);
        break;
      case KonsolGirdisi::Olay::SON:
        while (auto satir = bolucu.son()) {
          if (!yanitla(*satir)) return KonsolSonu::CIKTI_KAPANDI;
          if (cikis_istendi()) return KonsolSonu::CIKIS;
        }
        return KonsolSonu::GIRDI_BITTI;
      // An unfinished line still in the splitter is dropped without an answer.
      case KonsolGirdisi::Olay::SINYAL:
        return KonsolSonu::SINYAL;
    }
  }
}

}  // namespace telvaru
