// The console's line protocol without a process: splitting bytes into lines, reading a line as a
// call, the answers to bad lines and the serving loop over a scripted input.
#include "telvaru/kopru/konsol.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace telvaru {
namespace {

// Follows console input from raw bytes to written answers. SatirBolucu gathers chunks into lines,
// konsol_cozumle turns a line into a KonsolIstegi or a ready error answer, konsol_cevabi passes
// the request to a callback, and konsol_calistir runs the loop until the input ends, an exit is
// asked for, a signal comes or the output fails. The splitter expects an order: after each ekle,
// al is called until it gives nothing, and son is for when no more input will come. Scripted
// events stand in for the real input, so no process or terminal is needed.
std::vector<Satir> bol(const std::vector<std::string>& parcalar, bool sonu_da = true) {
  SatirBolucu b;
  std::vector<Satir> satirlar;
  for (const auto& p : parcalar) {
    b.ekle(p);
    while (auto s = b.al()) satirlar.push_back(*s);
  }
  if (sonu_da) {
    while (auto s = b.son()) satirlar.push_back(*s);
  }
  return satirlar;
}

// A line over the limit is shown as "<uzun>", because the splitter keeps no text for it.
std::vector<std::string> metinler(const std::vector<Satir>& satirlar) {
  std::vector<std::string> m;
  for (const auto& s : satirlar) m.push_back(s.cok_uzun ? "<uzun>" : s.metin);
  return m;
}

struct BolmeDurumu {
  // Becomes part of the test's name, so it must be unique within its table.
  const char* ad;
  std::vector<std::string> parcalar;
  std::vector<std::string> beklenen;
};

class SatirBolmeTesti : public testing::TestWithParam<BolmeDurumu> {};

TEST_P(SatirBolmeTesti, SatirlariVerir) {
  EXPECT_EQ(metinler(bol(GetParam().parcalar)), GetParam().beklenen);
}

// The limit counts the text without its newline: SATIR_SINIRI characters pass and one more is too
// long. The chunked case sends three halves and an 'x', so the total has to be counted across
// chunks. In both, "ok" still comes out, which shows that an overlong line does not spoil the next
// one. The carriage return of a CRLF ending is removed, and a last line without a newline is still
// given at the end.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, SatirBolmeTesti,
    testing::Values(
        BolmeDurumu{"tek", {"[\"durum\"]\n"}, {"[\"durum\"]"}},
        BolmeDurumu{
            "parcali", {"[\"du", "rum\"]", "\n[\"test\"]\n"}, {"[\"durum\"]", "[\"test\"]"}},
        BolmeDurumu{"crlf", {"a\r\nb\r\n"}, {"a", "b"}},
        BolmeDurumu{"bos_satirlar", {"\n\n"}, {"", ""}},
        BolmeDurumu{"sonu_satir_sonsuz", {"a\nb"}, {"a", "b"}}, BolmeDurumu{"hic", {}, {}},
        BolmeDurumu{"tam_sinir",
                    {std::string(SATIR_SINIRI, 'x') + "\nok\n"},
                    {std::string(SATIR_SINIRI, 'x'), "ok"}},
        BolmeDurumu{
            "siniri_asan", {std::string(SATIR_SINIRI + 1, 'x') + "\nok\n"}, {"<uzun>", "ok"}},
        BolmeDurumu{"parca_parca_asan",
                    {std::string(SATIR_SINIRI / 2, 'x'), std::string(SATIR_SINIRI / 2, 'x'),
                     std::string(SATIR_SINIRI / 2, 'x'), "x\nok\n"},
                    {"<uzun>", "ok"}},
        BolmeDurumu{"sonda_asan", {std::string(SATIR_SINIRI + 5, 'x')}, {"<uzun>"}}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST(SatirBolucu, UzunSatirBellekteTutulmaz) {
  // A line of many megabytes arrives in chunks; the splitter must drop its bytes as they come.
  SatirBolucu b;
  const std::string parca(1 << 16, 'y');
  // 200 chunks of 65536 bytes make 13107200 bytes with no newline among them.
  for (int i = 0; i < 200; ++i) b.ekle(parca);
  // Nothing is given yet, not even the too-long mark, because the line has not ended.
  EXPECT_FALSE(b.al().has_value());
  b.ekle("\n");
  auto s = b.al();
  ASSERT_TRUE(s.has_value());
  EXPECT_TRUE(s->cok_uzun);
  // The line is reported once, by its mark alone; its bytes were dropped.
  EXPECT_TRUE(s->metin.empty());
}

// derin(2) gives [[]], with nothing in the innermost array.
std::string derin(int duzey) { return std::string(duzey, '[') + std::string(duzey, ']'); }

// derin_nesne(2) gives {"a":{"a":1}}, so a value sits at the bottom.
std::string derin_nesne(int duzey) {
  std::string s;
  for (int i = 0; i < duzey; ++i) s += "{\"a\":";
  return s + "1" + std::string(duzey, '}');
}

struct CozumDurumu {
  const char* ad;
  std::string satir;
  std::string_view hata;  // empty: a call
};

class CozumTesti : public testing::TestWithParam<CozumDurumu> {};

TEST_P(CozumTesti, SatiriOkur) {
  auto c = konsol_cozumle(Satir{GetParam().satir, false});
  if (GetParam().hata.empty()) {
    EXPECT_TRUE(std::holds_alternative<KonsolIstegi>(c));
  } else {
    ASSERT_TRUE(std::holds_alternative<Json>(c));
    const Json& cevap = std::get<Json>(c);
    // The whole answer is compared, so an extra member in an error answer would fail too.
    EXPECT_EQ(cevap, (Json{{"ok", false}, {"mesaj", GetParam().hata}}));
  }
}

// The outer call array is itself one level, so DERINLIK_SINIRI - 1 levels inside it reach the
// limit and DERINLIK_SINIRI levels pass it. The last row is exactly as long as a line may be, so
// its depth is what gets it refused, ahead of its missing closing brackets. The NUL row is the 9
// characters of a valid call and a NUL.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, CozumTesti,
    testing::Values(
        CozumDurumu{"durum", R"(["durum"])", {}},
        CozumDurumu{"bosluklu", "  [ \"ilceler\" , \"539\" ]  ", {}},
        CozumDurumu{"bos", "", KONSOL_JSON_DEGIL}, CozumDurumu{"yazi", "durum", KONSOL_JSON_DEGIL},
        CozumDurumu{"yarim", R"(["durum")", KONSOL_JSON_DEGIL},
        CozumDurumu{"iki_deger", R"(["durum"] ["test"])", KONSOL_JSON_DEGIL},
        CozumDurumu{"bozuk_utf8", "[\"d\xff\xfe\"]", KONSOL_JSON_DEGIL},
        CozumDurumu{"nul", std::string("[\"durum\"]\0", 10), KONSOL_JSON_DEGIL},
        CozumDurumu{"nesne", R"({"islem": "durum"})", KONSOL_DIZI_DEGIL},
        CozumDurumu{"metin", R"("durum")", KONSOL_DIZI_DEGIL},
        CozumDurumu{"bos_dizi", "[]", KONSOL_DIZI_DEGIL},
        CozumDurumu{"sayi_ad", "[5]", KONSOL_DIZI_DEGIL},
        CozumDurumu{"null_ad", "[null, 1]", KONSOL_DIZI_DEGIL},
        CozumDurumu{"sinirda_derin", "[\"x\"," + derin(DERINLIK_SINIRI - 1) + "]", {}},
        CozumDurumu{"sinirda_degerli", "[\"x\"," + derin_nesne(DERINLIK_SINIRI - 1) + "]", {}},
        CozumDurumu{"cok_derin", "[\"x\"," + derin(DERINLIK_SINIRI) + "]", KONSOL_COK_DERIN},
        CozumDurumu{"nesnede_derin", "[\"x\"," + derin_nesne(40) + "]", KONSOL_COK_DERIN},
        CozumDurumu{"cok_cok_derin", std::string(SATIR_SINIRI, '['), KONSOL_COK_DERIN}),
    [](const auto& i) { return std::string(i.param.ad); });

TEST(KonsolCozum, AdVeArgumanlariAyirir) {
  auto c = konsol_cozumle(Satir{R"(["ayarlar_kaydet", {"once_dk": 5}, null, "ş"])", false});
  ASSERT_TRUE(std::holds_alternative<KonsolIstegi>(c));
  const auto& istek = std::get<KonsolIstegi>(c);
  EXPECT_EQ(istek.islem, "ayarlar_kaydet");
  // The first element is taken off as the name and the rest keep their order and types, including
  // the null.
  EXPECT_EQ(istek.argumanlar, Json::parse(R"([{"once_dk": 5}, null, "ş"])"));
}

TEST(KonsolCozum, UzunSatirHatasi) {
  auto c = konsol_cozumle(Satir{{}, true});
  ASSERT_TRUE(std::holds_alternative<Json>(c));
  EXPECT_EQ(std::get<Json>(c)["mesaj"], KONSOL_COK_UZUN);
}

TEST(KonsolCevabi, BilinmeyenIslemGecerliAdlariSoyler) {
  std::vector<std::string> cagrilar;
  // An empty optional is how the callback says it does not know the name; konsol_cevabi then
  // builds the error answer from the list of names it was given.
  KonsolCagrisi cagir = [&](std::string_view ad, const Json&) -> std::optional<Json> {
    cagrilar.emplace_back(ad);
    if (ad == "durum") return Json{{"saat", "12:00"}};
    return std::nullopt;
  };
  EXPECT_EQ(konsol_cevabi(Satir{R"(["durum"])", false}, cagir, "durum, test"),
            (Json{{"saat", "12:00"}}));
  EXPECT_EQ(konsol_cevabi(Satir{R"(["_guvenli"])", false}, cagir, "durum, test"),
            (Json{{"ok", false}, {"mesaj", "Bilinmeyen işlem. Geçerli işlemler: durum, test."}}));
  EXPECT_EQ(konsol_cevabi(Satir{"[1]", false}, cagir, "durum")["ok"], false);
  // "[1]" is missing from the record, so a line that is not a call is answered without reaching
  // the callback.
  EXPECT_EQ(cagrilar, (std::vector<std::string>{"durum", "_guvenli"}));
}

// A scripted input: each event in turn; past the script, the end of input.
class SenaryoGirdisi : public KonsolGirdisi {
 public:
  std::deque<std::pair<Olay, std::string>> olaylar;
  int bekleme = 0;
  Olay bekle(std::string& parca) override {
    ++bekleme;
    if (olaylar.empty()) return Olay::SON;
    // Copies the event out before pop_front; a reference to the front would dangle after it.
    auto [olay, veri] = olaylar.front();
    olaylar.pop_front();
    parca = veri;
    return olay;
  }
};

using Olay = KonsolGirdisi::Olay;

// getline gives no extra entry after the last newline, so the size equals the number of answers
// written.
std::vector<std::string> satirlari(const std::string& cikti) {
  std::vector<std::string> s;
  std::istringstream in(cikti);
  for (std::string satir; std::getline(in, satir);) s.push_back(satir);
  return s;
}

struct Dongu {
  SenaryoGirdisi girdi;
  std::ostringstream cikti;
  std::vector<std::string> gelen;
  bool cikis = false;

  // Runs the loop on the script with an answering callback that reacts to two special lines: "q"
  // asks for the exit and "patla" throws.
  KonsolSonu calistir() {
    return konsol_calistir(
        [&](const Satir& s) {
          // Recorded before anything can throw, so gelen also counts lines whose answer failed.
          gelen.push_back(s.cok_uzun ? "<uzun>" : s.metin);
          if (s.metin == "q") cikis = true;
          if (s.metin == "patla") throw std::runtime_error("x");
          // The non-ASCII member checks that answers are written as plain UTF-8, without escapes.
          return Json{{"satir", s.metin}, {"ç", "ğ"}};
        },
        [&] { return cikis; }, girdi, cikti);
  }
};

TEST(KonsolDongusu, HerSatiraBirCevapVeGirdiSonundaBiter) {
  Dongu d;
  // The chunks cut the second line before its newline. Joined, they give "a", "b", an empty line
  // and "c", and "c" is answered although the input ends without a newline.
  d.girdi.olaylar = {{Olay::VERI, "a\nb"}, {Olay::VERI, "\n\nc"}};
  EXPECT_EQ(d.calistir(), KonsolSonu::GIRDI_BITTI);
  EXPECT_EQ(d.gelen, (std::vector<std::string>{"a", "b", "", "c"}));
  auto s = satirlari(d.cikti.str());
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], R"({"satir":"a","ç":"ğ"})");
}

TEST(KonsolDongusu, CikisIstenincePesindekiSatirlariOkumaz) {
  Dongu d;
  // "b" arrives in the same chunk as "q" and is already held by the splitter, yet it must not be
  // answered once the exit is asked for.
  d.girdi.olaylar = {{Olay::VERI, "a\nq\nb\n"}, {Olay::VERI, "c\n"}};
  EXPECT_EQ(d.calistir(), KonsolSonu::CIKIS);
  EXPECT_EQ(d.gelen, (std::vector<std::string>{"a", "q"}));
  EXPECT_EQ(satirlari(d.cikti.str()).size(), 2u);  // "q" got its answer before the loop ended
}

TEST(KonsolDongusu, SinyalYarimSatiriCevaplamadanBitirir) {
  Dongu d;
  // "yar" is an unfinished line when the signal comes. The end of input would have it answered,
  // but a signal drops it, since half a call could be mistaken for a whole one.
  d.girdi.olaylar = {{Olay::VERI, "a\nyar"}, {Olay::SINYAL, ""}, {Olay::VERI, "im\n"}};
  EXPECT_EQ(d.calistir(), KonsolSonu::SINYAL);
  EXPECT_EQ(d.gelen, (std::vector<std::string>{"a"}));
}

TEST(KonsolDongusu, CevapHatasiDaBirSatirAlir) {
  Dongu d;
  // The exception for "patla" becomes an answer with "ok" false and the loop goes on to "b", so
  // answers stay matched one to one with lines.
  d.girdi.olaylar = {{Olay::VERI, "patla\nb\n"}};
  EXPECT_EQ(d.calistir(), KonsolSonu::GIRDI_BITTI);
  auto s = satirlari(d.cikti.str());
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(Json::parse(s[0])["ok"], false);
}

TEST(KonsolDongusu, KapaliCiktidaDurur) {
  Dongu d;
  d.girdi.olaylar = {{Olay::VERI, "a\nb\n"}};
  // The stream is broken from the start, but the loop learns of it when it writes the first
  // answer. That is why "a" reaches the callback and "b" does not.
  d.cikti.setstate(std::ios::badbit);
  EXPECT_EQ(d.calistir(), KonsolSonu::CIKTI_KAPANDI);
  EXPECT_EQ(d.gelen.size(), 1u);
}

}  // namespace
}  // namespace telvaru
