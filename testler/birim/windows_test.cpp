// WindowsArka over the stand-in layer: display names, which sessions count as playing, which
// session is asked to start music and when the media key is sent instead, Spotify's own audio
// sessions, and the master-volume calls.
#include "telvaru/medya/windows.hpp"

#include "destek/sahte_windows_katmani.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace telvaru::medya {
namespace {

using test::SahteWindowsKatmani;

const std::string WIN_CHROME = "Chrome";
const std::string WIN_SPOTIFY = "Spotify.exe";
// The record of one full key press, down and then up, in that order.
const std::vector<std::string> TUS_BASILDI = {"tus_olayi(179,0)", "tus_olayi(179,2)"};

// An id may be absent or empty; these are separate cases that both end in the name Medya.
struct AdOrnegi {
  std::optional<std::string> kimlik;
  std::string ad;
};

TEST(WindowsAdlari, UygulamaAdi) {
  // Known fragments are looked for first, in any letter case. Otherwise the name is what follows
  // the last "!" or backslash, less a final ".exe" in any case:
  // Vendor.App_1a2b!C:\Tools\Oynatıcı.Exe becomes Oynatıcı.Exe and then Oynatıcı.
  const AdOrnegi ornekler[] = {
      {"Chrome", "Google Chrome"},
      {"CHROME", "Google Chrome"},
      {R"(C:\Program Files\Google\Chrome\Application\chrome.exe)", "Google Chrome"},
      {"Spotify.exe", "Spotify"},
      {"SpotifyAB.SpotifyMusic_zpdnekdrzrea0!Spotify", "Spotify"},
      // Both fragments: the first row of the table wins.
      {"chrome-spotify-bridge", "Spotify"},
      {"MSEdge", "Microsoft Edge"},
      {"Microsoft.ZuneMusic_8wekyb3d8bbwe!Microsoft.ZuneMusic", "Medya Oynatıcı"},
      {"zUnEmUsIc", "Medya Oynatıcı"},
      {"Microsoft.Media.Player", "Medya Oynatıcı"},
      {"AppleInc.AppleMusicWin_nzyj5cx40ttqa!App", "Apple Music"},
      {"VideoLAN.VLC", "VLC"},
      {"Vendor.App_1a2b!Player", "Player"},
      {R"(C:\Tools\Player.EXE)", "Player"},
      {R"(Vendor.App_1a2b!C:\Tools\Oynatıcı.Exe)", "Oynatıcı"},
      // No fragment, no "!" and no backslash: the id itself, less a final ".exe".
      {"308046B0AF4A39CB", "308046B0AF4A39CB"},
      {"foobar2000.exe", "foobar2000"},
      {"player.exe.backup", "player.exe.backup"},
      {"", "Medya"},
      {std::nullopt, "Medya"},
  };
  for (const auto& o : ornekler) {
    EXPECT_EQ(uygulama_adi(o.kimlik), o.ad) << o.kimlik.value_or("(yok)");
  }
}

// Covers both kinds of id that Spotify appears under, the packaged app's and the plain program's.
// An absent id answers false like an empty one.
TEST(WindowsAdlari, SpotifyMi) {
  EXPECT_TRUE(spotify_kimligi_mi("SpotifyAB.SpotifyMusic_zpdnekdrzrea0!Spotify"));
  EXPECT_TRUE(spotify_kimligi_mi("SPOTIFY.EXE"));
  EXPECT_FALSE(spotify_kimligi_mi("Chrome"));
  EXPECT_FALSE(spotify_kimligi_mi(""));
  EXPECT_FALSE(spotify_kimligi_mi(std::nullopt));
}

// Drives the backend directly, without the controller, so return values and exceptions are seen
// before anything turns them into log lines.
class WindowsArkaTest : public ::testing::Test {
 protected:
  SahteWindowsKatmani* katman = nullptr;  // owned by `arka`
  std::unique_ptr<WindowsArka> arka;

  explicit WindowsArkaTest() { kur(true); }

  // Replaces both the backend and its layer, so sessions and error switches set on the previous
  // layer are gone afterwards and must be set again.
  void kur(bool winrt) {
    auto k = std::make_unique<SahteWindowsKatmani>();
    k->winrt = winrt;
    katman = k.get();
    arka = std::make_unique<WindowsArka>(std::move(k));
  }
};

TEST_F(WindowsArkaTest, Nitelikler) {
  EXPECT_EQ(arka->ad(), "windows");
  EXPECT_TRUE(arka->HAS_WINRT);
  EXPECT_TRUE(arka->kapsamli());
  // Steps per second of a fade; the last test of this group counts them.
  EXPECT_EQ(arka->fade_adim(), 10);
  EXPECT_EQ(arka->izin_sorunu(), std::nullopt);
  kur(false);
  EXPECT_FALSE(arka->HAS_WINRT);
  EXPECT_FALSE(arka->kapsamli());
  // A missing layer is refused at construction, so later calls need not deal with one.
  EXPECT_THROW(WindowsArka(nullptr), std::invalid_argument);
}

TEST_F(WindowsArkaTest, IsParcacigiHazirligiHicHataVermez) {
  katman->hazirlik_hatasi = true;
  EXPECT_NO_THROW(arka->is_parcacigi_basla());
  // The preparation was really attempted once; its error was swallowed and not avoided.
  EXPECT_EQ(katman->cagrilar, std::vector<std::string>{"is_parcacigi_hazirla()"});
}

TEST_F(WindowsArkaTest, CalanlarYoneticininSirasiylaVeAdlariyla) {
  auto sekme = katman->medya_ekle(WIN_CHROME, true);
  auto vlc = katman->medya_ekle("VideoLAN.VLC", false);
  auto spotify = katman->medya_ekle(WIN_SPOTIFY, true);
  auto kimliksiz = katman->medya_ekle(std::nullopt, true);

  auto calan = arka->calanlar(false);
  // Four sessions were added, but VLC is not playing and is left out. The others keep the order in
  // which the manager lists them.
  ASSERT_EQ(calan.size(), 3u);
  EXPECT_EQ(calan[0].anahtar, WIN_CHROME);
  EXPECT_EQ(calan[0].ad, "Google Chrome");
  EXPECT_EQ(calan[0].tutamac, sekme);
  EXPECT_EQ(calan[1].anahtar, WIN_SPOTIFY);
  EXPECT_EQ(calan[1].ad, "Spotify");
  EXPECT_EQ(calan[1].tutamac, spotify);
  // A session without an id still counts as playing, under an empty key and the general name.
  EXPECT_EQ(calan[2].anahtar, "");
  EXPECT_EQ(calan[2].ad, "Medya");
  EXPECT_EQ(calan[2].tutamac, kimliksiz);

  // Spotify-only: the other sessions are not even asked whether they play.
  katman->temizle();
  calan = arka->calanlar(true);
  ASSERT_EQ(calan.size(), 1u);
  EXPECT_EQ(calan[0].tutamac, spotify);
  EXPECT_EQ(katman->cagrilar_("oturum_caliyor"),
            std::vector<std::string>{"oturum_caliyor(Spotify.exe)"});
}

TEST_F(WindowsArkaTest, DuraklatVeOynatOturumunCevabiniVerir) {
  auto spotify = katman->medya_ekle(WIN_SPOTIFY, true);
  auto o = arka->calanlar(false).at(0);
  EXPECT_TRUE(arka->duraklat(o));
  EXPECT_FALSE(spotify->caliyor);
  spotify->kabul = false;
  // A refusal is an ordinary false, while a failing call, checked next, throws. Callers can tell
  // the two apart.
  EXPECT_FALSE(arka->oynat(o));
  spotify->hata = true;
  EXPECT_THROW(arka->oynat(o), std::runtime_error);
  EXPECT_THROW(arka->duraklat(Oynatici{"x", "x", nullptr}), std::invalid_argument);
}

TEST_F(WindowsArkaTest, ArayuzYoksaYaDaSorguBasarisizsaMedyaYok) {
  katman->medya_ekle(WIN_SPOTIFY, true);
  // The session added above went away with the old layer. The exception here comes from the
  // missing interface alone, as the empty call record below confirms.
  kur(false);
  EXPECT_THROW(arka->calanlar(false), MedyaYok);
  // caliyor_mu does not throw as calanlar does: it answers with an empty optional, meaning
  // unknown, which must not be confused with false for nothing playing.
  EXPECT_EQ(arka->caliyor_mu(false), std::nullopt);
  EXPECT_TRUE(katman->cagrilar.empty());

  kur(true);
  katman->sorgu_hatasi = true;
  // Written out with try and not EXPECT_THROW because the message matters too: the layer's error
  // text has to arrive unchanged.
  try {
    arka->calanlar(false);
    ADD_FAILURE() << "MedyaYok bekleniyordu";
  } catch (const MedyaYok& e) {
    EXPECT_STREQ(e.what(), "RequestAsync: 0x80004005");
  }
  EXPECT_EQ(arka->caliyor_mu(true), std::nullopt);

  // A session that fails while it is read fails the whole query.
  katman->sorgu_hatasi = false;
  // Only the reading of this session fails, yet no partial list is returned.
  katman->medya_ekle(WIN_CHROME, true)->hata = true;
  EXPECT_THROW(arka->calanlar(false), MedyaYok);
  EXPECT_EQ(arka->caliyor_mu(false), std::nullopt);
}

TEST_F(WindowsArkaTest, CaliyorMu) {
  // A query that works and finds no session is a definite false, not an empty optional.
  EXPECT_EQ(arka->caliyor_mu(false), std::optional<bool>(false));
  katman->medya_ekle(WIN_CHROME, true);
  auto spotify = katman->medya_ekle(WIN_SPOTIFY, false);
  EXPECT_EQ(arka->caliyor_mu(false), std::optional<bool>(true));
  EXPECT_EQ(arka->caliyor_mu(true), std::optional<bool>(false));
  spotify->caliyor = true;
  EXPECT_EQ(arka->caliyor_mu(true), std::optional<bool>(true));
}

TEST_F(WindowsArkaTest, HerhangiOynatYalnizcaGuncelOturumuSorar) {
  auto sekme = katman->medya_ekle(WIN_CHROME, false);
  auto spotify = katman->medya_ekle(WIN_SPOTIFY, false);
  // The current session is an object of its own, and it refuses.
  katman->guncel = std::make_shared<test::SahteMedyaOturumu>(*spotify);
  katman->guncel->kabul = false;

  EXPECT_FALSE(arka->herhangi_oynat(false));
  // After the refusal neither the listed sessions nor the key are tried, so sekme stays silent.
  EXPECT_EQ(katman->denenen, std::vector<Tutamac>{katman->guncel});
  EXPECT_TRUE(katman->cagrilar_("tus_olayi").empty());
  EXPECT_FALSE(sekme->caliyor);

  // No current session: the first of the list.
  katman->guncel = nullptr;
  katman->temizle();
  EXPECT_TRUE(arka->herhangi_oynat(false));
  EXPECT_EQ(katman->denenen, std::vector<Tutamac>{sekme});

  // Spotify-only: the first Spotify session, whatever is current.
  katman->guncel = sekme;
  katman->temizle();
  EXPECT_TRUE(arka->herhangi_oynat(true));
  EXPECT_EQ(katman->denenen, std::vector<Tutamac>{spotify});
  EXPECT_TRUE(katman->cagrilar_("tus_olayi").empty());
}

// One situation and its outcome. The expected answer and the expected key press are separate,
// because a press can be attempted and still fail.
struct TusOrnegi {
  const char* ne;
  bool winrt;
  bool sorgu_hatasi;
  bool spotify_oturumu_var;  // a session that is not Spotify's is always there
  bool sadece_spotify;
  bool tus_hatasi;
  bool cevap;
  bool tus;  // the key is pressed and released
};

// The key stands in for a session only when none can be asked: no interface, a failed query or an
// empty list. It reaches whichever program listens to it, so in Spotify-only mode it is not sent.
TEST_F(WindowsArkaTest, MedyaTusu) {
  const TusOrnegi ornekler[] = {
      {"arayüz yok", false, false, false, false, false, true, true},
      {"sorgu başarısız", true, true, false, false, false, true, true},
      {"tuş gönderilemedi", false, false, false, false, true, false, true},
      {"yalnız Spotify, arayüz yok", false, false, false, true, false, false, false},
      {"yalnız Spotify, Spotify oturumu yok", true, false, false, true, false, false, false},
  };
  for (const auto& o : ornekler) {
    SCOPED_TRACE(o.ne);
    kur(o.winrt);
    katman->sorgu_hatasi = o.sorgu_hatasi;
    katman->tus_hatasi = o.tus_hatasi;
    // Present in every row, so the check that no session was tried at the end of the loop has
    // something it could catch.
    katman->medya_ekle(WIN_CHROME, false);
    if (o.spotify_oturumu_var) katman->medya_ekle(WIN_SPOTIFY, false);
    EXPECT_EQ(arka->herhangi_oynat(o.sadece_spotify), o.cevap);
    auto tuslar = katman->cagrilar_("tus_olayi");
    if (o.tus && !o.tus_hatasi) {
      EXPECT_EQ(tuslar, TUS_BASILDI);
    } else if (o.tus) {
      // The press is recorded before it fails, and the release is then not sent.
      EXPECT_EQ(tuslar, std::vector<std::string>{TUS_BASILDI[0]});
    } else {
      EXPECT_TRUE(tuslar.empty());
    }
    EXPECT_TRUE(katman->denenen.empty());
  }
  // No session at all: the key.
  kur(true);
  EXPECT_TRUE(arka->herhangi_oynat(false));
  EXPECT_EQ(katman->cagrilar_("tus_olayi"), TUS_BASILDI);
}

TEST_F(WindowsArkaTest, UygulamaSusturYalnizcaSpotifyninAcikOturumlarini) {
  auto sistem = katman->ses_ekle(std::nullopt, false);
  auto spotify = katman->ses_ekle("SPOTIFY.EXE", false);
  auto kullanici = katman->ses_ekle("Spotify.exe", true);
  auto chrome = katman->ses_ekle("chrome.exe", false);
  // Contains the program's name without being it: audio sessions are matched by the whole file
  // name, in any letter case, not by a fragment as display names are.
  auto benzer = katman->ses_ekle("notspotify.exe", false);

  // An empty optional says that muting single programs does not apply to this request, and the
  // layer is not touched. The empty list further down says that it applied but found nothing to
  // mute.
  EXPECT_EQ(arka->uygulama_sustur(false), std::nullopt);
  EXPECT_TRUE(katman->cagrilar.empty());

  auto susturulan = arka->uygulama_sustur(true);
  ASSERT_TRUE(susturulan.has_value());
  // The session the user had muted is not returned, so whoever undoes the list cannot open it by
  // mistake.
  EXPECT_EQ(*susturulan, std::vector<Tutamac>{spotify});
  EXPECT_TRUE(spotify->sessiz);
  EXPECT_FALSE(sistem->sessiz || chrome->sessiz || benzer->sessiz);
  EXPECT_TRUE(katman->cagrilar_("ana_").empty());

  arka->uygulama_ac(susturulan->front());
  EXPECT_FALSE(spotify->sessiz);
  EXPECT_TRUE(kullanici->sessiz);

  // Spotify not running: an empty list.
  katman->ses = {sistem, chrome};
  susturulan = arka->uygulama_sustur(true);
  ASSERT_TRUE(susturulan.has_value());
  EXPECT_TRUE(susturulan->empty());
}

// The caller gets an exception and no list, so it could not undo a partial mute itself. The
// backend has to open what it had already muted before the error leaves it.
TEST_F(WindowsArkaTest, UygulamaSusturHataVerinceSusturduklariniGeriAcar) {
  auto ilk = katman->ses_ekle("Spotify.exe", false);
  katman->ses_ekle("Spotify.exe", false)->hata = true;
  auto son = katman->ses_ekle("Spotify.exe", false);
  EXPECT_THROW(arka->uygulama_sustur(true), std::runtime_error);
  EXPECT_FALSE(ilk->sessiz);
  EXPECT_FALSE(son->sessiz);
  // Both entries belong to the first session, muted and then opened again. The second fails
  // without an entry and the third is not reached.
  EXPECT_EQ(katman->cagrilar_("ses_oturumu_sessiz_ayarla"),
            (std::vector<std::string>{"ses_oturumu_sessiz_ayarla[true](Spotify.exe)",
                                      "ses_oturumu_sessiz_ayarla[false](Spotify.exe)"}));
}

TEST_F(WindowsArkaTest, AnaSes) {
  katman->seviye = 0.25;
  katman->sessiz = true;
  EXPECT_EQ(arka->ses_al(), std::optional<double>(0.25));
  EXPECT_TRUE(arka->sessiz_mi());
  arka->sessiz_ayarla(false);
  EXPECT_FALSE(katman->sessiz);

  // Each request with the level that must reach the layer, limited to the range 0.0 to 1.0. The
  // last pair also leaves the level at 1.0 for the check after the loop.
  const std::pair<double, double> ayarlar[] = {{0.4, 0.4}, {1.3, 1.0}, {-0.2, 0.0}, {1.0, 1.0}};
  for (auto [istenen, ayarlanan] : ayarlar) {
    arka->ses_ayarla(istenen);
    EXPECT_EQ(katman->seviye, ayarlanan) << istenen;
  }
  // NaN is neither below 0 nor above 1, so limiting the range cannot catch it. It is rejected
  // before the level is changed.
  EXPECT_THROW(arka->ses_ayarla(std::nan("")), std::invalid_argument);
  EXPECT_EQ(katman->seviye, 1.0);

  // No output device: every master-volume call raises, none answers absent.
  katman->ana_ses_hatasi = true;
  EXPECT_THROW(arka->ses_al(), std::runtime_error);
  EXPECT_THROW(arka->sessiz_mi(), std::runtime_error);
  EXPECT_THROW(arka->ses_ayarla(0.5), std::runtime_error);
  EXPECT_THROW(arka->sessiz_ayarla(true), std::runtime_error);
}

TEST_F(WindowsArkaTest, VarsayilanKademeliOnAdimSaniyede) {
  std::vector<double> uykular;
  // Three seconds at ten steps a second make 30 steps of 0.6 / 30 = 0.02, so the first level set
  // is 0.58 and the last exactly 0.0. The sleep is only recorded, once per step, and the test
  // takes no real time.
  arka->kademeli(0.6, 0.0, 3, [&](double s) { uykular.push_back(s); });
  auto ayarlar = katman->cagrilar_("ana_seviye_ayarla");
  ASSERT_EQ(ayarlar.size(), 30u);
  EXPECT_EQ(ayarlar.front(), "ana_seviye_ayarla(0.58)");
  EXPECT_EQ(ayarlar.back(), "ana_seviye_ayarla(0.0)");
  EXPECT_EQ(uykular.size(), 30u);
}

}  // namespace
}  // namespace telvaru::medya
