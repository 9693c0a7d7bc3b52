// The Linux media backend over the in-memory player and sound-server layers: what plays, the
// answers of pause and play, starting some music, Spotify's streams, the master volume, and the
// sound controller over it through whole pause windows.
#include "telvaru/medya/linux.hpp"

#include "destek/sahte_linux.hpp"
#include "destek/ses_kontrol_duzeni.hpp"

#include <gtest/gtest.h>

namespace telvaru::medya {
namespace {

using test::SahteMpris;
using test::SahteSesSunucusu;

// The fake player list takes names without the "org.mpris.MediaPlayer2." prefix, while the keys
// the backend returns and the recorded commands carry it, so these constants hold the full form.
const std::string MPRIS_SPOTIFY = "org.mpris.MediaPlayer2.spotify";
const std::string FIREFOX = "org.mpris.MediaPlayer2.firefox.instance_1_52";
const std::string VLC = "org.mpris.MediaPlayer2.vlc";

// Fixture that gives the backend ownership of both fakes and keeps plain pointers to them, so a
// test can change the bus or the sound server behind the backend and read what reached them. The
// pointers are valid as long as arka lives.
class LinuxArkaTest : public ::testing::Test {
 protected:
  LinuxArkaTest() {
    auto m = std::make_unique<SahteMpris>();
    auto s = std::make_unique<SahteSesSunucusu>();
    // The addresses must be taken before the moves below, which leave m and s empty.
    mpris = m.get();
    ses = s.get();
    arka = std::make_unique<LinuxArka>(std::move(m), std::move(s));
  }

  // Flattens each player to "key=name", so one vector comparison checks the keys, the displayed
  // names and their order together.
  static std::vector<std::string> anahtarlar(const std::vector<Oynatici>& l) {
    std::vector<std::string> s;
    for (const auto& o : l) s.push_back(o.anahtar + "=" + o.ad);
    return s;
  }

  SahteMpris* mpris;
  SahteSesSunucusu* ses;
  std::unique_ptr<LinuxArka> arka;
};

// Spotify is recognised inside a longer name and in any letter case, but not from a part of the
// word. A displayed name is the player's own if it gives one, otherwise it is derived from the bus
// name.
TEST(LinuxAdlar, SpotifyVeGorunenAd) {
  EXPECT_TRUE(spotify_mi("org.mpris.MediaPlayer2.spotify"));
  EXPECT_TRUE(spotify_mi("SpOtIfY"));
  EXPECT_FALSE(spotify_mi("spotif"));
  EXPECT_FALSE(spotify_mi(""));
  struct Durum {
    MprisOyuncu o;
    std::string ad;
  };
  // Without a name of its own, a player is called by the bus name after the prefix, cut at the
  // first dot: "vlc.instance7" gives "vlc". An empty remainder gives "Medya", and a name without
  // the prefix is cut the same way, "baska.bir.ad" to "baska".
  const Durum durumlar[] = {
      {{VLC, "VLC media player", "Playing", true}, "VLC media player"},
      {{"org.mpris.MediaPlayer2.vlc.instance7", "", "", false}, "vlc"},
      {{"org.mpris.MediaPlayer2.mpv", "", "", false}, "mpv"},
      {{"org.mpris.MediaPlayer2.", "", "", false}, "Medya"},
      {{"baska.bir.ad", "", "", false}, "baska"},
  };
  for (const auto& d : durumlar) EXPECT_EQ(oynatici_adi(d.o), d.ad) << d.o.ad;
}

TEST_F(LinuxArkaTest, CalanlarYalnizcaCalanlariVeSpotifyKipindeSpotifyiVerir) {
  EXPECT_EQ(arka->ad(), "linux");
  EXPECT_TRUE(arka->kapsamli());
  mpris->ekle("firefox.instance_1_52", "Firefox", "Playing");
  mpris->ekle("spotify", "Spotify", "Playing");
  mpris->ekle("vlc", "", "Paused");
  mpris->ekle("mpv", "", "Playing");
  EXPECT_EQ(anahtarlar(arka->calanlar(false)),
            (std::vector<std::string>{FIREFOX + "=Firefox", MPRIS_SPOTIFY + "=Spotify",
                                      "org.mpris.MediaPlayer2.mpv=mpv"}));
  EXPECT_EQ(anahtarlar(arka->calanlar(true)),
            (std::vector<std::string>{MPRIS_SPOTIFY + "=Spotify"}));
  EXPECT_EQ(arka->caliyor_mu(true), true);
  // With Spotify paused, Firefox and mpv still play, but they count only when the Spotify-only
  // flag is false.
  mpris->durum_ver("spotify", "Paused");
  EXPECT_TRUE(arka->calanlar(true).empty());
  EXPECT_EQ(arka->caliyor_mu(true), false);
  EXPECT_EQ(arka->caliyor_mu(false), true);
  // Streams play no part while Spotify is on the bus.
  EXPECT_EQ(ses->liste.size(), 0u);
}

// A bus that does not answer must not look like silence: the calls that list or command players
// throw MedyaYok, while caliyor_mu returns nullopt, which is neither true nor false.
TEST_F(LinuxArkaTest, VeriYoluYanitVermezseMedyaYokVeBilinmez) {
  mpris->yolsuz = true;
  EXPECT_THROW(arka->calanlar(false), MedyaYok);
  EXPECT_THROW(arka->calanlar(true), MedyaYok);
  EXPECT_EQ(arka->caliyor_mu(false), std::nullopt);
  EXPECT_THROW(arka->herhangi_oynat(false), MedyaYok);
  EXPECT_THROW(arka->duraklat(Oynatici{VLC, "VLC", nullptr}), MedyaYok);

  // Null layers behave like unreachable ones, so a backend built without a bus or a sound server
  // can still be called.
  LinuxArka yolsuz(nullptr, nullptr);
  EXPECT_THROW(yolsuz.calanlar(false), MedyaYok);
  EXPECT_EQ(yolsuz.caliyor_mu(false), std::nullopt);
  EXPECT_EQ(yolsuz.uygulama_sustur(true), std::nullopt);
  EXPECT_THROW(yolsuz.ses_al(), std::runtime_error);
}

// In Spotify-only mode, a running Spotify stream with no Spotify on the bus cannot be paused. An
// empty list would claim that nothing plays, so calanlar throws MedyaYok while caliyor_mu still
// says true.
TEST_F(LinuxArkaTest, OynaticiOlarakGorunmeyenSpotifyAkisiMedyaYokDedirtir) {
  mpris->ekle("vlc", "VLC", "Playing");
  struct Durum {
    std::vector<SesAkisi> akislar;
    bool gizli;
  };
  // A stream row is its id, two names, muted and corked. Either name may identify Spotify: row
  // three matches by the first, row four by the second.
  const Durum durumlar[] = {
      {{}, false},
      {{{3, "vlc", "VLC", false, false}}, false},
      {{{3, "spotify", "", false, false}}, true},
      {{{4, "pacat", "Spotify", true, false}}, true},     // muted by us earlier: still plays
      {{{5, "spotify", "Spotify", false, true}}, false},  // corked: holds the stream, silent
  };
  for (const auto& d : durumlar) {
    ses->liste = d.akislar;
    if (d.gizli) {
      EXPECT_THROW(arka->calanlar(true), MedyaYok) << d.akislar.size();
      EXPECT_EQ(arka->caliyor_mu(true), true);
    } else {
      EXPECT_TRUE(arka->calanlar(true).empty());
      EXPECT_EQ(arka->caliyor_mu(true), false);
    }
    EXPECT_EQ(arka->calanlar(false).size(), 1u);  // not Spotify-only: the players alone
  }
  // A Spotify on the bus, even paused, answers for itself.
  ses->liste = {{3, "spotify", "", false, false}};
  mpris->ekle("spotify", "Spotify", "Paused");
  EXPECT_TRUE(arka->calanlar(true).empty());
  // Without the sound server nothing is hidden.
  mpris->liste.pop_back();
  ses->ulasilamaz = true;
  EXPECT_TRUE(arka->calanlar(true).empty());
}

TEST_F(LinuxArkaTest, DuraklatVeOynatOyuncununYanitiniVerir) {
  mpris->ekle("vlc", "VLC", "Playing");
  const Oynatici vlc{VLC, "VLC", nullptr};
  struct Durum {
    KomutSonucu yanit;
    // The return value is compared only in rows where hata is false; the others must throw.
    bool sonuc;
    bool hata;
  };
  // Acceptance and refusal are both answers and become true and false. A player that is gone or
  // does not reply in time gives no answer, which is an exception.
  const Durum durumlar[] = {{KomutSonucu::kabul, true, false},
                            {KomutSonucu::ret, false, false},
                            {KomutSonucu::yok, false, true},
                            {KomutSonucu::zaman_asimi, false, true}};
  for (const auto& d : durumlar) {
    mpris->cevaplar[VLC] = d.yanit;
    mpris->komutlar.clear();
    if (d.hata) {
      EXPECT_THROW(arka->duraklat(vlc), std::runtime_error);
      EXPECT_THROW(arka->oynat(vlc), std::runtime_error);
    } else {
      EXPECT_EQ(arka->duraklat(vlc), d.sonuc);
      EXPECT_EQ(arka->oynat(vlc), d.sonuc);
    }
    using K = std::vector<std::pair<std::string, std::string>>;
    // Each command is sent exactly once whatever the reply, so a refusal or a timeout causes no
    // retry.
    EXPECT_EQ(mpris->komutlar, (K{{"Pause", VLC}, {"Play", VLC}}));
  }
}

// The steps build on each other: the backend remembers what earlier calls saw playing, so their
// order matters.
TEST_F(LinuxArkaTest, HerhangiOynatSonCalaniSonraOynatabilenIlkiniDener) {
  mpris->ekle("a", "A", "Stopped", false);
  mpris->ekle("b", "B", "Stopped", true);
  mpris->ekle("c", "C", "Paused", true);
  mpris->ekle("spotify", "Spotify", "Stopped", true);
  using K = std::vector<std::pair<std::string, std::string>>;
  const std::string A = "org.mpris.MediaPlayer2.a", B = "org.mpris.MediaPlayer2.b",
                    C = "org.mpris.MediaPlayer2.c";

  // Nothing seen playing yet: the first that can play.
  EXPECT_TRUE(arka->herhangi_oynat(false));
  // A comes first in the list but is marked as unable to play, so it is passed over without a
  // command.
  EXPECT_EQ(mpris->komutlar, (K{{"Play", B}}));

  // C was seen playing, then paused: it is the one started again.
  mpris->komutlar.clear();
  mpris->durum_ver("c", "Playing");
  ASSERT_EQ(arka->calanlar(false).size(), 2u);  // B (just started) and C
  mpris->durum_ver("b", "Stopped");
  // Reading the list is what lets the backend notice players. This second reading contains C
  // alone, which makes C the last one seen playing.
  ASSERT_EQ(arka->calanlar(false).size(), 1u);
  mpris->durum_ver("c", "Paused");
  EXPECT_TRUE(arka->herhangi_oynat(false));
  EXPECT_EQ(mpris->komutlar, (K{{"Play", C}}));

  // C refuses, B has gone: the next that can play.
  mpris->komutlar.clear();
  mpris->cevaplar[C] = KomutSonucu::ret;
  mpris->cevaplar[B] = KomutSonucu::yok;
  // Neither a refusal nor a vanished player ends the search, unlike in oynat, where the vanished
  // one throws. Spotify accepts, so the result is true.
  EXPECT_TRUE(arka->herhangi_oynat(false));
  EXPECT_EQ(mpris->komutlar, (K{{"Play", C}, {"Play", B}, {"Play", MPRIS_SPOTIFY}}));

  // Spotify-only: Spotify alone; A never (it cannot play and was never seen playing).
  mpris->komutlar.clear();
  mpris->cevaplar[MPRIS_SPOTIFY] = KomutSonucu::zaman_asimi;
  // A timeout here means false rather than an exception, and no other player is tried in its
  // place.
  EXPECT_FALSE(arka->herhangi_oynat(true));
  EXPECT_EQ(mpris->komutlar, (K{{"Play", MPRIS_SPOTIFY}}));
  // An empty bus is an ordinary false, whereas a bus that does not answer throws.
  mpris->liste.clear();
  EXPECT_FALSE(arka->herhangi_oynat(false));
}

TEST_F(LinuxArkaTest, UygulamaSusturYalnizcaSpotifyinAcikAkislariniKapatir) {
  ses->liste = {{1, "spotify", "Spotify", false, false},
                {2, "firefox", "Firefox", false, false},
                {3, "spotify", "Spotify", true, false},  // the user's mute: left alone
                {4, "pacat", "Spotify", false, false},
                {5, "Spotify", "", false, true}};
  // Outside Spotify-only mode nothing is muted, and nullopt tells this apart from an empty list of
  // handles.
  EXPECT_EQ(arka->uygulama_sustur(false), std::nullopt);
  EXPECT_TRUE(ses->degisen.empty());

  auto tutamaclar = arka->uygulama_sustur(true);
  ASSERT_TRUE(tutamaclar);
  // Handles exist only for streams this call muted: 1, 4 and 5. Stream 3 gets none, so undoing the
  // mute cannot open what the user had closed. The corked stream 5 is included, since it could
  // sound once it resumes.
  EXPECT_EQ(tutamaclar->size(), 3u);
  using D = std::vector<std::pair<std::uint32_t, bool>>;
  EXPECT_EQ(ses->degisen, (D{{1, true}, {4, true}, {5, true}}));
  EXPECT_FALSE(ses->sessiz_mi(2));
  // A second call mutes nothing new.
  EXPECT_EQ(arka->uygulama_sustur(true)->size(), 0u);

  ses->degisen.clear();
  for (const auto& t : *tutamaclar) arka->uygulama_ac(t);
  EXPECT_EQ(ses->degisen, (D{{1, false}, {4, false}, {5, false}}));
  EXPECT_TRUE(ses->sessiz_mi(3));
  // A null handle must pass without an exception.
  arka->uygulama_ac(nullptr);

  // A stream that has gone: the error reaches the caller, which ignores it.
  ses->liste.erase(ses->liste.begin());
  EXPECT_THROW(arka->uygulama_ac((*tutamaclar)[0]), std::runtime_error);
  ses->ulasilamaz = true;
  EXPECT_THROW(arka->uygulama_sustur(true), std::runtime_error);
}

TEST_F(LinuxArkaTest, AnaSesSinirlanirVeSunucuYoksaHataVerir) {
  ses->duzey = 0.37;
  EXPECT_EQ(arka->ses_al(), 0.37);
  arka->ses_ayarla(1.3);
  arka->ses_ayarla(-0.2);
  arka->ses_ayarla(0.25);
  // Levels are limited to the range 0 to 1 before they reach the server: 1.3 becomes 1.0, -0.2
  // becomes 0.0, and 0.25 passes unchanged.
  EXPECT_EQ(ses->ayarlanan, (std::vector<double>{1.0, 0.0, 0.25}));
  arka->sessiz_ayarla(true);
  EXPECT_TRUE(arka->sessiz_mi());
  ses->ulasilamaz = true;
  EXPECT_THROW(arka->ses_al(), std::runtime_error);
  EXPECT_THROW(arka->ses_ayarla(0.5), std::runtime_error);
  EXPECT_THROW(arka->sessiz_mi(), std::runtime_error);
  EXPECT_THROW(arka->sessiz_ayarla(false), std::runtime_error);
}

// The sound controller over LinuxArka.
class LinuxSesKontrolTest : public test::SesKontrolDuzeni {
 protected:
  LinuxSesKontrolTest() {
    auto m = std::make_unique<SahteMpris>();
    auto s = std::make_unique<SahteSesSunucusu>();
    mpris = m.get();
    sunucu = s.get();
    kur(std::make_unique<LinuxArka>(std::move(m), std::move(s)));
  }
  // The inherited ses is the controller here, so the fake sound server goes by sunucu.
  SahteMpris* mpris;
  SahteSesSunucusu* sunucu;
};

// Pausing players is enough in this window, so the master volume is neither changed nor saved.
// Every player paused along the way, at the start or on a later tick, is resumed at the end.
TEST_F(LinuxSesKontrolTest, DuraklatmaPenceresiCalaniDurdururGeriVerirSesiDegistirmez) {
  mpris->ekle("vlc", "VLC", "Playing");
  mpris->ekle("firefox.instance_1_52", "Firefox", "Paused");
  ses->ezan_basla(DURAKLAT, false, 3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Duraklatıldı: VLC"});
  // The user starts Firefox during the window: paused on the next tick.
  mpris->durum_ver("firefox.instance_1_52", "Playing");
  ses->zorla(false);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Duraklatıldı: Firefox"});
  ses->ezan_bitti(3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Kaldığı yerden devam ediyor: Firefox, VLC"});
  EXPECT_TRUE(sunucu->ayarlanan.empty());
  EXPECT_FALSE(sunucu->kapali);
  EXPECT_EQ(kayitli_ses(), nullptr);
}

// An empty list from a working bus is believed: there is no fall back to the master volume, as
// there is in the macOS window with nothing playing. VLC was paused beforehand, so the end of the
// window does not start it.
TEST_F(LinuxSesKontrolTest, HicbirSeyCalmazkenPencereHicbirSeyeDokunmaz) {
  mpris->ekle("vlc", "VLC", "Paused");
  ses->ezan_basla(DURAKLAT, false, 3);
  ses->zorla(false);
  ses->ezan_bitti(3);
  EXPECT_TRUE(yeni_kayit().empty());
  EXPECT_TRUE(mpris->komutlar.empty());
  EXPECT_TRUE(sunucu->ayarlanan.empty());
}

// VLC is on the bus but Spotify is not, so the window mutes Spotify's streams instead of pausing a
// player or lowering the master volume.
TEST_F(LinuxSesKontrolTest, SpotifyKipindeGorunmeyenSpotifyAkisiKisilirVeAcilir) {
  mpris->ekle("vlc", "VLC", "Playing");
  sunucu->liste = {{7, "spotify", "Spotify", false, false}, {8, "vlc", "VLC", false, false}};
  ses->ezan_basla(DURAKLAT, true, 3);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{test::SPOTIFY_KISILDI});
  // A second Spotify stream appears: muted on the next tick; the first is not muted twice.
  sunucu->liste.push_back({9, "spotify", "Spotify", false, false});
  ses->zorla(true);
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{test::SPOTIFY_KISILDI});
  EXPECT_TRUE(sunucu->sessiz_mi(7) && sunucu->sessiz_mi(9));
  EXPECT_FALSE(sunucu->sessiz_mi(8));
  ses->ezan_bitti(3);
  // Streams 7 and 9 were muted on different ticks, yet both are opened here under one log line, so
  // the handles of every tick have to be kept until the end.
  EXPECT_EQ(yeni_kayit(), std::vector<std::string>{"Spotify sesi geri açıldı."});
  EXPECT_FALSE(sunucu->sessiz_mi(7) || sunucu->sessiz_mi(9));
  EXPECT_TRUE(mpris->komutlar.empty());  // VLC plays on
  EXPECT_TRUE(sunucu->ayarlanan.empty());
}

TEST_F(LinuxSesKontrolTest, KisKipindeAnaSesAzalirKapanirVeAynenGeriGelir) {
  sunucu->duzey = 0.6;
  ses->ezan_basla(KIS, false, 1);
  // The saved pair is the level and mute state from before the fade, not the 0.0 and muted state
  // the output has by now.
  EXPECT_EQ(kayitli_ses(), Json::array({0.6, false}));
  EXPECT_EQ(sunucu->duzey, 0.0);
  EXPECT_TRUE(sunucu->kapali);
  // The one-second fade down from 0.6 takes ten volume writes.
  EXPECT_EQ(sunucu->ayarlanan.size(), 10u);
  sunucu->kapali = false;  // the user unmutes
  ses->zorla(false);
  EXPECT_TRUE(sunucu->kapali);
  ses->ezan_bitti(1);
  // The comparison is exact, so the fade back has to end on the saved 0.6 itself. The saved pair
  // is then cleared.
  EXPECT_EQ(sunucu->duzey, 0.6);
  EXPECT_FALSE(sunucu->kapali);
  EXPECT_EQ(kayitli_ses(), nullptr);
}

}  // namespace
}  // namespace telvaru::medya
