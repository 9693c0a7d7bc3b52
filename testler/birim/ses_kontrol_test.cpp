// Tests of the sound controller's pause window: enforcement, the end of the window, the
// master-volume save and restore and the de-duplicated error log.
#include "destek/ses_kontrol_duzeni.hpp"

#include <gmock/gmock.h>

#include <algorithm>

namespace telvaru::test {
namespace {

using medya::DURAKLAT;
using medya::KIS;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Only gives the plain cases their own suite name. The controller, the fake back end, the log and
// the recorded sleeps come from the shared fixture, which the parameterised suites below also
// derive from.
class SesPenceresi : public SesKontrolDuzeni {};

// The re-pause has to be silent, since "Spotify" was already reported in this window. It also has
// to update the held entry rather than add one, or the end of the window would resume the same
// player twice.
TEST_F(SesPenceresi, YenidenBaslatilanKaynakTekSatirlaTekrarDuraklatilir) {
  arka->cal(oynatici("spotify", "Spotify"));
  ses->ezan_basla(DURAKLAT, false, 3);
  EXPECT_THAT(yeni_kayit(), ElementsAre("Duraklatıldı: Spotify"));

  // The user presses play twice during the window; the newer record (handle) is kept.
  auto yeni = oynatici("spotify", "Spotify");
  // Carries the same key as the first record but its own handle. The key identifies the source, so
  // the held entry takes over this handle.
  arka->cal(yeni);
  ses->zorla(false);
  arka->cal(yeni);
  ses->zorla(false);
  EXPECT_THAT(yeni_kayit(), IsEmpty());
  EXPECT_TRUE(arka->calan_kaynaklar().empty());
  ASSERT_EQ(ses->duraklatilan().size(), 1u);
  EXPECT_EQ(ses->duraklatilan()[0].tutamac, yeni.tutamac);

  // Empties the recorded calls, so the "oynat" count below covers the end of the window alone.
  arka->kayitlari_temizle();
  ses->ezan_bitti(3);
  auto oynatlar = arka->cagrilar("oynat");
  ASSERT_EQ(oynatlar.size(), 1u);
  EXPECT_EQ(oynatlar[0].tutamac, yeni.tutamac);
  EXPECT_THAT(yeni_kayit(), ElementsAre("Kaldığı yerden devam ediyor: Spotify"));
}

// A window that starts with nothing playing still has to catch a player that starts later. The
// master volume is never touched on the way, in contrast to the back end built with
// SahteArka(false) further down.
TEST_F(SesPenceresi, SonradanBaslayanKaynakDuraklatilirVeSondaDevamEder) {
  ses->ezan_basla(DURAKLAT, false, 3);
  ses->zorla(false);
  EXPECT_THAT(yeni_kayit(), IsEmpty());
  arka->cal(oynatici("vlc", "VLC"));
  ses->zorla(false);
  EXPECT_THAT(yeni_kayit(), ElementsAre("Duraklatıldı: VLC"));
  ses->ezan_bitti(3);
  EXPECT_THAT(yeni_kayit(), ElementsAre("Kaldığı yerden devam ediyor: VLC"));
  EXPECT_EQ(adlar(arka->calan_kaynaklar()), std::vector<std::string>{"VLC"});
  EXPECT_EQ(arka->say("ses_ayarla"), 0u);
}

// The resume line lists each name once, in character code order: G (71) and S (83) come before the
// lowercase i (105), so iTunes is last. Two Chrome sources with different keys share a single
// entry in the text.
TEST_F(SesPenceresi, DevamAdlariTekilVeKarakterKodunaGoreSirali) {
  for (auto [anahtar, ad] : {std::pair{"itunes", "iTunes"},
                             {"vlc", "VLC"},
                             {"s1", "Spotify"},
                             {"c1", "Google Chrome"},
                             {"c2", "Google Chrome"}}) {
    arka->cal(oynatici(anahtar, ad));
  }
  ses->ezan_basla(DURAKLAT, false, 3);
  // Called only to discard the pause lines; yeni_kayit returns what was logged since its previous
  // call.
  yeni_kayit();
  // The failure applies from the first call (0), without a limit (-1), and only to the source with
  // key "vlc".
  arka->hata_ekle("oynat", firlat_hata("oturum kapandı"), 0, -1, "vlc");
  ses->ezan_bitti(3);
  EXPECT_THAT(yeni_kayit(),
              ElementsAre("VLC devam ettirilemedi: oturum kapandı",
                          "Kaldığı yerden devam ediyor: Google Chrome, Spotify, iTunes"));
  // Five calls for five sources: the VLC failure does not stop the rest, and both Chrome records
  // are resumed although the log names them once.
  EXPECT_EQ(arka->say("oynat"), 5u);
}

// Ending is harmless both before any window has started and after a window that held nothing. The
// single back-end call is the listing made by ezan_basla; neither end adds one.
TEST_F(SesPenceresi, HicbirSeyTutulmuyorsaBitisSessiz) {
  ses->ezan_bitti(3);
  ses->ezan_basla(DURAKLAT, false, 3);
  ses->ezan_bitti(3);
  EXPECT_THAT(kayit, IsEmpty());
  EXPECT_EQ(arka->metinler(), std::vector<std::string>{"calanlar(false)"});
  ses->zorla(false);  // idle: does nothing
  EXPECT_EQ(arka->say("calanlar"), 1u);
}

// With no media control, the two Spotify sessions are muted instead, with one log line for each.
// At the end the first unmute fails: the second session must still be opened, the error is not
// logged, and the closing line appears once.
TEST_F(SesPenceresi, SpotifyOturumlariAcilirHatasiSessizce) {
  auto t1 = yeni_tutamac(), t2 = yeni_tutamac();
  arka->medya_yok_yap(true);
  arka->oturumlar_ver(std::vector{t1, t2});
  ses->ezan_basla(DURAKLAT, true, 3);
  arka->hata_ekle("uygulama_ac", firlat_yabanci(), 0, 1);
  ses->ezan_bitti(3);
  EXPECT_THAT(kayit, ElementsAre(SPOTIFY_KISILDI, SPOTIFY_KISILDI, "Spotify sesi geri açıldı."));
  auto acilan = arka->cagrilar("uygulama_ac");
  ASSERT_EQ(acilan.size(), 2u);
  EXPECT_EQ(acilan[0].tutamac, t1);
  EXPECT_EQ(acilan[1].tutamac, t2);
}

TEST_F(SesPenceresi, PencerdeYeniSpotifyOturumuDaSusturulur) {
  auto t1 = yeni_tutamac(), t2 = yeni_tutamac();
  arka->medya_yok_yap(true);
  arka->oturumlar_ver(std::vector{t1});
  ses->ezan_basla(DURAKLAT, true, 3);
  // The session t1 is already held, so this tick adds no second line for it.
  ses->zorla(true);
  EXPECT_THAT(yeni_kayit(), ElementsAre(SPOTIFY_KISILDI));
  arka->oturumlar_ver(std::vector{t1, t2});  // Spotify opened a second audio session
  ses->zorla(true);
  // One line only, for t2. Sessions already held are not announced again.
  EXPECT_THAT(yeni_kayit(), ElementsAre(SPOTIFY_KISILDI));
  EXPECT_EQ(ses->susturulan(), (std::vector{t1, t2}));
  // Muting sessions is enough here, so no master volume is saved and ezan_bitti has none to
  // restore.
  EXPECT_FALSE(ses->ana_ses().has_value());
  ses->ezan_bitti(3);
  EXPECT_THAT(arka->susturulmus_oturumlar(), IsEmpty());
  EXPECT_EQ(arka->say("ses_ayarla"), 0u);
}

// Fixes the order of the back-end calls. Level and mute state are read before the fade changes
// them, and the mute comes after it. On the way back the level is set to 0 before unmuting, so the
// fade up begins from silence whatever the level was by then.
TEST_F(SesPenceresi, KisModuSiralamasiVeFadeUykulari) {
  arka->seviye_ver(0.6);
  ses->ezan_basla(KIS, true, 3);  // Spotify-only plays no part in "kis"
  EXPECT_EQ(arka->metinler(),
            (std::vector<std::string>{"ses_al()", "sessiz_mi()", "kademeli([0.6,0.0,3.0])",
                                      "sessiz_ayarla(true)"}));
  // Ten fade steps per second: 3 seconds give 30 sleeps, and the 2-second return below gives 20.
  EXPECT_EQ(uykular.size(), 30u);
  arka->kayitlari_temizle();
  uykular.clear();
  ses->ezan_bitti(2);
  EXPECT_EQ(arka->metinler(), (std::vector<std::string>{"ses_ayarla(0.0)", "sessiz_ayarla(false)",
                                                        "kademeli([0.0,0.6,2.0])"}));
  EXPECT_EQ(uykular.size(), 20u);
  EXPECT_EQ(arka->seviye(), 0.6);
  EXPECT_THAT(kayit, ElementsAre(KISILDI, "Bilgisayar sesi geri açıldı (%60)."));
}

// A tick restores the mute after the user lifts it, without a fade, a log line or a new save.
TEST_F(SesPenceresi, KullaniciSesiAcarsaSatirsizTekrarSusturulur) {
  ses->ezan_basla(KIS, false, 3);
  yeni_kayit();
  arka->sessiz_yap(false);
  arka->kayitlari_temizle();
  ses->zorla(false);
  EXPECT_EQ(arka->metinler(), (std::vector<std::string>{"sessiz_mi()", "sessiz_ayarla(true)"}));
  // The output is muted again by now, so this tick reads the state and sets nothing; the count
  // stays at 1.
  ses->zorla(false);
  EXPECT_EQ(arka->say("sessiz_ayarla"), 1u);
  EXPECT_THAT(yeni_kayit(), IsEmpty());
  // Still the values from before the window. Saving again here would store the silenced level, and
  // the end would then restore silence.
  EXPECT_EQ(kayitli_ses(), Json::parse("[0.5, false]"));
}

// A computer that was muted before the window gets its level back but stays muted. The saved mute
// state is written before the fade, so the rise is inaudible, and once more after it.
TEST_F(SesPenceresi, OncedenSessizseSessizBirakilir) {
  arka->sessiz_yap(true);
  ses->ezan_basla(KIS, false, 3);
  EXPECT_EQ(kayitli_ses(), Json::parse("[0.5, true]"));
  arka->kayitlari_temizle();
  ses->ezan_bitti(3);
  EXPECT_EQ(arka->metinler(),
            (std::vector<std::string>{"ses_ayarla(0.0)", "sessiz_ayarla(true)",
                                      "kademeli([0.0,0.5,3.0])", "sessiz_ayarla(true)"}));
  EXPECT_TRUE(arka->sessiz());
  EXPECT_EQ(arka->seviye(), 0.5);
}

// At level 0 there is nothing to lower, so the fade is skipped and only the mute switch is used.
// The restore message still shows a percentage, because the level 0 was read and is not unknown.
TEST_F(SesPenceresi, SifirSeviyeFadesizSadeceSusturur) {
  arka->seviye_ver(0.0);
  ses->ezan_basla(KIS, false, 3);
  EXPECT_EQ(arka->say("kademeli"), 0u);
  EXPECT_TRUE(arka->sessiz());
  ses->ezan_bitti(3);
  EXPECT_EQ(kayit.back(), "Bilgisayar sesi geri açıldı (%0).");
  EXPECT_FALSE(arka->sessiz());
}

// An unreadable level is saved as null. The end then writes back the mute state alone, leaves the
// level untouched and drops the percentage from its message.
TEST_F(SesPenceresi, OkunamayanSeviyeSadeceSessizligiSaklar) {
  arka->seviye_okunamaz_yap(true);
  arka->sessiz_yap(true);
  ses->ezan_basla(KIS, false, 3);
  EXPECT_EQ(kayitli_ses(), Json::parse("[null, true]"));
  EXPECT_EQ(arka->say("kademeli"), 0u);
  arka->kayitlari_temizle();
  ses->ezan_bitti(3);
  EXPECT_EQ(arka->metinler(), std::vector<std::string>{"sessiz_ayarla(true)"});
  EXPECT_EQ(kayit.back(), "Bilgisayar sesi geri açıldı.");
  EXPECT_EQ(kayitli_ses(), nullptr);
}

// A failed restore is final for that window: the saved volume is removed from memory and from the
// file, so a later start does not apply an outdated level.
TEST_F(SesPenceresi, BasarisizGeriAcmaDaKaydiSiler) {
  ses->ezan_basla(KIS, false, 3);
  arka->hata_ekle("kademeli", firlat_hata("aygıt yok"));
  ses->ezan_bitti(3);
  EXPECT_EQ(kayit.back(), "Ses geri açılamadı: aygıt yok");
  EXPECT_EQ(kayitli_ses(), nullptr);
  EXPECT_EQ(dosyadaki_kayitli_ses(), nullptr);
  EXPECT_FALSE(ses->ana_ses().has_value());
  // Not retried: a new start has nothing to recover.
  arka->kayitlari_temizle();
  // With no saved volume left, recovery must not make a single back-end call.
  ses->kurtar();
  EXPECT_THAT(arka->cagrilar(), IsEmpty());
}

TEST_F(SesPenceresi, YaridaKesilenFadeSonrakiTiktaSadeceSusturur) {
  arka->seviye_ver(0.6);
  // Lets 15 level changes through and fails the 16th once. The 3-second fade from 0.6 has 30 steps
  // of 0.02, so it stops at 0.6 - 15 * 0.02 = 0.3.
  arka->hata_ekle("ses_ayarla", firlat_hata("bağlantı koptu"), 15, 1);
  ses->ezan_basla(KIS, false, 3);
  EXPECT_THAT(yeni_kayit(), ElementsAre("Bilgisayar sesi kısılamadı: bağlantı koptu"));
  // The old values are saved before the fade begins, which is why they survive its failure and can
  // be restored at the end.
  EXPECT_EQ(kayitli_ses(), Json::parse("[0.6, false]"));
  EXPECT_NEAR(arka->seviye(), 0.3, 1e-9);  // the changes before the error remain
  EXPECT_FALSE(arka->sessiz());
  arka->kayitlari_temizle();
  ses->zorla(false);
  // The volume is already saved, so the tick does not read the level or fade again; it only
  // finishes the missing mute.
  EXPECT_EQ(arka->metinler(), (std::vector<std::string>{"sessiz_mi()", "sessiz_ayarla(true)"}));
  EXPECT_THAT(yeni_kayit(), IsEmpty());
  ses->ezan_bitti(3);
  EXPECT_EQ(arka->seviye(), 0.6);
}

// Reading the mute state fails at the start and on the first tick. Nothing may be saved from a
// half-finished read, so each attempt begins again with the level, which makes three "ses_al"
// calls.
TEST_F(SesPenceresi, OkumaHatasindaSonrakiTikHepsiniDener) {
  arka->hata_ekle("sessiz_mi", firlat_yabanci(), 0, 2);
  ses->ezan_basla(KIS, false, 3);
  EXPECT_FALSE(ses->ana_ses().has_value());
  EXPECT_EQ(kayitli_ses(), nullptr);
  ses->zorla(false);
  // Two failed attempts but one line, because the second message equals the last one logged.
  EXPECT_THAT(yeni_kayit(), ElementsAre("Bilgisayar sesi kısılamadı: bilinmeyen hata"));
  ses->zorla(false);
  EXPECT_THAT(yeni_kayit(), ElementsAre(KISILDI));
  EXPECT_EQ(arka->say("ses_al"), 3u);
  EXPECT_EQ(arka->say("kademeli"), 1u);
  EXPECT_THAT(arka->metinler(), Contains("kademeli([0.5,0.0,0.0])"));  // zorla: no fade
  EXPECT_TRUE(uykular.empty());
}

// The same failure on every tick is written once per window, and again in the next window.
struct TekrarDurumu {
  // Used as the test name suffix by the generator below, so it must be unique and hold only
  // letters, digits and underscores.
  const char* ad;
  std::string_view mod;
  // Name of the back-end operation that is made to fail.
  std::string islem;
  std::function<void()> firlat;
  // The exact log line that is counted in each window.
  std::string satir;
};

class TekrarlayanHata : public SesKontrolDuzeni,
                        public ::testing::WithParamInterface<TekrarDurumu> {};

TEST_P(TekrarlayanHata, PencereBasinaBirSatir) {
  const auto& d = GetParam();
  arka->cal(oynatici("spotify", "Spotify"));
  // Without further arguments the failure lasts through both windows.
  arka->hata_ekle(d.islem, d.firlat);
  for (int pencere = 0; pencere < 2; ++pencere) {
    ses->ezan_basla(d.mod, false, 0);
    // Together with the start this makes five failing attempts in each window.
    for (int i = 0; i < 4; ++i) ses->zorla(false);
    auto satirlar = yeni_kayit();
    EXPECT_EQ(std::count(satirlar.begin(), satirlar.end(), d.satir), 1) << pencere;
    ses->ezan_bitti(0);
    // Drops what the end of the window logged, so the next count sees only its own window.
    yeni_kayit();
  }
}

// Covers both modes and four different operations. An exception of a foreign type has no message
// to show, hence "bilinmeyen hata" in the listing case.
INSTANTIATE_TEST_SUITE_P(
    SesKontrol, TekrarlayanHata,
    ::testing::Values(TekrarDurumu{"duraklatma", DURAKLAT, "duraklat", firlat_hata("erişim yok"),
                                   "Spotify duraklatılamadı: erişim yok"},
                      TekrarDurumu{"listeleme_yabanci", DURAKLAT, "calanlar", firlat_yabanci(),
                                   "Medya kontrolü hatası: bilinmeyen hata"},
                      TekrarDurumu{"okuma", KIS, "ses_al", firlat_hata("okunamadı"),
                                   "Bilgisayar sesi kısılamadı: okunamadı"},
                      TekrarDurumu{"yeniden_susturma", KIS, "sessiz_ayarla",
                                   firlat_hata("reddedildi"),
                                   "Bilgisayar sesi kısılamadı: reddedildi"}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

TEST_F(SesPenceresi, YeniPencereSonHatayiUnutur) {
  // The scheduler always ends a window first; even without that, a new window logs anew.
  arka->hata_ekle("calanlar", firlat_hata("sorgu başarısız"));
  ses->ezan_basla(DURAKLAT, false, 0);
  ses->ezan_basla(DURAKLAT, false, 0);
  auto satirlar = yeni_kayit();
  EXPECT_EQ(std::count(satirlar.begin(), satirlar.end(), "Medya kontrolü hatası: sorgu başarısız"),
            2);
}

// This back end finds no player at the start, so the window falls back to muting the master
// volume. A player that appears later is paused as well, and the window then holds both; the end
// resumes the player first and restores the volume after it.
TEST_F(SesPenceresi, KapsamsizArkadaSonradanCalanDaDuraklatilir) {
  kur(std::make_unique<SahteArka>(false));
  ses->ezan_basla(DURAKLAT, false, 3);
  EXPECT_THAT(yeni_kayit(), ElementsAre(BULUNAMADI_KISILIYOR, KISILDI));
  arka->sessiz_yap(false);  // the user unmutes and starts a player
  arka->cal(oynatici("spotify", "Spotify"));
  ses->zorla(false);
  // The tick also mutes the output again, but only the pause is logged.
  EXPECT_THAT(yeni_kayit(), ElementsAre("Duraklatıldı: Spotify"));
  EXPECT_TRUE(arka->sessiz());
  EXPECT_EQ(arka->seviye(), 0.0);
  ses->ezan_bitti(3);
  EXPECT_THAT(yeni_kayit(), ElementsAre("Kaldığı yerden devam ediyor: Spotify",
                                        "Bilgisayar sesi geri açıldı (%50)."));
  EXPECT_EQ(adlar(arka->calan_kaynaklar()), std::vector<std::string>{"Spotify"});
  EXPECT_EQ(arka->seviye(), 0.5);
  EXPECT_FALSE(arka->sessiz());
}

// Only the last error text is remembered. Two sources that fail in turn therefore replace each
// other's message, and every tick writes both lines: x, y, x, y.
TEST_F(SesPenceresi, DonusumluIkiHataHerSeferindeYazilir) {
  arka->cal(oynatici("a", "A"));
  arka->cal(oynatici("b", "B"));
  arka->hata_ekle("duraklat", firlat_hata("x"), 0, -1, "a");
  arka->hata_ekle("duraklat", firlat_hata("y"), 0, -1, "b");
  ses->ezan_basla(DURAKLAT, false, 0);
  ses->zorla(false);
  EXPECT_THAT(yeni_kayit(), ElementsAre("A duraklatılamadı: x", "B duraklatılamadı: y",
                                        "A duraklatılamadı: x", "B duraklatılamadı: y"));
}

// The base class itself serves as a back end that does nothing. Its level is unreadable, so null
// is saved, no fade runs, no sleep is recorded and the restore message has no percentage.
TEST_F(SesPenceresi, BosArkaylaTamPencere) {
  kur(std::make_unique<medya::Arka>());
  ses->kurtar();
  ses->ezan_basla(DURAKLAT, false, 3);
  EXPECT_EQ(kayitli_ses(), Json::parse("[null, false]"));
  EXPECT_EQ(dosyadaki_kayitli_ses(), Json::parse("[null, false]"));
  ses->zorla(false);
  ses->zorla(true);
  ses->ezan_bitti(3);
  EXPECT_EQ(kayitli_ses(), nullptr);
  EXPECT_EQ(dosyadaki_kayitli_ses(), nullptr);
  EXPECT_THAT(kayit, ElementsAre(KISILDI, "Bilgisayar sesi geri açıldı."));
  EXPECT_TRUE(uykular.empty());
}

// A null back end is replaced by one named "yok". The last two arguments are null as well, and a
// complete window must still run without throwing.
TEST_F(SesPenceresi, BosGostericiBosArkayaDoner) {
  medya::SesKontrol bos(nullptr, durum, nullptr, nullptr);
  EXPECT_EQ(bos.arka().ad(), "yok");
  EXPECT_NO_THROW(bos.ezan_basla(KIS, false, 0));
  EXPECT_NO_THROW(bos.ezan_bitti(0));
}

// The restore message rounds halves to the even neighbour.
class GeriAcmaYuzdesi : public SesKontrolDuzeni,
                        public ::testing::WithParamInterface<std::pair<double, int>> {};

TEST_P(GeriAcmaYuzdesi, Yuvarlama) {
  arka->seviye_ver(GetParam().first);
  ses->ezan_basla(KIS, false, 0);
  ses->ezan_bitti(0);
  EXPECT_EQ(kayit.back(),
            "Bilgisayar sesi geri açıldı (%" + std::to_string(GetParam().second) + ").");
}

INSTANTIATE_TEST_SUITE_P(SesKontrol, GeriAcmaYuzdesi,
                         ::testing::Values(std::pair{0.125, 12}, std::pair{0.135, 14},
                                           std::pair{0.5199999809, 52}, std::pair{0.375, 38},
                                           std::pair{0.625, 62}, std::pair{1.0, 100}));

}  // namespace
}  // namespace telvaru::test
