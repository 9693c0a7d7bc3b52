// The outcome of opening a pause window, row by row for each kind of backend: what is paused,
// muted or lowered and logged, that enforcement of a steady window changes nothing, and that the
// window's end gives everything back.
#include "destek/ses_kontrol_duzeni.hpp"

#include <gmock/gmock.h>

#include <set>

namespace telvaru::test {
namespace {

using medya::DURAKLAT;
using medya::KIS;
using ::testing::IsEmpty;

// The backends of the outcome table, played by the fake (or the real null backend).
enum class Tip {
  KAPSAMLI,   // Windows with the media-session interface
  ARAYUZSUZ,  // Windows without it: no listing, but Spotify's audio sessions can be muted
  MAC,        // sees some players only, no per-application mute
  BOS,        // the null backend itself
};
enum class Calan { HIC, IKI, HATA };  // nothing plays; Spotify and Müzik play; listing fails

struct Satir {
  const char* ad;
  Tip tip;
  std::string_view mod;
  bool spotify;
  Calan calan;
  std::vector<std::string> log;
  std::vector<std::string> duraklatilan;
  // Whether the window took hold of the master volume, which also decides whether a saved value is
  // expected.
  bool ana_ses;
  std::size_t susturulan;
  // Last and with a default, so only the row without a running Spotify has to give it.
  int oturum = 2;  // Spotify's audio sessions (0: Spotify does not run)
};

// GoogleTest finds this overload through the type's namespace and prints the row's name instead of
// its raw bytes.
void PrintTo(const Satir& s, std::ostream* os) { *os << s.ad; }

class Sonuc : public SesKontrolDuzeni, public ::testing::WithParamInterface<Satir> {};

TEST_P(Sonuc, PencereAcilirZorlanirKapanir) {
  const Satir& s = GetParam();
  if (s.tip == Tip::BOS) {
    // There is no fake in this case and arka is null, so the checks on the fake below are made
    // only if it exists.
    kur(std::make_unique<medya::Arka>());
  } else {
    // The flag is true only for KAPSAMLI and decides how far an empty listing is believed: with
    // it, "nothing plays" ends the matter ("sessiz_kapsamli"); without it the master volume is
    // lowered as a precaution ("sessiz_mac").
    kur(std::make_unique<SahteArka>(s.tip == Tip::KAPSAMLI));
    if (s.calan == Calan::IKI) {
      arka->cal(oynatici("spotify", "Spotify"));
      arka->cal(oynatici("muzik", "Müzik"));
    }
    if (s.calan == Calan::HATA) {
      arka->hata_ekle("calanlar", firlat_hata("sorgu başarısız"));
    }
    // The players set up above go on playing but can no longer be listed, so the ARAYUZSUZ rows
    // come out the same for HIC and IKI.
    if (s.tip == Tip::ARAYUZSUZ) arka->medya_yok_yap(true);
    if (s.tip != Tip::MAC) {
      std::vector<medya::Tutamac> oturumlar;
      for (int i = 0; i < s.oturum; ++i) oturumlar.push_back(yeni_tutamac());
      // Called even with an empty list, which means that Spotify is not running and leaves nothing
      // to do. The MAC rows never make this call, so a failed listing there ends in the master
      // volume.
      arka->oturumlar_ver(oturumlar);
    }
  }
  // Taken before the window opens, for comparison with what plays after it has closed.
  const auto once_calan = arka ? arka->calan_kaynaklar() : std::vector<medya::Oynatici>{};

  ses->ezan_basla(s.mod, s.spotify, 3);
  EXPECT_TRUE(ses->aktif());
  EXPECT_EQ(yeni_kayit(), s.log);
  EXPECT_EQ(adlar(ses->duraklatilan()), s.duraklatilan);
  EXPECT_EQ(ses->ana_ses().has_value(), s.ana_ses);
  EXPECT_EQ(ses->susturulan().size(), s.susturulan);
  if (s.tip == Tip::BOS) {
    // The null backend has no level to read, so null is saved in its place; the window still
    // counts as holding the master volume.
    EXPECT_EQ(kayitli_ses(), Json::parse("[null, false]"));
  } else if (s.ana_ses) {
    // 0.5 is the fake's level before the window. It goes to the file as well, since start-up
    // recovery reads it from there if the window never ends properly.
    EXPECT_EQ(kayitli_ses(), Json::parse("[0.5, false]"));
    EXPECT_EQ(dosyadaki_kayitli_ses(), Json::parse("[0.5, false]"));
    EXPECT_EQ(arka->seviye(), 0.0);
    EXPECT_TRUE(arka->sessiz());
  } else {
    EXPECT_EQ(kayitli_ses(), nullptr);
    EXPECT_EQ(arka->seviye(), 0.5);
    EXPECT_FALSE(arka->sessiz());
  }
  if (arka) {
    EXPECT_EQ(arka->susturulmus_oturumlar().size(), s.susturulan);
  }

  // Enforcement of a steady window changes nothing and says nothing, a repeated failure included.
  for (int i = 0; i < 3; ++i) ses->zorla(s.spotify);
  EXPECT_THAT(yeni_kayit(), IsEmpty());
  EXPECT_EQ(adlar(ses->duraklatilan()), s.duraklatilan);
  EXPECT_EQ(ses->ana_ses().has_value(), s.ana_ses);

  ses->ezan_bitti(3);
  EXPECT_FALSE(ses->aktif());
  EXPECT_FALSE(ses->ana_ses().has_value());
  EXPECT_THAT(ses->duraklatilan(), IsEmpty());
  EXPECT_THAT(ses->susturulan(), IsEmpty());
  EXPECT_EQ(kayitli_ses(), nullptr);
  if (s.ana_ses) {
    EXPECT_EQ(dosyadaki_kayitli_ses(), nullptr);
  }
  if (arka) {
    EXPECT_EQ(arka->seviye(), 0.5);
    EXPECT_FALSE(arka->sessiz());
    EXPECT_THAT(arka->susturulmus_oturumlar(), IsEmpty());
    // Compared as sets of keys, because the order in which players resume does not matter.
    std::set<std::string> once, sonra;
    for (const auto& o : once_calan) once.insert(o.anahtar);
    for (const auto& o : arka->calan_kaynaklar()) sonra.insert(o.anahtar);
    EXPECT_EQ(sonra, once);
  }
}

// Muting Spotify writes one line per audio session, so the default two sessions give the same line
// twice.
std::vector<std::string> iki_kez(const std::string& m) { return {m, m}; }

// KIS rows lower the master volume whatever plays. DURAKLAT rows take the narrowest means that
// works: pause the listed players, else mute Spotify's sessions if only Spotify is meant, else
// lower the master volume. "hata_kapsamli_spotify" shows the middle step: the listing fails, two
// sessions are muted and the master stays at 0.5. In "hata_mac_spotify" there is no such mute, so
// the whole computer goes silent although only Spotify was asked for. "sessiz_arayuzsuz_spotify"
// mutes although nothing plays, because that backend cannot tell.
INSTANTIATE_TEST_SUITE_P(
    SesKontrol, Sonuc,
    ::testing::Values(
        Satir{"kis_kapsamli", Tip::KAPSAMLI, KIS, false, Calan::IKI, {KISILDI}, {}, true, 0},
        Satir{
            "kis_spotify_arayuzsuz", Tip::ARAYUZSUZ, KIS, true, Calan::IKI, {KISILDI}, {}, true, 0},
        Satir{"kis_mac", Tip::MAC, KIS, false, Calan::HIC, {KISILDI}, {}, true, 0},
        Satir{"kis_bos", Tip::BOS, KIS, false, Calan::HIC, {KISILDI}, {}, true, 0},
        Satir{"calan_kapsamli",
              Tip::KAPSAMLI,
              DURAKLAT,
              false,
              Calan::IKI,
              {"Duraklatıldı: Spotify", "Duraklatıldı: Müzik"},
              {"Spotify", "Müzik"},
              false,
              0},
        Satir{"calan_kapsamli_spotify",
              Tip::KAPSAMLI,
              DURAKLAT,
              true,
              Calan::IKI,
              {"Duraklatıldı: Spotify"},
              {"Spotify"},
              false,
              0},
        Satir{"calan_arayuzsuz_spotify",
              Tip::ARAYUZSUZ,
              DURAKLAT,
              true,
              Calan::IKI,
              iki_kez(SPOTIFY_KISILDI),
              {},
              false,
              2},
        Satir{
            "calan_arayuzsuz", Tip::ARAYUZSUZ, DURAKLAT, false, Calan::IKI, {KISILDI}, {}, true, 0},
        Satir{"calan_mac",
              Tip::MAC,
              DURAKLAT,
              false,
              Calan::IKI,
              {"Duraklatıldı: Spotify", "Duraklatıldı: Müzik"},
              {"Spotify", "Müzik"},
              false,
              0},
        Satir{"calan_mac_spotify",
              Tip::MAC,
              DURAKLAT,
              true,
              Calan::IKI,
              {"Duraklatıldı: Spotify"},
              {"Spotify"},
              false,
              0},
        Satir{"calan_bos", Tip::BOS, DURAKLAT, false, Calan::HIC, {KISILDI}, {}, true, 0},
        Satir{"sessiz_kapsamli", Tip::KAPSAMLI, DURAKLAT, false, Calan::HIC, {}, {}, false, 0},
        Satir{"sessiz_arayuzsuz_spotify",
              Tip::ARAYUZSUZ,
              DURAKLAT,
              true,
              Calan::HIC,
              iki_kez(SPOTIFY_KISILDI),
              {},
              false,
              2},
        Satir{"sessiz_arayuzsuz_spotify_kapali",
              Tip::ARAYUZSUZ,
              DURAKLAT,
              true,
              Calan::HIC,
              {},
              {},
              false,
              0,
              0},
        Satir{"sessiz_arayuzsuz",
              Tip::ARAYUZSUZ,
              DURAKLAT,
              false,
              Calan::HIC,
              {KISILDI},
              {},
              true,
              0},
        Satir{"sessiz_mac",
              Tip::MAC,
              DURAKLAT,
              false,
              Calan::HIC,
              {BULUNAMADI_KISILIYOR, KISILDI},
              {},
              true,
              0},
        Satir{"hata_kapsamli",
              Tip::KAPSAMLI,
              DURAKLAT,
              false,
              Calan::HATA,
              {"Medya kontrolü hatası: sorgu başarısız", KISILDI},
              {},
              true,
              0},
        Satir{"hata_kapsamli_spotify",
              Tip::KAPSAMLI,
              DURAKLAT,
              true,
              Calan::HATA,
              {"Medya kontrolü hatası: sorgu başarısız", SPOTIFY_KISILDI, SPOTIFY_KISILDI},
              {},
              false,
              2},
        Satir{"hata_mac_spotify",
              Tip::MAC,
              DURAKLAT,
              true,
              Calan::HATA,
              {"Medya kontrolü hatası: sorgu başarısız", KISILDI},
              {},
              true,
              0}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

}  // namespace
}  // namespace telvaru::test
