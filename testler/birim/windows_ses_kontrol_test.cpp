// The sound controller over WindowsArka with the stand-in layer, through whole pause windows and
// steps of the volume program: what is paused and played again, which audio sessions are muted
// and unmuted, when the master volume is touched and how often the media key is sent.
#include "telvaru/medya/ses_kontrol.hpp"
#include "telvaru/medya/windows.hpp"

#include "destek/gecici_klasor.hpp"
#include "destek/sahte_windows_katmani.hpp"

#include <gtest/gtest.h>

namespace telvaru::medya {
namespace {

using test::SahteWindowsKatmani;

// The ids are what a media session reports; the log lines expected below carry display names
// instead, so Chrome appears there as Google Chrome.
const std::string SES_CHROME = "Chrome";
const std::string SES_SPOTIFY = "SpotifyAB.SpotifyMusic_zpdnekdrzrea0!Spotify";

// Runs the real controller and the real WindowsArka over a fake layer, with the log and the sleeps
// collected in vectors, so no test waits. The members that the controller uses are declared before
// `ses` and are therefore destroyed after it.
class WindowsSesKontrolTest : public ::testing::Test {
 protected:
  test::GeciciKlasor klasor;
  // A null kayitli_ses means that no master volume is waiting to be restored.
  Depo durum{"durum.json", Json{{"kayitli_ses", nullptr}}};
  SahteWindowsKatmani* katman = nullptr;  // owned by the backend inside `ses`
  std::vector<std::string> kayit;
  std::vector<double> uykular;
  std::unique_ptr<SesKontrol> ses;

  WindowsSesKontrolTest() { kur(true); }

  // Builds a fresh layer, backend and controller. Sessions added earlier stay with the old layer,
  // so a test that needs kur(false) calls it before adding any. The store and the collected log
  // are not reset.
  void kur(bool winrt) {
    auto k = std::make_unique<SahteWindowsKatmani>();
    k->winrt = winrt;
    // Taken before the move below, after which k is empty.
    katman = k.get();
    ses = std::make_unique<SesKontrol>(
        std::make_unique<WindowsArka>(std::move(k)), durum,
        [this](const std::string& m) { kayit.push_back(m); },
        [this](double s) { uykular.push_back(s); });
  }

  // Hands over the lines gathered since the last call and empties the list, so each expectation
  // covers one step only.
  std::vector<std::string> yeni_kayit() { return std::exchange(kayit, {}); }
};

TEST_F(WindowsSesKontrolTest, SekmeVeSpotifyDuraklatilirVeAyniOturumlarlaDevamEder) {
  auto sekme = katman->medya_ekle(SES_CHROME, true);
  auto spotify = katman->medya_ekle(SES_SPOTIFY, true);

  // The last argument is the fade's length in seconds. It has no effect here, because pausing the
  // sessions succeeds and the master volume is left alone.
  ses->ezan_basla(DURAKLAT, false, 3);
  EXPECT_EQ(yeni_kayit(),
            (std::vector<std::string>{"Duraklatıldı: Google Chrome", "Duraklatıldı: Spotify"}));
  EXPECT_FALSE(sekme->caliyor || spotify->caliyor);

  // The user starts the tab again: paused again on the next tick, without a new line.
  sekme->caliyor = true;
  ses->zorla(false);
  EXPECT_FALSE(sekme->caliyor);
  EXPECT_TRUE(yeni_kayit().empty());

  // Clears the recorded calls and attempts, so that what follows shows the resume alone.
  katman->temizle();
  ses->ezan_bitti(3);
  EXPECT_EQ(yeni_kayit(),
            std::vector<std::string>{"Kaldığı yerden devam ediyor: Google Chrome, Spotify"});
  // The handles are compared, not the names: the sessions resumed are the ones that were paused,
  // in the same order.
  EXPECT_EQ(katman->denenen, (std::vector<Tutamac>{sekme, spotify}));
  EXPECT_EQ(
      katman->cagrilar_("oynatmayi_dene"),
      (std::vector<std::string>{"oynatmayi_dene(Chrome)", "oynatmayi_dene(" + SES_SPOTIFY + ")"}));
  EXPECT_TRUE(sekme->caliyor && spotify->caliyor);
  EXPECT_TRUE(katman->cagrilar_("ana_").empty());
  EXPECT_TRUE(uykular.empty());
}

TEST_F(WindowsSesKontrolTest, YalnizSpotifyDuraklatilirAnaSesKalir) {
  auto sekme = katman->medya_ekle(SES_CHROME, true);
  auto spotify = katman->medya_ekle(SES_SPOTIFY, true);

  ses->ezan_basla(DURAKLAT, true, 3);
  ses->zorla(true);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Duraklatıldı: Spotify"});
  EXPECT_TRUE(sekme->caliyor);
  EXPECT_FALSE(spotify->caliyor);

  ses->ezan_bitti(3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Kaldığı yerden devam ediyor: Spotify"});
  // The record was not cleared in between, so it spans the whole window: one attempt to pause and
  // one to play. The tick adds none, since Spotify was already paused.
  EXPECT_EQ(katman->denenen, (std::vector<Tutamac>{spotify, spotify}));
  EXPECT_TRUE(katman->cagrilar_("ana_").empty());
  EXPECT_TRUE(katman->cagrilar_("ses_oturum").empty());
  EXPECT_EQ(durum["kayitli_ses"], nullptr);
}

TEST_F(WindowsSesKontrolTest, HicbirSeyCalmazkenHicbirSeyDegismez) {
  katman->medya_ekle(SES_CHROME, false);
  // An open, unmuted audio session is not a reason to mute: with the media interface present, what
  // counts is whether a media session plays.
  katman->ses_ekle("Spotify.exe", false);

  for (bool sadece_spotify : {false, true}) {
    SCOPED_TRACE(sadece_spotify);
    ses->ezan_basla(DURAKLAT, sadece_spotify, 3);
    ses->zorla(sadece_spotify);
    ses->ezan_bitti(3);
    EXPECT_TRUE(yeni_kayit().empty());
    // Only questions may reach the layer. A mute, a volume change or a key press would have
    // another name and fail here with that name.
    for (const auto& c : katman->cagrilar) {
      EXPECT_TRUE(c == "medya_oturumlari()" || c.starts_with("oturum_")) << c;
    }
    EXPECT_TRUE(katman->denenen.empty());
    EXPECT_EQ(durum["kayitli_ses"], nullptr);
    katman->temizle();
  }
}

TEST_F(WindowsSesKontrolTest, ArayuzYokkenYalnizSpotifyninAcikOturumlariSusturulur) {
  kur(false);
  auto spotify = katman->ses_ekle("Spotify.exe", false);
  // Muted by the user beforehand, so the controller must not count it as its own; otherwise the
  // end of the window would unmute it.
  auto kullanici = katman->ses_ekle("Spotify.exe", true);
  auto chrome = katman->ses_ekle("chrome.exe", false);
  auto sistem = katman->ses_ekle(std::nullopt, false);

  ses->ezan_basla(DURAKLAT, true, 3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Spotify sesi kısıldı."});
  EXPECT_EQ(ses->susturulan(), std::vector<Tutamac>{spotify});
  EXPECT_TRUE(spotify->sessiz);

  // Already muted by us: the tick finds nothing new to mute.
  ses->zorla(true);
  EXPECT_TRUE(yeni_kayit().empty());
  EXPECT_EQ(ses->susturulan().size(), 1u);

  ses->ezan_bitti(3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Spotify sesi geri açıldı."});
  EXPECT_FALSE(spotify->sessiz);
  // Still muted, because only the handles listed in susturulan are opened again.
  EXPECT_TRUE(kullanici->sessiz);
  EXPECT_FALSE(chrome->sessiz || sistem->sessiz);
  EXPECT_TRUE(katman->cagrilar_("ana_").empty());
  EXPECT_TRUE(katman->cagrilar_("medya_").empty());
}

// In Spotify-only mode there is no falling back to the master volume, which would silence the
// other programs too.
TEST_F(WindowsSesKontrolTest, ArayuzYokkenSpotifyCalismiyorsaHicbirSeySusturulmaz) {
  kur(false);
  auto chrome = katman->ses_ekle("chrome.exe", false);

  ses->ezan_basla(DURAKLAT, true, 3);
  ses->zorla(true);
  ses->ezan_bitti(3);
  EXPECT_TRUE(yeni_kayit().empty());
  EXPECT_FALSE(chrome->sessiz);
  EXPECT_TRUE(katman->cagrilar_("ses_oturumu_sessiz_ayarla").empty());
  EXPECT_TRUE(katman->cagrilar_("ana_").empty());
}

TEST_F(WindowsSesKontrolTest, ArayuzYokkenAnaSesKisilir) {
  kur(false);
  katman->seviye = 0.5;
  // At ten steps a second, 0.2 seconds makes two steps: 0.5 goes to 0.25 and then to 0.0, and the
  // output is muted.
  ses->ezan_basla(DURAKLAT, false, 0.2);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Bilgisayar sesi kısıldı."});
  EXPECT_EQ(katman->cagrilar_("ana_seviye_ayarla"),
            (std::vector<std::string>{"ana_seviye_ayarla(0.25)", "ana_seviye_ayarla(0.0)"}));
  EXPECT_TRUE(katman->sessiz);
  // The level and mute state from before the fade, kept in the store while the window lasts.
  EXPECT_EQ(durum["kayitli_ses"], Json::array({0.5, false}));
  ses->ezan_bitti(0);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Bilgisayar sesi geri açıldı (%50)."});
  EXPECT_EQ(katman->seviye, 0.5);
  EXPECT_FALSE(katman->sessiz);
}

TEST_F(WindowsSesKontrolTest, SeviyeAyarlanamayincaKayitSatiriOlur) {
  // As under Wine: the level can be read and the output muted, but setting the level answers
  // E_NOTIMPL. Every failure becomes the controller's log line.
  kur(false);
  katman->seviye_ayarlanamaz = true;
  const std::string hata = "SetMasterVolumeLevelScalar: 0x80004001";
  ses->ezan_basla(DURAKLAT, false, 3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Bilgisayar sesi kısılamadı: " + hata});
  ses->zorla(false);
  EXPECT_TRUE(katman->sessiz);
  EXPECT_TRUE(yeni_kayit().empty());
  ses->ezan_bitti(3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Ses geri açılamadı: " + hata});
  // A failed restore still closes the window and drops the saved level, so the controller does not
  // stay stuck in it.
  EXPECT_FALSE(ses->aktif());
  EXPECT_EQ(durum["kayitli_ses"], nullptr);
}

TEST_F(WindowsSesKontrolTest, HicOturumYokkenMedyaTusuUcKezGonderilir) {
  ses->program_uygula(0, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false});
  EXPECT_TRUE(
      ses->program_uygula(50, {.onceden_kapali = true, .baslat = true, .sadece_spotify = false}));
  EXPECT_EQ(yeni_kayit(),
            (std::vector<std::string>{"Ses programı: kapanış, müzik durduruldu.",
                                      "Ses programı: ses %50.", "Müzik başlatıldı."}));
  // Nothing plays afterwards, so both verifications send the key again.
  EXPECT_FALSE(ses->baslamayi_dogrula(false));
  EXPECT_FALSE(ses->baslamayi_dogrula(false));
  auto tuslar = katman->cagrilar_("tus_olayi");
  // One start and two verifications, each a press followed by a release: 3 * 2 = 6 events.
  ASSERT_EQ(tuslar.size(), 6u);
  for (std::size_t i = 0; i < tuslar.size(); ++i) {
    EXPECT_EQ(tuslar[i], i % 2 == 0 ? "tus_olayi(179,0)" : "tus_olayi(179,2)");
  }
}

TEST_F(WindowsSesKontrolTest, GuncelOturumReddederseTusaBasilmaz) {
  katman->medya_ekle(SES_CHROME, false);
  katman->guncel = katman->medya_ekle(SES_SPOTIFY, false);
  katman->guncel->kabul = false;
  ses->program_uygula(0, {.onceden_kapali = false, .baslat = true, .sadece_spotify = false});
  EXPECT_FALSE(
      ses->program_uygula(40, {.onceden_kapali = true, .baslat = true, .sadece_spotify = false}));
  EXPECT_EQ(yeni_kayit().back(), "Müzik başlatılamadı (çalan bir müzik uygulaması bulunamadı).");
  // The refusal is final: neither the other session in the list nor the media key is tried.
  EXPECT_EQ(katman->denenen, std::vector<Tutamac>{katman->guncel});
  EXPECT_TRUE(katman->cagrilar_("tus_olayi").empty());
}

TEST_F(WindowsSesKontrolTest, KurtarSeviyeyiSinirlarIcindeAyarlar) {
  // The saved level and the level it must lead to: 1.3 is cut to 1.0, -0.2 is raised to 0.0 and
  // 0.4 passes unchanged.
  const std::pair<double, double> ornekler[] = {{1.3, 1.0}, {-0.2, 0.0}, {0.4, 0.4}};
  for (auto [kayitli, ayarlanan] : ornekler) {
    SCOPED_TRACE(kayitli);
    durum.guncelle(Json{{"kayitli_ses", Json::array({kayitli, false})}});
    // 0.7 and muted differ from every expected result, so a kurtar that did nothing would fail.
    katman->seviye = 0.7;
    katman->sessiz = true;
    ses->kurtar();
    EXPECT_EQ(katman->seviye, ayarlanan);
    EXPECT_FALSE(katman->sessiz);
    EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Önceki oturumda kısılan ses geri açıldı."});
    EXPECT_EQ(durum["kayitli_ses"], nullptr);
  }
}

}  // namespace
}  // namespace telvaru::medya
