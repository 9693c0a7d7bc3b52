// Tests of the sound controller outside the pause window: start-up recovery from the state file,
// the volume-program step with the closing, the music start and its check, and errors of any
// type that must not escape.
#include "destek/ses_kontrol_duzeni.hpp"

#include <gmock/gmock.h>

namespace telvaru::test {
namespace {

using medya::DURAKLAT;
using medya::KIS;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct KurtarDurumu {
  const char* ad;
  // Pasted unchanged into the file's text, so a JSON string needs its own escaped quotes here, as
  // in "\"0.4\"".
  const char* kayitli;  // JSON text of kayitli_ses
  std::vector<std::string> cagrilar;
  std::vector<std::string> log;
};

class Kurtar : public SesKontrolDuzeni, public ::testing::WithParamInterface<KurtarDurumu> {};

// Builds its own store and controller instead of using the fixture's, because the store has to be
// constructed after the file is written in order to read the row's value.
TEST_P(Kurtar, DurumDosyasindan) {
  const auto& d = GetParam();
  // A hand-edited (or crash-left) state file, read by a fresh store as at start-up.
  klasor.yaz("durum.json", std::string("{\"kayitli_ses\": ") + d.kayitli + "}");
  Depo dosyadan{std::string(DURUM_DOSYASI), VARSAYILAN_DURUM};
  auto sahte = std::make_unique<SahteArka>();
  // The controller takes ownership of the fake on construction; this reference stays usable as
  // long as kontrol lives.
  SahteArka& a = *sahte;
  std::vector<std::string> satirlar;
  // Declared after the store and the line list, both of which it refers to, so it is destroyed
  // before them.
  medya::SesKontrol kontrol(std::move(sahte), dosyadan,
                            [&](const std::string& m) { satirlar.push_back(m); });
  kontrol.kurtar();
  EXPECT_EQ(a.metinler(), d.cagrilar);
  EXPECT_EQ(satirlar, d.log);
  if (d.log.empty()) {
    // Nothing to restore: the value is left as it was.
    EXPECT_EQ(dosyadan.get("kayitli_ses", "yok"), Json::parse(d.kayitli));
  } else {
    // The default "yok" tells a missing key from a null one: after a restore, failed or not, the
    // key is still there and holds null.
    EXPECT_EQ(dosyadan.get("kayitli_ses", "yok"), nullptr);
    EXPECT_EQ(dosyadaki_kayitli_ses(), nullptr);
  }
}

const std::string GERI = "Önceki oturumda kısılan ses geri açıldı.";
const std::string GECERSIZ = "Ses geri açılamadı: kayıtlı ses değeri geçersiz";

// A usable value is a pair of level and mute flag. A null level skips the volume call and restores
// only the flag; 7 is clamped to 1.0; the flag goes by truthiness, so 0 gives false and "evet"
// gives true. A level given as text is refused before any call, so the mute flag is not applied
// either. The last three rows hold empty values (null, [], false), which mean nothing was saved
// and are passed over without a line.
INSTANTIATE_TEST_SUITE_P(
    SesKontrol, Kurtar,
    ::testing::Values(
        KurtarDurumu{"cift", "[0.4, false]", {"ses_ayarla(0.4)", "sessiz_ayarla(false)"}, {GERI}},
        KurtarDurumu{"seviyesiz", "[null, true]", {"sessiz_ayarla(true)"}, {GERI}},
        KurtarDurumu{
            "dogruluk_degeri", "[1, 0]", {"ses_ayarla(1.0)", "sessiz_ayarla(false)"}, {GERI}},
        KurtarDurumu{
            "sinir_disi", "[7, \"evet\"]", {"ses_ayarla(1.0)", "sessiz_ayarla(true)"}, {GERI}},
        KurtarDurumu{"eksik", "[0.4]", {}, {GECERSIZ}},
        KurtarDurumu{"nesne", "{\"seviye\": 0.4}", {}, {GECERSIZ}},
        KurtarDurumu{"metin", "\"0.4\"", {}, {GECERSIZ}},
        KurtarDurumu{"metin_seviye",
                     "[\"0.4\", false]",
                     {},
                     {"Ses geri açılamadı: kayıtlı ses düzeyi geçersiz"}},
        KurtarDurumu{"bos_deger", "null", {}, {}}, KurtarDurumu{"bos_dizi", "[]", {}, {}},
        KurtarDurumu{"yanlis", "false", {}, {}}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

class SesProgrami : public SesKontrolDuzeni {};

// The volume call succeeds and the mute call after it fails. One line is logged, and the saved
// value is cleared all the same, so the next start-up does not try it again.
TEST_F(SesProgrami, KurtarHatasiLoglanirKayitSilinir) {
  durum.guncelle(Json{{"kayitli_ses", Json::parse("[0.4, false]")}});
  arka->hata_ekle("sessiz_ayarla", firlat_hata("erişim reddedildi"));
  ses->kurtar();
  EXPECT_THAT(kayit, ElementsAre("Ses geri açılamadı: erişim reddedildi"));
  EXPECT_EQ(kayitli_ses(), nullptr);
}

// While a window is open the saved value belongs to that window, and its end will need it, so
// recovery must neither apply nor clear it. A DURAKLAT window with nothing playing saves no volume
// itself, hence the value put in by hand.
TEST_F(SesProgrami, PencereAcikkenKurtarBirSeyYapmaz) {
  ses->ezan_basla(DURAKLAT, false, 0);
  durum.guncelle(Json{{"kayitli_ses", Json::parse("[0.4, false]")}});
  arka->kayitlari_temizle();
  ses->kurtar();
  EXPECT_THAT(arka->cagrilar(), IsEmpty());
  EXPECT_EQ(kayitli_ses(), Json::parse("[0.4, false]"));
}

// program_uygula returns whether it started music, not whether the volume was set. With
// onceden_kapali false no start is attempted, so all three steps answer false, the failing one
// included.
TEST_F(SesProgrami, AdimSesiAyarlar) {
  EXPECT_FALSE(
      ses->program_uygula(35, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false}));
  EXPECT_EQ(arka->metinler(), std::vector<std::string>{"ses_ayarla(0.35)"});
  // Out-of-range percentages are clamped for the level; the log shows the number passed in.
  EXPECT_FALSE(
      ses->program_uygula(140, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false}));
  EXPECT_EQ(arka->seviye(), 1.0);
  arka->hata_ekle("ses_ayarla", firlat_yabanci(), 0, 1);
  EXPECT_FALSE(
      ses->program_uygula(20, {.onceden_kapali = false, .baslat = false, .sadece_spotify = false}));
  // A failed volume call does not end the step: its error is written first and the step's own line
  // still follows.
  EXPECT_THAT(kayit, ElementsAre("Ses programı: ses %35.", "Ses programı: ses %140.",
                                 "Ses ayarlanamadı: bilinmeyen hata", "Ses programı: ses %20."));
}

// During a KIS window the real volume stays at 0 and muted, so the step can only change what the
// window's end will restore. The level in the saved pair becomes 0.4, while the flag stays true
// because the computer was already muted before the window opened.
TEST_F(SesProgrami, KisPenceresindeSadeceKayitliSeviyeDegisir) {
  arka->sessiz_yap(true);
  ses->ezan_basla(KIS, false, 3);
  arka->kayitlari_temizle();
  EXPECT_FALSE(
      ses->program_uygula(40, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false}));
  EXPECT_THAT(arka->cagrilar(), IsEmpty());
  EXPECT_EQ(kayitli_ses(), Json::parse("[0.4, true]"));
  EXPECT_EQ(dosyadaki_kayitli_ses(), Json::parse("[0.4, true]"));
  EXPECT_EQ(arka->seviye(), 0.0);
  EXPECT_TRUE(arka->sessiz());
  ses->ezan_bitti(3);
  // The end fades from 0.0 to the program's 0.4, not to the level found at the opening; the 3.0 is
  // the argument of ezan_bitti.
  EXPECT_THAT(arka->metinler(), Contains("kademeli([0.0,0.4,3.0])"));
  EXPECT_EQ(arka->seviye(), 0.4);
  EXPECT_EQ(kayit.back(), "Bilgisayar sesi geri açıldı (%40).");
}

// A closing inside a pause window moves the window's paused players to the closing's own list.
// Without that move the window's end would start Spotify again although the program has closed the
// sound.
TEST_F(SesProgrami, KapanisPencereninDuraklattiklariniDevralir) {
  auto spotify = oynatici("spotify", "Spotify");
  arka->cal(spotify);
  ses->ezan_basla(DURAKLAT, false, 3);
  ASSERT_EQ(adlar(ses->duraklatilan()), std::vector<std::string>{"Spotify"});
  // yeni_kayit() hands over the lines added since its last call; calling it here drops those of
  // the opening.
  yeni_kayit();

  EXPECT_FALSE(
      ses->program_uygula(0, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false}));
  EXPECT_THAT(ses->duraklatilan(), IsEmpty());
  EXPECT_EQ(adlar(ses->kapanista_duraklatilan()), std::vector<std::string>{"Spotify"});
  EXPECT_EQ(arka->seviye(), 0.0);
  EXPECT_FALSE(arka->sessiz());  // a closing sets 0, it does not mute
  EXPECT_THAT(yeni_kayit(), ElementsAre("Ses programı: kapanış, müzik durduruldu."));

  arka->kayitlari_temizle();
  // The window now holds no players, so its end plays nothing and logs nothing.
  ses->ezan_bitti(3);
  EXPECT_EQ(arka->say("oynat"), 0u);
  EXPECT_THAT(yeni_kayit(), IsEmpty());
  EXPECT_TRUE(arka->calan_kaynaklar().empty());

  // The next non-zero step after the closing starts them first.
  EXPECT_TRUE(
      ses->program_uygula(50, {.onceden_kapali = true, .baslat = true, .sadece_spotify = false}));
  EXPECT_THAT(yeni_kayit(), ElementsAre("Ses programı: ses %50.", "Müzik başlatıldı: Spotify"));
  auto oynatlar = arka->cagrilar("oynat");
  ASSERT_EQ(oynatlar.size(), 1u);
  // The player is resumed through the handle it was paused with, so the general herhangi_oynat is
  // not needed.
  EXPECT_EQ(oynatlar[0].tutamac, spotify.tutamac);
  EXPECT_EQ(arka->say("herhangi_oynat"), 0u);
  // Not cleared by the start.
  EXPECT_EQ(adlar(ses->kapanista_duraklatilan()), std::vector<std::string>{"Spotify"});
}

// Spotify is held by the window, then VLC and Chrome start playing. The closing pauses VLC but
// fails on Chrome, and what it paused itself replaces the window's list, so Spotify is dropped
// instead of being merged in.
TEST_F(SesProgrami, KapanistaCalanlarListeyiDegistirir) {
  arka->cal(oynatici("spotify", "Spotify"));
  ses->ezan_basla(DURAKLAT, false, 0);
  arka->cal(oynatici("vlc", "VLC"));
  arka->cal(oynatici("chrome", "Google Chrome"));
  // This failure lasts through the second closing too, so Chrome keeps playing and that closing
  // has nothing it could pause.
  arka->hata_ekle("duraklat", firlat_hata("x"), 0, -1, "chrome");
  ses->program_uygula(0, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false});
  EXPECT_EQ(adlar(ses->kapanista_duraklatilan()), std::vector<std::string>{"VLC"});
  // A closing that pauses nothing, with nothing held by a window, empties it.
  ses->program_uygula(0, {.onceden_kapali = true, .baslat = true, .sadece_spotify = false});
  EXPECT_THAT(ses->kapanista_duraklatilan(), IsEmpty());
  EXPECT_EQ(arka->seviye(), 0.0);
  EXPECT_EQ(kayit.back(), "Ses programı: kapanış, müzik durduruldu.");
}

// Closings do not remember an earlier listing error, so the same one is written at both steps. The
// closing's own line follows in each case, whether or not the players could be listed.
TEST_F(SesProgrami, KapanistaListelemeHatasiHerSeferindeYazilir) {
  arka->hata_ekle("calanlar", firlat_hata("sorgu başarısız"));
  ses->program_uygula(0, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false});
  ses->program_uygula(0, {.onceden_kapali = true, .baslat = true, .sadece_spotify = false});
  arka->hatalari_temizle();
  arka->medya_yok_yap(true);  // no per-application control: silent
  ses->program_uygula(0, {.onceden_kapali = true, .baslat = true, .sadece_spotify = false});
  EXPECT_THAT(kayit, ElementsAre("Medya kontrolü hatası: sorgu başarısız",
                                 "Ses programı: kapanış, müzik durduruldu.",
                                 "Medya kontrolü hatası: sorgu başarısız",
                                 "Ses programı: kapanış, müzik durduruldu.",
                                 "Ses programı: kapanış, müzik durduruldu."));
}

// The rows give these fields by position, so adding or reordering one shifts the meaning of each
// row below.
struct BaslatmaDurumu {
  const char* ad;
  bool onceden_kapali, baslat;
  int caliyor;            // caliyor_mu: 0 false, 1 true, -1 absent
  bool kapanista_vlc;     // VLC was paused at the closing
  bool vlc_oynamaz;       // oynat answers false for it
  bool baska_baslatilir;  // herhangi_oynat can start Spotify
  bool sonuc;
  std::vector<std::string> log;  // after the step's own line
};

class Baslatma : public SesKontrolDuzeni, public ::testing::WithParamInterface<BaslatmaDurumu> {};

// The order matters: VLC must play before the closing to land on its list, while the refusal, the
// startable player and the radio are set up after it, so that they affect only the step to 25.
TEST_P(Baslatma, KapanistanSonrakiAdim) {
  const auto& d = GetParam();
  if (d.kapanista_vlc) arka->cal(oynatici("vlc", "VLC"));
  ses->program_uygula(0, {.onceden_kapali = false, .baslat = d.baslat, .sadece_spotify = false});
  if (d.vlc_oynamaz) arka->oynatamaz("vlc");
  if (d.baska_baslatilir) arka->baslatilabilir(oynatici("spotify", "Spotify"));
  if (d.caliyor == 1) arka->cal(oynatici("radyo", "Radyo"));
  if (d.caliyor == -1) arka->caliyor_bilinmez_yap(true);
  // Drops the closing's lines, so the step's own line comes first below.
  yeni_kayit();
  EXPECT_EQ(
      ses->program_uygula(
          25, {.onceden_kapali = d.onceden_kapali, .baslat = d.baslat, .sadece_spotify = false}),
      d.sonuc);
  auto satirlar = yeni_kayit();
  ASSERT_FALSE(satirlar.empty());
  EXPECT_EQ(satirlar.front(), "Ses programı: ses %25.");
  satirlar.erase(satirlar.begin());
  EXPECT_EQ(satirlar, d.log);
}

const std::string BULUNAMADI = "Müzik başlatılamadı (çalan bir müzik uygulaması bulunamadı).";

// Music is started only when the step follows a closing, baslat is on and nothing is known to be
// playing; an absent answer counts as not playing. The closing's players go first: in
// "kapanistaki" Spotify could be started too, yet the log names VLC. When VLC refuses,
// herhangi_oynat is the fallback, and its line carries no name.
INSTANTIATE_TEST_SUITE_P(
    SesKontrol, Baslatma,
    ::testing::Values(
        BaslatmaDurumu{
            "kapanistaki", true, true, 0, true, false, true, true, {"Müzik başlatıldı: VLC"}},
        BaslatmaDurumu{"bilinmiyorsa_dener",
                       true,
                       true,
                       -1,
                       true,
                       false,
                       false,
                       true,
                       {"Müzik başlatıldı: VLC"}},
        BaslatmaDurumu{"caliyorsa_dokunmaz", true, true, 1, true, false, true, false, {}},
        BaslatmaDurumu{"baslat_kapali", true, false, 0, true, false, true, false, {}},
        BaslatmaDurumu{"once_kapali_degil", false, true, 0, true, false, true, false, {}},
        BaslatmaDurumu{"herhangi", true, true, 0, true, true, true, true, {"Müzik başlatıldı."}},
        BaslatmaDurumu{"hicbiri", true, true, 0, false, false, false, false, {BULUNAMADI}}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// Two failures in one start: the foreign error from resuming VLC leaves no line and leads on to
// herhangi_oynat, whose error is logged and turned into false. The later check tries again and
// reports the same error a second time.
TEST_F(SesProgrami, HerhangiOynatHatasiCagiranaUlasir) {
  arka->hata_ekle("herhangi_oynat", firlat_hata("betik hatası"));
  arka->hata_ekle("oynat", firlat_yabanci());
  arka->cal(oynatici("vlc", "VLC"));
  ses->program_uygula(0, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false});
  yeni_kayit();
  EXPECT_FALSE(
      ses->program_uygula(30, {.onceden_kapali = true, .baslat = true, .sadece_spotify = false}));
  EXPECT_FALSE(ses->baslamayi_dogrula(false));
  EXPECT_THAT(yeni_kayit(),
              ElementsAre("Ses programı: ses %30.", "Müzik başlatılamadı: betik hatası",
                          "Müzik başlatılamadı: betik hatası"));
}

// The check answers whether music was playing when it was called. If not, it tries to start some,
// so the answer can be false while the log says the music started; only the next call then answers
// true.
TEST_F(SesProgrami, BaslamayiDogrula) {
  arka->cal(oynatici("spotify", "Spotify"));
  EXPECT_TRUE(ses->baslamayi_dogrula(true));
  EXPECT_THAT(kayit, IsEmpty());
  arka->durdur("spotify");
  EXPECT_FALSE(ses->baslamayi_dogrula(true));
  EXPECT_THAT(kayit, ElementsAre(BULUNAMADI));
  arka->baslatilabilir(oynatici("spotify", "Spotify"));
  EXPECT_FALSE(ses->baslamayi_dogrula(true));  // started now, but the answer is the check's
  EXPECT_EQ(kayit.back(), "Müzik başlatıldı.");
  EXPECT_TRUE(ses->baslamayi_dogrula(true));
  // When the question itself fails, the check answers false and logs the error.
  arka->hata_ekle("caliyor_mu", firlat_yabanci());
  EXPECT_FALSE(ses->baslamayi_dogrula(true));
  EXPECT_EQ(kayit.back(), "Müzik başlatılamadı: bilinmeyen hata");
}

// Every operation of the backend failing with each kind of error: nothing escapes the controller.
class HerHata : public SesKontrolDuzeni,
                public ::testing::WithParamInterface<std::function<void()>> {};

TEST_P(HerHata, HicbirSeyDisariKacmaz) {
  for (const char* islem :
       {"calanlar", "duraklat", "oynat", "caliyor_mu", "herhangi_oynat", "uygulama_sustur",
        "uygulama_ac", "ses_al", "ses_ayarla", "sessiz_mi", "sessiz_ayarla", "kademeli"}) {
    arka->hata_ekle(islem, GetParam());
  }
  arka->cal(oynatici("spotify", "Spotify"));
  // One audio session gives the muting calls something to fail on; likewise the saved value below
  // gives kurtar() something to restore.
  arka->oturumlar_ver(std::vector{yeni_tutamac()});
  durum.guncelle(Json{{"kayitli_ses", Json::parse("[0.3, true]")}});
  EXPECT_NO_THROW({
    ses->kurtar();
    for (auto mod : {DURAKLAT, KIS}) {
      for (bool spotify : {false, true}) {
        // One pass goes through opening, enforcement, closing, start, check and end, for both
        // modes with and without the Spotify restriction, so each later pass begins from the state
        // that a fully failed one left.
        ses->ezan_basla(mod, spotify, 1);
        ses->zorla(spotify);
        ses->program_uygula(0,
                            {.onceden_kapali = false, .baslat = true, .sadece_spotify = spotify});
        ses->program_uygula(60,
                            {.onceden_kapali = true, .baslat = true, .sadece_spotify = spotify});
        ses->baslamayi_dogrula(spotify);
        ses->ezan_bitti(1);
      }
    }
  });
  // State must be tidied even if no backend call succeeded: a window left active or a value left
  // saved would affect whatever comes next.
  EXPECT_FALSE(ses->aktif());
  EXPECT_EQ(kayitli_ses(), nullptr);
}

// The three kinds are missing media control, an ordinary error with a message, and a foreign type,
// which the controller can only log as "bilinmeyen hata".
INSTANTIATE_TEST_SUITE_P(SesKontrol, HerHata,
                         ::testing::Values(firlat_medya_yok(), firlat_hata("genel"),
                                           firlat_yabanci()));

}  // namespace
}  // namespace telvaru::test
