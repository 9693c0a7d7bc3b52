// MacArka over a recording stand-in runner: which scripts are sent to which application, what the
// answers mean, the consent notice, the master volume scripts and the one-process fade.
#include "telvaru/medya/mac.hpp"

#include "destek/sahte_osa.hpp"

#include <gtest/gtest.h>

namespace telvaru::medya {
namespace {

using test::OsaKurali;
using test::SahteOsa;

// Nearly all tests follow one path: rules and a list of running applications go into SahteOsa, a
// call on MacArka turns into AppleScript text, and the recorded scripts, time limits and process
// checks are compared with what was expected. A rule holds an application, a piece of script, the
// answer and, optionally, a flag that makes the answer an error. The state that carries over
// between calls is the set of refused applications, which feeds the consent notice, and the
// FadeKesici. The MacFade tests replace SahteOsa with a runner of their own, because there the
// error has to arrive together with the cut.
const std::string MAC_DURUMU = "player state";
const std::string IZIN_YOK =
    "execution error: Not authorized to send Apple events to Spotify. (-1743)";

std::vector<std::string> anahtarlar(const std::vector<Oynatici>& liste) {
  std::vector<std::string> sonuc;
  for (const auto& o : liste) sonuc.push_back(o.anahtar);
  return sonuc;
}

// The names go in twice, once as the subject and once as the switch to turn on, so the same
// builder serves one refused application and the joined form "Spotify ve Müzik".
std::string izin_metni(const std::string& adlar) {
  return "Telvaru'nun " + adlar +
         " uygulamasını kontrol etmesine izin verilmedi; ezan vaktinde bilgisayarın sesi "
         "kısılacak. "
         "İzin vermek için Sistem Ayarları \u203A Gizlilik ve Güvenlik \u203A Otomasyon bölümünde "
         "Telvaru altındaki " +
         adlar + " seçeneğini açın.";
}

class MacArkaTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and arka is made by calling osa, so osa has to
  // stay first. It is also destroyed last.
  SahteOsa osa;
  std::unique_ptr<MacArka> arka = osa.arka();
};

TEST(MacBetik, KorumaliBetikUygulamayiYalnizcaCalisiyorsaAdresler) {
  // The last argument is what the script returns when the application is closed: the tell sits
  // inside the "is running" test, so a closed application skips it and falls through to the final
  // return. The second case leaves the argument out and gets an empty text.
  EXPECT_EQ(korumali_betik("Spotify", "return (player state as text)", "kapali"),
            "if application \"Spotify\" is running then\n"
            "  tell application \"Spotify\" to return (player state as text)\n"
            "end if\n"
            "return \"kapali\"");
  EXPECT_EQ(korumali_betik("Music", "pause"),
            "if application \"Music\" is running then\n"
            "  tell application \"Music\" to pause\n"
            "end if\n"
            "return \"\"");
}

TEST(MacBetik, MetinlerLiteraldenKacamaz) {
  EXPECT_EQ(applescript_metni(R"(a"b\c)"), R"("a\"b\\c")");
  // The input holds real control characters while the expected side is a raw string, so each must
  // come out as a backslash and a letter. A real line break would end the statement inside a
  // script.
  EXPECT_EQ(applescript_metni("x\ny\tz\r"), R"("x\ny\tz\r")");
  // A name that tries to close the literal and add a command stays one literal.
  std::string betik = korumali_betik("Spotify\" to quit\ndo shell script \"rm", "pause");
  // Searched with a real line break: finding it would mean that the name had started a script line
  // of its own.
  EXPECT_EQ(betik.find("\ndo shell"), std::string::npos);
  EXPECT_NE(betik.find(R"("Spotify\" to quit\ndo shell script \"rm")"), std::string::npos);
}

TEST_F(MacArkaTest, SpotifyKapaliMuzikCalarken) {
  osa.calisan = {"Music"};
  osa.kurallar = {{"Music", MAC_DURUMU, "playing"}};

  auto calan = arka->calanlar(false);
  ASSERT_EQ(calan.size(), 1u);
  EXPECT_EQ(calan[0].anahtar, "Music");
  EXPECT_EQ(calan[0].ad, "Müzik");
  EXPECT_EQ(calan[0].tutamac, nullptr);
  EXPECT_TRUE(arka->duraklat(calan[0]));
  EXPECT_EQ(arka->caliyor_mu(false), std::optional<bool>(true));

  EXPECT_FALSE(osa.hitap_eden_var("Spotify"));
  // Index 0 is the state query from calanlar, index 1 the pause and index 2 the query from
  // caliyor_mu, so this looks at the pause alone. The time limits are recorded under the same
  // indexes.
  EXPECT_EQ(osa.betikler[1], korumali_betik("Music", "pause"));
  EXPECT_EQ(osa.zamanlar[1], ZAMAN_ASIMI);
}

TEST_F(MacArkaTest, HicbiriCalismiyorsaBetikGonderilmez) {
  EXPECT_TRUE(arka->calanlar(false).empty());
  EXPECT_EQ(arka->caliyor_mu(false), std::optional<bool>(false));
  EXPECT_FALSE(arka->herhangi_oynat(false));
  EXPECT_FALSE(arka->duraklat({"Spotify", "Spotify", nullptr}));
  EXPECT_FALSE(arka->oynat({"Music", "Müzik", nullptr}));
  EXPECT_TRUE(osa.betikler.empty());
  // Eight checks for five calls: calanlar, caliyor_mu and herhangi_oynat each ask about both
  // applications in table order, then duraklat asks about Spotify and oynat about Music. The check
  // comes before the script, which is why no script was sent.
  EXPECT_EQ(osa.denetlenen, (std::vector<std::string>{"Spotify", "Music", "Spotify", "Music",
                                                      "Spotify", "Music", "Spotify", "Music"}));
}

TEST_F(MacArkaTest, YalnizSpotifyMuzigeHicDokunmaz) {
  osa.calisan = {"Spotify", "Music"};
  osa.kurallar = {{"Spotify", MAC_DURUMU, "paused"}, {"Music", MAC_DURUMU, "playing"}};

  EXPECT_TRUE(arka->calanlar(true).empty());
  // Music is playing at this point, yet the answer is a definite false rather than unknown: with
  // the argument true, only Spotify counts.
  EXPECT_EQ(arka->caliyor_mu(true), std::optional<bool>(false));
  EXPECT_TRUE(arka->herhangi_oynat(true));
  EXPECT_EQ(osa.betikler.back(), korumali_betik("Spotify", "play"));
  EXPECT_FALSE(osa.hitap_eden_var("Music"));
  // Music must not even be looked up in the process list, which is stricter than not being sent a
  // script.
  for (const auto& d : osa.denetlenen) EXPECT_EQ(d, "Spotify");

  // With Spotify closed the restricted call gives up. It does not fall back on Music as the
  // unrestricted one does.
  osa.calisan = {"Music"};
  EXPECT_FALSE(arka->herhangi_oynat(true));
  EXPECT_FALSE(osa.hitap_eden_var("Music"));
}

TEST_F(MacArkaTest, HerhangiOynatSiraylaDenerVeKapaliyiAcmaz) {
  // Spotify first; when it cannot be started, Music is tried.
  osa.calisan = {"Spotify", "Music"};
  // This error is neither a consent refusal nor a sign of quitting. herhangi_oynat swallows it and
  // goes on to the next application, where duraklat would pass a refusal on.
  osa.kurallar = {{"Spotify", "play", "execution error: bir hata (-1708)", true}};
  EXPECT_TRUE(arka->herhangi_oynat(false));
  EXPECT_EQ(osa.betikler, (std::vector<std::string>{korumali_betik("Spotify", "play"),
                                                    korumali_betik("Music", "play")}));

  // Only Music runs: Spotify is never addressed.
  osa.temizle();
  osa.kurallar.clear();
  osa.calisan = {"Music"};
  EXPECT_TRUE(arka->herhangi_oynat(false));
  EXPECT_EQ(osa.betikler, (std::vector<std::string>{korumali_betik("Music", "play")}));
}

TEST_F(MacArkaTest, IzinReddiKaydedilirBildirilirVeIzinleKalkar) {
  osa.calisan = {"Spotify"};
  osa.kurallar = {{"Spotify", "", IZIN_YOK, true}};

  EXPECT_EQ(arka->izin_sorunu(), std::nullopt);
  // The only running application could not be asked, so an empty list would wrongly say that
  // nothing plays. calanlar throws, and caliyor_mu below reports the same state as nullopt.
  EXPECT_THROW(arka->calanlar(false), MedyaYok);
  EXPECT_EQ(arka->izin_yok(), (std::set<std::string>{"Spotify"}));
  EXPECT_EQ(arka->izin_sorunu(), izin_metni("Spotify"));
  EXPECT_EQ(arka->caliyor_mu(false), std::nullopt);
  // The consent error reaches the caller of a pause, with the tool's text.
  try {
    arka->duraklat({"Spotify", "Spotify", nullptr});
    ADD_FAILURE() << "OsaHatasi bekleniyordu";
  } catch (const OsaHatasi& h) {
    EXPECT_EQ(std::string(h.what()), IZIN_YOK);
  }

  // The user allows it: the first successful command clears the notice.
  osa.kurallar = {{"Spotify", MAC_DURUMU, "paused"}};
  // The answer "paused" is enough to clear the refusal: what counts is that the command succeeded,
  // not that something plays.
  EXPECT_TRUE(arka->calanlar(false).empty());
  EXPECT_TRUE(arka->izin_yok().empty());
  EXPECT_EQ(arka->izin_sorunu(), std::nullopt);
}

TEST_F(MacArkaTest, IkisiDeReddedilinceSiraTablodakidir) {
  for (bool muzik_once : {true, false}) {
    SCOPED_TRACE(muzik_once ? "Müzik önce" : "Spotify önce");
    // A fresh runner and backend for each order, because refusals are remembered and the second
    // round would otherwise start with both names in the notice.
    SahteOsa o;
    o.calisan = {"Spotify", "Music"};
    // The bare number in parentheses is enough to be taken as a refusal, without the sentence that
    // comes with it in IZIN_YOK.
    o.kurallar = {{"", "", "(-1743)", true}};
    auto a = o.arka();
    const Oynatici spotify{"Spotify", "Spotify", nullptr};
    const Oynatici muzik{"Music", "Müzik", nullptr};
    EXPECT_THROW(a->duraklat(muzik_once ? muzik : spotify), OsaHatasi);
    EXPECT_EQ(a->izin_sorunu(), izin_metni(muzik_once ? "Müzik" : "Spotify"));
    EXPECT_THROW(a->duraklat(muzik_once ? spotify : muzik), OsaHatasi);
    // Both rounds expect the same text, so the names follow the table and not the order in which
    // the refusals came.
    EXPECT_EQ(a->izin_sorunu(), izin_metni("Spotify ve Müzik"));
  }
}

// The application quits between the process check and the script: procNotFound or
// connectionInvalid reads as "not running", and the command's default answers.
class UygulamaKapandi : public MacArkaTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UygulamaKapandi, KapaliSayilir) {
  osa.calisan = {"Spotify", "Music"};
  const std::string hata =
      std::string("execution error: Spotify got an error (") + GetParam() + ")";
  // Music answers "paused" so that the result depends on how Spotify's error is read: were it an
  // ordinary failure, calanlar would throw here as it does for -1712.
  osa.kurallar = {{"Spotify", "", hata, true}, {"Music", MAC_DURUMU, "paused"}};

  EXPECT_TRUE(arka->calanlar(false).empty());
  EXPECT_EQ(arka->caliyor_mu(false), std::optional<bool>(false));
  // True, although a player that already fails the process check gives false. Here the check
  // passed and the script was sent, so the pause counts as done.
  EXPECT_TRUE(arka->duraklat({"Spotify", "Spotify", nullptr}));
  EXPECT_TRUE(arka->oynat({"Spotify", "Spotify", nullptr}));
  EXPECT_EQ(arka->izin_sorunu(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Kodlar, UygulamaKapandi, ::testing::Values("-600", "-609"));

TEST_F(MacArkaTest, BiriHataVerirkenOtekiCalarsaOBulunur) {
  osa.calisan = {"Spotify", "Music"};
  osa.kurallar = {{"Spotify", "", "execution error: zaman aşımı (-1712)", true},
                  {"Music", MAC_DURUMU, "playing"}};
  // One failing application does not hide another that plays. The error matters only when no
  // playing source is found.
  EXPECT_EQ(anahtarlar(arka->calanlar(false)), std::vector<std::string>{"Music"});
  EXPECT_EQ(arka->caliyor_mu(false), std::optional<bool>(true));

  // Nothing plays besides the failing one: control cannot be told, not "nothing plays".
  osa.kurallar[1].cikti = "paused";
  EXPECT_THROW(arka->calanlar(false), MedyaYok);
  EXPECT_EQ(arka->caliyor_mu(false), std::nullopt);
  // Failures other than a refusal stay out of the consent set, so the user is not sent to the
  // settings for a timeout.
  EXPECT_TRUE(arka->izin_yok().empty());
}

TEST_F(MacArkaTest, IkisiDeCalarsaTabloSirasiyla) {
  // Listed in reverse on purpose: the result must follow the backend's table, not the order of the
  // running applications.
  osa.calisan = {"Music", "Spotify"};
  osa.kurallar = {{"", MAC_DURUMU, "playing"}};
  EXPECT_EQ(anahtarlar(arka->calanlar(false)), (std::vector<std::string>{"Spotify", "Music"}));
  EXPECT_EQ(anahtarlar(arka->calanlar(true)), (std::vector<std::string>{"Spotify"}));
}

// cikti is the script's answer, or the error text when hata is set. An empty seviye means that the
// level is unknown, which differs from 0.0.
struct SesOkuma {
  const char* cikti;
  bool hata;
  std::optional<double> seviye;
};

TEST_F(MacArkaTest, SesSeviyesiOkuma) {
  // Whole numbers are divided by 100, so "52" gives 0.52, and values outside 0 to 100 are clamped:
  // "150" gives 1.0 and "-5" gives 0.0. "52.5" is refused rather than rounded, and a failed script
  // gives no level instead of an exception.
  const SesOkuma durumlar[] = {
      {"52", false, 0.52},          {"0", false, 0.0},         {"100", false, 1.0},
      {"150", false, 1.0},          {"-5", false, 0.0},        {"52.5", false, std::nullopt},
      {"missing value", false, {}}, {"", false, std::nullopt}, {"(-1728)", true, std::nullopt},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.cikti);
    osa.temizle();
    osa.kurallar = {{"", "output volume", d.cikti, d.hata}};
    EXPECT_EQ(arka->ses_al(), d.seviye);
    EXPECT_EQ(osa.betikler,
              std::vector<std::string>{"return (output volume of (get volume settings)) as text"});
  }
}

TEST_F(MacArkaTest, SessizlikOkuma) {
  // sessiz_mi has no way to say unknown, so an unreadable answer and a failed script both count as
  // not muted.
  const std::pair<OsaKurali, bool> durumlar[] = {
      {{"", "output muted", "true"}, true},
      {{"", "output muted", "false"}, false},
      {{"", "output muted", "missing value"}, false},
      {{"", "output muted", "(-1728)", true}, false},
  };
  for (const auto& [kural, beklenen] : durumlar) {
    osa.kurallar = {kural};
    EXPECT_EQ(arka->sessiz_mi(), beklenen) << kural.cikti;
  }
  EXPECT_EQ(osa.betikler.back(), "return (output muted of (get volume settings)) as text");
}

TEST_F(MacArkaTest, SesAyarlamaYuvarlarVeSinirlar) {
  // The level times 100 is rounded with halves going to the even number: 12.5 becomes 12 while
  // 13.5 becomes 14. Rounding halves up would turn the first into 13. Values outside 0 to 1 are
  // clamped.
  const std::pair<double, const char*> durumlar[] = {
      {0.125, "12"}, {0.135, "14"}, {0.52, "52"}, {1.7, "100"}, {-0.3, "0"}, {0.0, "0"},
  };
  for (const auto& [seviye, n] : durumlar) {
    osa.temizle();
    arka->ses_ayarla(seviye);
    EXPECT_EQ(osa.betikler, std::vector<std::string>{std::string("set volume output volume ") + n});
  }
  osa.temizle();
  arka->sessiz_ayarla(true);
  arka->sessiz_ayarla(false);
  EXPECT_EQ(osa.betikler, (std::vector<std::string>{"set volume output muted true",
                                                    "set volume output muted false"}));

  // Setting passes the error on, unlike the two reading calls, which turn it into an answer.
  osa.kurallar = {{"", "set volume", "(-10004)", true}};
  EXPECT_THROW(arka->ses_ayarla(0.5), OsaHatasi);
  EXPECT_THROW(arka->sessiz_ayarla(true), OsaHatasi);
}

struct Kademe {
  double bas, son, sure;
  std::string betik;
  double zaman;
};

TEST_F(MacArkaTest, KademeliTekSurecteTekBetik) {
  // Builds the expected loop from texts, so the number formats are checked too. With 18 steps from
  // 52 to 0, step 9 sets 52 + (0 - 52) * 9 / 18 = 26, and the last step lands on the target.
  auto dongu = [](const char* adim, const char* bas, const char* son, const char* bekleme) {
    return std::string("repeat with i from 1 to ") + adim +
           "\n  set volume output volume (round (" + bas + " + (" + son + " - " + bas + ") * i / " +
           adim + "))\n  delay " + bekleme + "\nend repeat";
  };
  // A fade makes six steps a second: 3 s gives 18 steps of 3 / 18 = 0.167 s, and 0.2 s gives 2
  // steps of 0.100 s. The time limit is the fade's length plus 20 s. When both ends round to the
  // same percentage, as 50.1 and 49.9 do, or the length is not positive, the target is set once
  // under the usual limit.
  const Kademe durumlar[] = {
      {0.52, 0.0, 3, dongu("18", "52", "0", "0.167"), 23},
      {0.0, 0.4, 1, dongu("6", "0", "40", "0.167"), 21},
      {0.3, 0.1, 0.2, dongu("2", "30", "10", "0.100"), 20.2},
      {0.8, 0.2, 2.5, dongu("15", "80", "20", "0.167"), 22.5},
      {0.5, 0.5, 3, "set volume output volume 50", ZAMAN_ASIMI},
      {0.501, 0.499, 3, "set volume output volume 50", ZAMAN_ASIMI},
      {0.6, 0.3, 0, "set volume output volume 30", ZAMAN_ASIMI},
      {0.3, 0.6, -1, "set volume output volume 60", ZAMAN_ASIMI},
  };
  int uyku = 0;
  // The pauses are inside the script, so the sleep function passed in must not be called even
  // once.
  const Uyku say = [&uyku](double) { ++uyku; };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(testing::Message() << d.bas << " -> " << d.son << " / " << d.sure);
    osa.temizle();
    arka->kademeli(d.bas, d.son, d.sure, say);
    EXPECT_EQ(osa.betikler, std::vector<std::string>{d.betik});
    ASSERT_EQ(osa.zamanlar.size(), 1u);
    EXPECT_DOUBLE_EQ(osa.zamanlar[0], d.zaman);
  }
  EXPECT_EQ(uyku, 0);
}

TEST(MacArka, SinifOzellikleri) {
  SahteOsa osa;
  auto arka = osa.arka();
  EXPECT_EQ(arka->ad(), "mac");
  EXPECT_FALSE(arka->kapsamli());
  EXPECT_EQ(arka->uygulama_sustur(false), std::nullopt);
  EXPECT_TRUE(osa.betikler.empty());
}

// The one-process fade and a quitting program's FadeKesici.
struct FadeOsasi {
  FadeKesici* kesici = nullptr;
  bool kesip_durdur = true;  // the fade's process is stopped because the kesici was cut
  std::vector<std::string> betikler;

  // The returned function keeps a pointer to this object, so the object must stay in place and
  // outlive the MacArka that uses it.
  BetikCalistirici calistirici() {
    return [this](const std::string& betik, double) -> std::string {
      betikler.push_back(betik);
      if (betik.starts_with("repeat")) {
        // The cut has to come before the throw: when the error arrives, the FadeKesici is what
        // tells a fade stopped on request from one that failed.
        if (kesip_durdur) kesici->kes();
        throw OsaHatasi("osascript istek üzerine durduruldu");
      }
      return "";
    };
  }
};

TEST(MacFade, KesilenFadeSonSeviyeyiHemenAyarlar) {
  FadeKesici kesici;
  FadeOsasi osa{.kesici = &kesici, .kesip_durdur = true, .betikler = {}};
  MacArka arka(
      osa.calistirici(), [](const std::string&) { return true; }, &kesici);
  arka.kademeli(0.0, 0.6, 30);
  ASSERT_EQ(osa.betikler.size(), 2u);
  EXPECT_TRUE(osa.betikler[0].starts_with("repeat with i from 1 to 180\n")) << osa.betikler[0];
  // The stopped fade may have left the volume anywhere, so a second script sets the target
  // directly.
  EXPECT_EQ(osa.betikler[1], "set volume output volume 60");

  // Once cut, a fade is a single setting from the start.
  osa.betikler.clear();
  // The FadeKesici stays cut, so no loop is started that would only be stopped again.
  arka.kademeli(0.6, 0.0, 30);
  EXPECT_EQ(osa.betikler, std::vector<std::string>{"set volume output volume 0"});
}

TEST(MacFade, KesilmedenBasarisizFadeHatasiniVerir) {
  FadeKesici kesici;
  FadeOsasi osa{.kesici = &kesici, .kesip_durdur = false, .betikler = {}};
  MacArka arka(
      osa.calistirici(), [](const std::string&) { return true; }, &kesici);
  EXPECT_THROW(arka.kademeli(0.0, 0.6, 30), OsaHatasi);
  // Without a cut the error goes to the caller, and no script jumps to the final level.
  EXPECT_EQ(osa.betikler.size(), 1u);
}

}  // namespace
}  // namespace telvaru::medya
