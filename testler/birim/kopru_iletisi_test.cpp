// The page's bridge message as every shell reads it: the calls handed to the program, the
// refusals answered with the console's refusal when the message names its id, the ones that
// cannot be answered, hostile sizes and depths, the answers written back to the page, and a call
// answered exactly as the console answers it.
#include "telvaru/kopru/kopru_iletisi.hpp"

#include "telvaru/kopru/konsol.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

std::string derin_ileti(int n, std::string_view bas = R"({"id":4,"cagri":["durum",)") {
  // A message whose object, call array and n-2 nested arrays make it n levels deep.
  std::string s(bas);
  s += std::string(static_cast<std::size_t>(n - 2), '[');
  s += std::string(static_cast<std::size_t>(n - 2), ']');
  s += "]}";
  return s;
}

Json ret(std::string_view mesaj) { return Json{{"ok", false}, {"mesaj", mesaj}}; }

TEST(KopruIletisi, CagrilarProgramaGider) {
  const auto tam = kopru_iletisi_oku(R"({"id":7,"cagri":["ilceler",34]})");
  ASSERT_TRUE(std::holds_alternative<KopruIstegi>(tam));
  const auto& i = std::get<KopruIstegi>(tam);
  EXPECT_EQ(i.id, 7);
  EXPECT_EQ(i.islem, "ilceler");
  EXPECT_EQ(i.cagri, Json::parse(R"(["ilceler",34])"));
  // A call that names no operation still goes on: the console's reading refuses it with its id.
  for (const char* metin : {R"({"id":1,"cagri":[5]})", R"({"id":1,"cagri":"durum"})",
                            R"({"id":1,"cagri":null})", R"({"cagri":[],"id":1})"}) {
    const auto o = kopru_iletisi_oku(metin);
    ASSERT_TRUE(std::holds_alternative<KopruIstegi>(o)) << metin;
    EXPECT_EQ(std::get<KopruIstegi>(o).islem, "") << metin;
  }
  // The deepest message taken, exactly at the limit.
  EXPECT_TRUE(
      std::holds_alternative<KopruIstegi>(kopru_iletisi_oku(derin_ileti(KOPRU_DERINLIK_SINIRI))));
}

TEST(KopruIletisi, RetlerTablosu) {
  struct Durum {
    std::string metin;
    std::optional<long long> id;  // answered with `cevap` when set
    Json cevap;
  };
  const Durum durumlar[] = {
      // No call: answered with the console's refusal of a line that is no call array.
      {R"({"id":8})", 8, ret(KONSOL_DIZI_DEGIL)},
      // Too deep, refused before parsing: the page's spelling gives the id back.
      {derin_ileti(KOPRU_DERINLIK_SINIRI + 1), 4, ret(KONSOL_COK_DERIN)},
      {derin_ileti(10000), 4, ret(KONSOL_COK_DERIN)},
      {derin_ileti(300000), 4, ret(KONSOL_COK_DERIN)},
      {std::string(300000, '['), std::nullopt, Json()},
      {derin_ileti(10000, R"({"cagri":["durum",)"), std::nullopt, Json()},
      // Too long: likewise.
      {R"({"id":9,"cagri":[")" + std::string(KOPRU_ILETISI_SINIRI, 'a') + R"("]})", 9,
       ret(KONSOL_COK_UZUN)},
      {std::string(KOPRU_ILETISI_SINIRI + 1, ' '), std::nullopt, Json()},
      // No id that can be answered.
      {R"({"cagri":["durum"]})", std::nullopt, Json()},
      {R"({"id":"7","cagri":["durum"]})", std::nullopt, Json()},
      {R"({"id":1.5,"cagri":[]})", std::nullopt, Json()},
      {R"({"id":-3,"cagri":[]})", std::nullopt, Json()},
      {R"({"id":18446744073709551615,"cagri":[]})", std::nullopt, Json()},
      {R"({"id":null,"cagri":[]})", std::nullopt, Json()},
      {R"([7,["durum"]])", std::nullopt, Json()},
      {R"({"id":3,)", std::nullopt, Json()},
      {"bozuk", std::nullopt, Json()},
      {"", std::nullopt, Json()},
      {std::string(R"({"id":1,"cagri":["a)") + '\0' + R"(b"]})", std::nullopt, Json()},
  };
  for (const auto& d : durumlar) {
    const auto o = kopru_iletisi_oku(d.metin);
    const std::string ad = d.metin.substr(0, 60);
    ASSERT_TRUE(std::holds_alternative<KopruReddi>(o)) << ad;
    const auto& r = std::get<KopruReddi>(o);
    EXPECT_EQ(r.id, d.id) << ad;
    EXPECT_EQ(r.cevap, d.cevap) << ad;
    EXPECT_FALSE(r.neden.empty()) << ad;
  }
}

TEST(KopruIletisi, CagrisizIletininCevabiKonsolunRetiyle) {
  // The answer a message without a call gets is what the console answers for no call array.
  const auto o = kopru_iletisi_oku(R"({"id":8})");
  ASSERT_TRUE(std::holds_alternative<KopruReddi>(o));
  const Json konsol = konsol_cevabi(Satir{"null", false}, nullptr, "");
  EXPECT_EQ(std::get<KopruReddi>(o).cevap, konsol);
}

TEST(KopruIletisi, CevapBetigiSayfaninCevabiniTasir) {
  // Quotes, a line separator and a closing tag stay inside the JSON literal.
  const Json cevap = {{"ok", true}, {"mesaj", "\"Tamam\"\u2028</script>"}};
  const std::string betik = cevap_betigi(42, cevap);
  const std::string bas = "window.__telvaru_cevap && window.__telvaru_cevap(42, ";
  ASSERT_EQ(betik.rfind(bas, 0), 0u) << betik;
  ASSERT_GE(betik.size(), bas.size() + 2);
  EXPECT_EQ(betik.substr(betik.size() - 2), ");");
  EXPECT_EQ(Json::parse(betik.substr(bas.size(), betik.size() - bas.size() - 2)), cevap);
  EXPECT_EQ(betik.find('\n'), std::string::npos);
}

TEST(KopruIletisi, CevapIletisiSayfaninBekledigiBicimde) {
  const Json cevap = Json::parse(cevap_iletisi(12, Json{{"ok", true}, {"ad", "Gölcük"}}));
  EXPECT_EQ(cevap["id"], 12);
  EXPECT_EQ(cevap["cevap"]["ad"], "Gölcük");
  // A text that is not UTF-8 cannot break the answer.
  const Json bozuk =
      Json::parse(cevap_iletisi(1, Json{{"mesaj", std::string("a\xff")}}), nullptr, false);
  EXPECT_FALSE(bozuk.is_discarded());
  EXPECT_EQ(baglanti_yok_cevabi(), ret("Programla bağlantı kurulamadı."));
}

TEST(KopruIletisi, CagriKonsolGibiCevaplanir) {
  KonsolCagrisi kopru = [](std::string_view islem, const Json& argumanlar) -> std::optional<Json> {
    if (islem == "ilceler") return Json{{"ok", true}, {"il", argumanlar.at(0)}};
    return std::nullopt;
  };
  EXPECT_EQ(cagri_cevabi(Json::array({"ilceler", "539"}), kopru),
            (Json{{"ok", true}, {"il", "539"}}));
  const auto bilinmeyen = cagri_cevabi(Json::array({"uc"}), kopru);
  EXPECT_EQ(bilinmeyen["ok"], false);
  EXPECT_TRUE(bilinmeyen["mesaj"].get<std::string>().starts_with("Bilinmeyen işlem."));
  EXPECT_EQ(cagri_cevabi(Json("durum"), kopru)["mesaj"], KONSOL_DIZI_DEGIL);
  EXPECT_EQ(cagri_cevabi(Json::array(), kopru)["mesaj"], KONSOL_DIZI_DEGIL);
}

}  // namespace
}  // namespace telvaru
