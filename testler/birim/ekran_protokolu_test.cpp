// Reading the window process's lines: what is accepted and why the rest is refused; the lines
// written to it.
#include "telvaru/masaustu/ekran/ekran_protokolu.hpp"

#include "telvaru/kopru/arayuz_api.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

// Exercises the line protocol between the program and its window process, in both directions. The
// two readers, ekran_iletisi_coz and program_iletisi_coz, take a Satir and give a variant that
// holds either the message or a text with the reason for refusing it; tables of lines pin both
// outcomes. Lines made by the writers are then read back, with the final newline cut off or
// through SatirBolucu, so a field name or length limit that changes on one side alone breaks a
// test. The last test fits a requested window size to the known monitors. The tests share no
// state, so their order does not matter.
struct SatirDurumu {
  std::string satir;
  std::optional<EkranIletisi::Tur> tur;  // accepted as this kind, or refused
  std::string neden;                     // the refusal's reason
};

// One instance runs per table row, so a refused line that starts to be accepted fails under its
// own index and does not hide the rows after it.
class IletiTesti : public testing::TestWithParam<SatirDurumu> {};

// The Satir is built with its too-long mark off, so the text alone decides the outcome. Reasons
// are compared for equality: rewording one in the reader means changing its rows here.
TEST_P(IletiTesti, Cozum) {
  const auto& d = GetParam();
  auto cozum = ekran_iletisi_coz(Satir{d.satir, false});
  if (d.tur) {
    // The ASSERT ends the test before std::get could throw on the wrong alternative. The streamed
    // reason is evaluated only when the check fails, which is when the variant does hold the text.
    ASSERT_TRUE(std::holds_alternative<EkranIletisi>(cozum)) << std::get<std::string>(cozum);
    EXPECT_EQ(std::get<EkranIletisi>(cozum).tur, *d.tur);
  } else {
    ASSERT_TRUE(std::holds_alternative<std::string>(cozum));
    EXPECT_EQ(std::get<std::string>(cozum), d.neden);
  }
}

using T = EkranIletisi::Tur;
// The rows follow the reader's order of checks: valid JSON, then an object, then a text "tur",
// then a known kind, then that kind's own fields. A call's id must be a whole number from 0 up, so
// 0 passes while -1, 1.5 and the text "1" are refused. "vazgecildi" must be a real boolean; 1 does
// not count as true. "hazir" may leave out its screen list, but a list that is present must be
// well formed. The row with length 24 holds 23 characters of valid JSON and a NUL, which the
// explicit length keeps in the string.
INSTANTIATE_TEST_SUITE_P(
    Tablo, IletiTesti,
    testing::Values(
        SatirDurumu{R"({"tur":"cagri","id":0,"cagri":["durum"]})", T::CAGRI, ""},
        // The call array itself is checked by the console's reading when it is answered.
        SatirDurumu{R"({"tur":"cagri","id":5,"cagri":"durum"})", T::CAGRI, ""},
        SatirDurumu{R"({"tur":"hazir","oturum":3,"ekranlar":[[1920,1080]]})", T::HAZIR, ""},
        SatirDurumu{R"({"tur":"hazir","oturum":3})", T::HAZIR, ""},
        SatirDurumu{R"({"tur":"kapat_istendi"})", T::KAPAT_ISTENDI, ""},
        SatirDurumu{R"({"tur":"sayfa_coktu","vazgecildi":false})", T::SAYFA_COKTU, ""},
        SatirDurumu{R"({"tur":"sayfa_coktu","vazgecildi":true})", T::SAYFA_COKTU, ""},
        SatirDurumu{R"({"tur":"sayfa_coktu"})", std::nullopt, "kararı yok"},
        SatirDurumu{R"({"tur":"sayfa_coktu","vazgecildi":1})", std::nullopt, "kararı yok"},
        SatirDurumu{R"({"tur":"ekranlar","ekranlar":[[800,600],[1024,768]]})", T::MONITORLER, ""},
        SatirDurumu{"", std::nullopt, "JSON değil"},
        SatirDurumu{"{\"tur\":\"cagri\"", std::nullopt, "JSON değil"},
        SatirDurumu{std::string("{\"tur\":\"kapat_istendi\"}\0", 24), std::nullopt, "JSON değil"},
        SatirDurumu{"[\"durum\"]", std::nullopt, "nesne değil"},
        SatirDurumu{R"({"id":1,"cagri":["durum"]})", std::nullopt, "türü yok"},
        SatirDurumu{R"({"tur":7})", std::nullopt, "türü yok"},
        SatirDurumu{R"({"tur":"goster"})", std::nullopt, "bilinmeyen tür"},
        SatirDurumu{R"({"tur":"cagri","id":-1,"cagri":["durum"]})", std::nullopt,
                    "çağrının kimliği geçersiz"},
        SatirDurumu{R"({"tur":"cagri","id":1.5,"cagri":["durum"]})", std::nullopt,
                    "çağrının kimliği geçersiz"},
        SatirDurumu{R"({"tur":"cagri","id":"1","cagri":["durum"]})", std::nullopt,
                    "çağrının kimliği geçersiz"},
        SatirDurumu{R"({"tur":"cagri","id":1})", std::nullopt, "çağrı yok"},
        SatirDurumu{R"({"tur":"hazir"})", std::nullopt, "oturumu geçersiz"},
        SatirDurumu{R"({"tur":"hazir","oturum":1,"ekranlar":[[0,600]]})", std::nullopt,
                    "ekran listesi geçersiz"},
        SatirDurumu{R"({"tur":"ekranlar","ekranlar":[[800]]})", std::nullopt,
                    "ekran listesi geçersiz"},
        SatirDurumu{R"({"tur":"ekranlar","ekranlar":{"a":1}})", std::nullopt,
                    "ekran listesi geçersiz"}));

// The table above compares the kind alone; this test checks that the flag's value reaches the
// message.
TEST(EkranProtokolu, SayfaCokmesininKarari) {
  // Both values are tried because a reader that ignored the field and left a fixed default would
  // still pass with one of them.
  for (const bool vazgecildi : {false, true}) {
    const std::string satir = std::string(R"({"tur":"sayfa_coktu","vazgecildi":)") +
                              (vazgecildi ? "true" : "false") + "}";
    auto cozum = ekran_iletisi_coz(Satir{satir, false});
    ASSERT_TRUE(std::holds_alternative<EkranIletisi>(cozum));
    EXPECT_EQ(std::get<EkranIletisi>(cozum).vazgecildi, vazgecildi);
  }
}

TEST(EkranProtokolu, CokUzunVeCokDerinSatir) {
  // The text is empty here, and an empty text without the mark gives "JSON değil" in the table.
  // Getting the length reason instead shows that the mark is looked at before the text is parsed.
  EXPECT_EQ(std::get<std::string>(ekran_iletisi_coz(Satir{{}, true})), "satır çok uzun");
  // The 40 arrays are closed properly, so the line is valid JSON and depth is the one thing wrong
  // with it.
  std::string derin =
      R"({"tur":"cagri","id":1,"cagri":)" + std::string(40, '[') + std::string(40, ']') + "}";
  EXPECT_EQ(std::get<std::string>(ekran_iletisi_coz(Satir{derin, false})), "çok derin");
  // The deepest call a console line may hold, with a value at its bottom, still goes through.
  std::string sinirda = R"({"tur":"cagri","id":1,"cagri":["x",)";
  // The call array is the first level and these objects add DERINLIK_SINIRI - 1 more, so the call
  // reaches exactly DERINLIK_SINIRI. The message object around it is one level on top, which the
  // reader has to allow for; with the bare limit it would refuse a call that the console accepts.
  for (int i = 0; i < DERINLIK_SINIRI - 1; ++i) sinirda += R"({"a":)";
  // Closes from the inside out: the objects, then the call array, then the message.
  sinirda += "1" + std::string(DERINLIK_SINIRI - 1, '}') + "]}";
  EXPECT_TRUE(std::holds_alternative<EkranIletisi>(ekran_iletisi_coz(Satir{sinirda, false})));
}

TEST(EkranProtokolu, YazilanSatirlar) {
  // Compared byte for byte, so the order of members is fixed too: "ok" stays before "mesaj" as
  // inserted, where sorted keys would swap them.
  EXPECT_EQ(cevap_satiri(7, Json{{"ok", true}, {"mesaj", "Kaydedildi."}}),
            "{\"tur\":\"cevap\",\"id\":7,\"cevap\":{\"ok\":true,\"mesaj\":\"Kaydedildi.\"}}\n");
  EXPECT_EQ(komut_satiri("gizle"), "{\"tur\":\"gizle\"}\n");
  EkranAyarlari p;
  p.sayfa = "/k/arayuz/index.html";
  p.genislik = 900;
  DonguAyarlari d;
  d.depo = "/v/webview";
  d.hata_ayiklama = true;
  // Called without a start status, which the tests of the window's reader cover further down.
  const auto satir = ac_satiri(4, p, d, "/k/arayuz/kopru.js");
  ASSERT_EQ(satir.back(), '\n');
  // The first newline found is also the last character, so there is exactly one. A second one
  // inside the text would make the reader see two broken lines.
  EXPECT_EQ(satir.find('\n'), satir.size() - 1) << "one line";
  // The trailing newline is whitespace to the JSON parser, so it needs no trimming here. Fields
  // are looked up by name, so their order in this line is not pinned.
  const Json j = Json::parse(satir);
  EXPECT_EQ(j["tur"], "ac");
  EXPECT_EQ(j["oturum"], 4);
  EXPECT_EQ(j["sayfa"], "/k/arayuz/index.html");
  EXPECT_EQ(j["kopru"], "/k/arayuz/kopru.js");
  EXPECT_EQ(j["genislik"], 900);
  EXPECT_EQ(j["depo"], "/v/webview");
  EXPECT_EQ(j["hata_ayiklama"], true);
}

// An answer too long for the window's line (a huge place list) still reaches the page: as the
// bridge's failure answer, never as a line the window drops unanswered.
TEST(EkranProtokolu, SatiraSigmayanCevapHataOlur) {
  // Each 'x' needs no escaping and takes one byte, so the line grows by exactly one byte for each
  // step of boy.
  auto cevap = [](std::size_t boy) { return Json{{"ok", true}, {"v", std::string(boy, 'x')}}; };
  // The fixed cost of the line. With id 7 and an empty text it is
  // {"tur":"cevap","id":7,"cevap":{"ok":true,"v":""}}, 49 bytes without the newline, so a text of
  // SATIR_SINIRI - 49 fills the line to the limit exactly.
  const std::size_t ek = cevap_satiri(7, cevap(0)).size() - 1;  // all but the text and the "\n"
  struct Vaka {
    std::size_t boy;
    // True when the answer must arrive unchanged, false when the failure answer must take its
    // place.
    bool aynen;
  };
  // The first two cases sit on either side of the limit, one byte apart, so an off-by-one in the
  // writer's check shows up. The third is far beyond it.
  for (const auto& v : {Vaka{SATIR_SINIRI - ek, true}, Vaka{SATIR_SINIRI - ek + 1, false},
                        Vaka{5 * SATIR_SINIRI, false}}) {
    const std::string satir = cevap_satiri(7, cevap(v.boy));
    // The line is read through the same splitter that enforces SATIR_SINIRI, so the test follows
    // the limit if it changes. A new splitter for each case keeps leftovers of one line out of the
    // next.
    SatirBolucu bolucu;
    bolucu.ekle(satir);
    const auto okunan = bolucu.al();
    ASSERT_TRUE(okunan) << v.boy;
    ASSERT_FALSE(okunan->cok_uzun) << v.boy << ": the window would drop this line";
    const Json j = Json::parse(okunan->metin);
    // The id must survive even when the answer is replaced, because it is what ties the answer to
    // call 7.
    EXPECT_EQ(j["id"], 7);
    if (v.aynen) {
      EXPECT_EQ(j["cevap"], cevap(v.boy));
    } else {
      EXPECT_EQ(j["cevap"], (Json{{"ok", false}, {"mesaj", BEKLENMEYEN_HATA}})) << v.boy;
    }
  }
}

}  // namespace
}  // namespace telvaru

namespace telvaru {
namespace {

// The window process's reading of the program's lines: the line ac_satiri writes reads back
// whole; a field of the wrong type refuses the line, sizes are clamped, and no line however deep
// or malformed does more than give a reason.
TEST(ProgramIletisi, AcSatiriGeriOkunur) {
  EkranAyarlari p;
  p.sayfa = "/k/arayuz/index.html";
  p.genislik = 900;
  p.yukseklik = 700;
  p.metin_secimi = false;
  DonguAyarlari d;
  d.depo = "/v/webview";
  d.hata_ayiklama = true;
  // Holds a nested array and non-ASCII text, so the round trip covers more than flat ASCII fields.
  const Json durum{{"saat", "11:35"}, {"vakitler", Json::array({Json{{"ad", "Öğle"}}})}};
  std::string satir = ac_satiri(4, p, d, "/k/arayuz/kopru.js", durum);
  // A Satir's text carries no line ending, as the splitter removes it, so the newline is dropped
  // by hand before reading.
  satir.pop_back();
  const auto cozum = program_iletisi_coz(Satir{satir, false});
  ASSERT_TRUE(std::holds_alternative<ProgramIletisi>(cozum)) << std::get<std::string>(cozum);
  const auto& a = std::get<ProgramIletisi>(cozum).ac;
  EXPECT_EQ(std::get<ProgramIletisi>(cozum).tur, ProgramIletisi::Tur::AC);
  EXPECT_EQ(a.oturum, 4);
  EXPECT_EQ(a.sayfa, "/k/arayuz/index.html");
  EXPECT_EQ(a.kopru, "/k/arayuz/kopru.js");
  EXPECT_EQ(a.genislik, 900);
  EXPECT_EQ(a.yukseklik, 700);
  EXPECT_FALSE(a.metin_secimi);
  EXPECT_EQ(a.depo, "/v/webview");
  EXPECT_TRUE(a.hata_ayiklama);
  EXPECT_EQ(a.durum, durum);
}

// The start status rides in the "ac" line while the line fits the window's reading; a record too
// large for it is left out (the page then waits for its first answer) rather than losing the line.
TEST(ProgramIletisi, IlkDurumSatiraSigarsaGider) {
  const EkranAyarlari p;
  const DonguAyarlari d;
  auto durum = [](std::size_t boy) {
    return Json{{"saat", "11:35"}, {"v", std::string(boy, 'x')}};
  };
  // The fixed cost again, now of the whole opening line. The session, settings and "k.js" must be
  // the same as in the loop below, since any difference in them would shift the length and move
  // the boundary cases off the limit.
  const std::size_t ek = ac_satiri(1, p, d, "k.js", durum(0)).size() - 1;
  struct Vaka {
    Json durum;
    bool gider;
  };
  // The first two records end exactly at the limit and one byte past it. The last three are small
  // enough to fit but are not objects, so they are left out for their kind and not their size.
  const Vaka vakalar[] = {{durum(SATIR_SINIRI - ek), true}, {durum(SATIR_SINIRI - ek + 1), false},
                          {durum(3 * SATIR_SINIRI), false}, {nullptr, false},
                          {Json::array({1}), false},        {"durum", false}};
  for (const auto& v : vakalar) {
    const std::string yazilan = ac_satiri(1, p, d, "k.js", v.durum);
    SatirBolucu bolucu;
    bolucu.ekle(yazilan);
    const auto satir = bolucu.al();
    // The pointer check comes first in the condition, so cok_uzun is read only when a line came
    // out. Cases that drop the status must still give a line within the limit.
    ASSERT_TRUE(satir && !satir->cok_uzun) << yazilan.size();
    const auto cozum = program_iletisi_coz(*satir);
    ASSERT_TRUE(std::holds_alternative<ProgramIletisi>(cozum)) << std::get<std::string>(cozum);
    const auto& a = std::get<ProgramIletisi>(cozum).ac;
    // Shows that the rest of the opening line is intact when the status has been left out.
    EXPECT_EQ(a.oturum, 1);
    // A status that was left out reads back as null, the same as one that was not given.
    EXPECT_EQ(a.durum, v.gider ? v.durum : Json(nullptr)) << yazilan.size();
  }
}

// The script that hands the start status to the page: a frozen, read-only property holding the
// record exactly; nothing for anything but a record.
TEST(ProgramIletisi, IlkDurumBetigi) {
  EXPECT_EQ(ilk_durum_betigi(Json{{"saat", "11:35"}, {"konum", "Kars \"x\" </script>"}}),
            "Object.defineProperty(window, \"__telvaru_ilk_durum\", {value: Object.freeze("
            "{\"saat\":\"11:35\",\"konum\":\"Kars \\\"x\\\" </script>\"}), writable: false, "
            "configurable: false});");
  // Null, an array, a text and a number each give an empty script, so no property is defined for
  // them.
  for (const Json& j : {Json(nullptr), Json::array(), Json("x"), Json(5)}) {
    EXPECT_EQ(ilk_durum_betigi(j), "") << j.dump();
  }
}

TEST(ProgramIletisi, BozukSatirlarTablosu) {
  using T = ProgramIletisi::Tur;
  // Hides the struct of the same name at the top, whose kind belongs to the other reader's message
  // type.
  struct SatirDurumu {
    std::string satir;
    std::optional<T> tur;  // accepted as this kind, or refused with `neden`
    std::string neden;
  };
  // Balanced and valid JSON, 400000 levels deep. Reading it by plain recursion could exhaust the
  // stack, so the depth has to be refused before nested values are built.
  const std::string derin_cevap = R"({"tur":"cevap","id":1,"cevap":)" + std::string(400000, '[') +
                                  std::string(400000, ']') + "}";
  // A bare "ac" is accepted, so its fields are optional, but one that is present must have the
  // right type, and the reason names it. Null is refused for a size yet accepted for "durum",
  // where it means no status. True is not taken as a number. The run of 300000 open braces is not
  // valid JSON either, but it is refused for depth, since the limit is passed long before the text
  // ends. Unlike the other reader, this one repeats the unknown kind in its reason.
  const SatirDurumu durumlar[] = {
      {R"({"tur":"ac"})", T::AC, ""},
      {R"({"tur":"goster"})", T::GOSTER, ""},
      {R"({"tur":"kapat"})", T::KAPAT, ""},
      {R"({"tur":"cevap","id":3,"cevap":{"ok":true}})", T::CEVAP, ""},
      {R"({"tur":"ac","genislik":"genis"})", std::nullopt, "açılış alanı geçersiz: genislik"},
      {R"({"tur":"ac","oturum":"1"})", std::nullopt, "açılış alanı geçersiz: oturum"},
      {R"({"tur":"ac","oturum":-1})", std::nullopt, "açılış alanı geçersiz: oturum"},
      {R"({"tur":"ac","sayfa":5})", std::nullopt, "açılış alanı geçersiz: sayfa"},
      {R"({"tur":"ac","gizli_mod":"evet"})", std::nullopt, "açılış alanı geçersiz: gizli_mod"},
      {R"({"tur":"ac","en_az_yukseklik":null})", std::nullopt,
       "açılış alanı geçersiz: en_az_yukseklik"},
      {R"({"tur":"cevap","id":"3","cevap":{}})", std::nullopt, "cevabın kimliği geçersiz"},
      {R"({"tur":"cevap","id":-3,"cevap":{}})", std::nullopt, "cevabın kimliği geçersiz"},
      {R"({"tur":"cevap","id":1.5,"cevap":{}})", std::nullopt, "cevabın kimliği geçersiz"},
      {R"({"tur":"ac","genislik":true})", std::nullopt, "açılış alanı geçersiz: genislik"},
      {R"({"tur":"ac","baslik":["x"]})", std::nullopt, "açılış alanı geçersiz: baslik"},
      {R"({"tur":"ac","metin_secimi":1})", std::nullopt, "açılış alanı geçersiz: metin_secimi"},
      {R"({"tur":"ac","kopru":{}})", std::nullopt, "açılış alanı geçersiz: kopru"},
      {R"({"tur":"ac","durum":null})", T::AC, ""},
      {R"({"tur":"ac","durum":{"saat":"11:35"}})", T::AC, ""},
      {R"({"tur":"ac","durum":"11:35"})", std::nullopt, "açılış alanı geçersiz: durum"},
      {R"({"tur":"ac","durum":[{"saat":"11:35"}]})", std::nullopt, "açılış alanı geçersiz: durum"},
      {R"({"tur":"ac","durum":0})", std::nullopt, "açılış alanı geçersiz: durum"},
      {R"({"tur":"cevap","id":3})", std::nullopt, "cevap yok"},
      {derin_cevap, std::nullopt, "çok derin"},
      {std::string(300000, '{'), std::nullopt, "çok derin"},
      {R"({"tur":5})", std::nullopt, "türü yok"},
      {R"(["ac"])", std::nullopt, "nesne değil"},
      {R"({"tur":"ac",)", std::nullopt, "JSON değil"},
      {R"({"tur":"uc"})", std::nullopt, "bilinmeyen tür: uc"},
  };
  for (const auto& d : durumlar) {
    const auto cozum = program_iletisi_coz(Satir{d.satir, false});
    // Failure messages show the first 60 characters, because one row is over 800000 characters
    // long.
    const std::string ad = d.satir.substr(0, 60);
    if (d.tur) {
      ASSERT_TRUE(std::holds_alternative<ProgramIletisi>(cozum)) << ad;
      EXPECT_EQ(std::get<ProgramIletisi>(cozum).tur, *d.tur) << ad;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(cozum)) << ad;
      EXPECT_EQ(std::get<std::string>(cozum), d.neden) << ad;
    }
  }
  // The mark wins here too: the reason is the length, not the empty text.
  EXPECT_EQ(std::get<std::string>(program_iletisi_coz(Satir{{}, true})), "satır çok uzun");
}

TEST(ProgramIletisi, BoyutlarSinirlanir) {
  struct SatirDurumu {
    // Kept as raw JSON text, because an int could not hold values such as 1.44e46 and the reader
    // must see them as they are written.
    const char* deger;
    int beklenen;
  };
  // Sizes end up between 1 and EKRAN_BOYUT_SINIRI, and fractions are cut, so 640.7 gives 640. The
  // range must be checked before converting to int: casting 1.44e46 is undefined in C++, and
  // 18446744073709551615, the largest unsigned 64-bit value, would turn into -1 if it passed
  // through a signed type.
  const SatirDurumu durumlar[] = {{"1.44e46", EKRAN_BOYUT_SINIRI},
                                  {"-1.44e46", 1},
                                  {"0", 1},
                                  {"-5", 1},
                                  {"18446744073709551615", EKRAN_BOYUT_SINIRI},
                                  {"16385", EKRAN_BOYUT_SINIRI},
                                  {"640.7", 640},
                                  {"800", 800}};
  for (const auto& d : durumlar) {
    // The same value goes into the width and the least height, so an ordinary size and a least
    // size are both checked for clamping.
    const std::string satir = std::string(R"({"tur":"ac","genislik":)") + d.deger +
                              R"(,"en_az_yukseklik":)" + d.deger + "}";
    const auto cozum = program_iletisi_coz(Satir{satir, false});
    ASSERT_TRUE(std::holds_alternative<ProgramIletisi>(cozum)) << d.deger;
    EXPECT_EQ(std::get<ProgramIletisi>(cozum).ac.genislik, d.beklenen) << d.deger;
    EXPECT_EQ(std::get<ProgramIletisi>(cozum).ac.en_az_yukseklik, d.beklenen) << d.deger;
  }
}

}  // namespace
}  // namespace telvaru

namespace telvaru {
namespace {

// The window process's own lines, written by the protocol's writer, read back whole by the
// program's reader: the two sides cannot drift apart.
TEST(EkranSatirlari, ProgramGeriOkur) {
  // Two monitors with four different numbers, so swapped sides or a changed order cannot go
  // unnoticed.
  const std::vector<Monitor> ekranlar{{1920, 1080}, {1280, 1024}};
  // Uses EXPECT and a default message in place of ASSERT, because ASSERT returns without a value
  // and so cannot be used in a lambda that returns one.
  const auto oku = [](const std::string& satir) {
    EXPECT_EQ(satir.find('\n'), satir.size() - 1) << satir;
    auto cozum = ekran_iletisi_coz(Satir{satir.substr(0, satir.size() - 1), false});
    EXPECT_TRUE(std::holds_alternative<EkranIletisi>(cozum)) << satir;
    // Avoids the exception std::get would throw on a refused line; the failure is already recorded
    // above.
    return std::holds_alternative<EkranIletisi>(cozum) ? std::get<EkranIletisi>(cozum)
                                                       : EkranIletisi{};
  };
  using T = EkranIletisi::Tur;
  const auto hazir = oku(hazir_satiri(9, ekranlar));
  EXPECT_EQ(hazir.tur, T::HAZIR);
  EXPECT_EQ(hazir.oturum, 9);
  // Stops here if the count is wrong, since the lines below index into the list.
  ASSERT_EQ(hazir.monitorler.size(), 2u);
  EXPECT_EQ(hazir.monitorler[1].genislik, 1280);
  EXPECT_EQ(hazir.monitorler[1].yukseklik, 1024);
  const auto cagri = oku(cagri_satiri(12, Json::array({"ilceler", "539"})));
  EXPECT_EQ(cagri.tur, T::CAGRI);
  EXPECT_EQ(cagri.id, 12);
  // "539" must come back as text and not as a number.
  EXPECT_EQ(cagri.cagri, Json::array({"ilceler", "539"}));
  EXPECT_EQ(oku(kapat_istendi_satiri()).tur, T::KAPAT_ISTENDI);
  const auto coktu = oku(sayfa_coktu_satiri(true));
  EXPECT_EQ(coktu.tur, T::SAYFA_COKTU);
  EXPECT_TRUE(coktu.vazgecildi);
  const auto liste = oku(monitorler_satiri(ekranlar));
  EXPECT_EQ(liste.tur, T::MONITORLER);
  ASSERT_EQ(liste.monitorler.size(), 2u);
  EXPECT_EQ(liste.monitorler[0].genislik, 1920);
  // An empty list is written and accepted as a list with no entries. A refused line would also
  // show zero monitors through the default message, but the check inside oku would have failed by
  // then.
  EXPECT_EQ(oku(monitorler_satiri({})).monitorler.size(), 0u);
}

// The window's size within the screens: no side past the largest screen's, the least size never
// above the size, and the size as asked when no screen is known.
TEST(EkranSatirlari, BoyutEkranlaraSigar) {
  struct SatirDurumu {
    // The size asked for, then the least size asked for; the beklenen fields below hold the same
    // four values after fitting.
    int genislik, yukseklik, en_az_genislik, en_az_yukseklik;
    std::vector<Monitor> monitorler;
    int beklenen_g, beklenen_y, beklenen_en_az_g, beklenen_en_az_y;
  };
  // In the third row the width is held to 2560, the larger screen's, while the height of 760
  // already fits. In the fourth the only screen is 320 by 480, so the size becomes 320 by 480 and
  // the least size comes down from 360 by 560 to match. With no monitors, 5000 stays 5000.
  const SatirDurumu durumlar[] = {
      {1080, 760, 360, 560, {{1920, 1080}}, 1080, 760, 360, 560},
      {EKRAN_BOYUT_SINIRI, EKRAN_BOYUT_SINIRI, 360, 560, {{1280, 900}}, 1280, 900, 360, 560},
      {EKRAN_BOYUT_SINIRI, 760, 360, 560, {{800, 600}, {2560, 1440}}, 2560, 760, 360, 560},
      {1080, 760, 360, 560, {{320, 480}}, 320, 480, 320, 480},
      {5000, 5000, 5000, 5000, {}, 5000, 5000, 5000, 5000},
  };
  for (const auto& d : durumlar) {
    AcIletisi a;
    a.genislik = d.genislik;
    a.yukseklik = d.yukseklik;
    a.en_az_genislik = d.en_az_genislik;
    a.en_az_yukseklik = d.en_az_yukseklik;
    // Changes the message in place, so the four fields are compared after the call.
    boyutu_sigdir(a, d.monitorler);
    EXPECT_EQ(a.genislik, d.beklenen_g) << d.genislik;
    EXPECT_EQ(a.yukseklik, d.beklenen_y) << d.yukseklik;
    EXPECT_EQ(a.en_az_genislik, d.beklenen_en_az_g) << d.genislik;
    EXPECT_EQ(a.en_az_yukseklik, d.beklenen_en_az_y) << d.yukseklik;
  }
}

}  // namespace
}  // namespace telvaru
