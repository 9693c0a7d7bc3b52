// Test support: SahteArka, a scriptable media backend. It models a computer (the sources that
// play, the master level and mute, Spotify's audio sessions), records every call it receives in
// order, and can be told per operation to fail, once, several times or always, with MedyaYok, an
// ordinary error or an error of a type outside std::exception.
//
// Thread-safe: one lock guards the model and the record, so a test thread may script and inspect
// it while the scheduler thread drives it. The lock is never held while `uyu` sleeps or while a
// scripted error is thrown out of an operation.
#pragma once

#include "telvaru/medya/temel.hpp"
#include "telvaru/ortak/json.hpp"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru::test {

// An error that is not a std::exception, for "any kind of error" cases.
struct YabanciHata {
  int kod = 0;
};

// Throwers for SahteArka::hata_ekle.
std::function<void()> firlat_medya_yok();
std::function<void()> firlat_hata(std::string metin);  // std::runtime_error(metin)
std::function<void()> firlat_yabanci();                // YabanciHata{}

// A source record with a fresh handle of its own (so that tests can tell handles apart).
medya::Oynatici oynatici(std::string anahtar, std::string ad);

// The player most tests play.
extern const medya::Oynatici SPOTIFY;

// A fresh audio-session handle.
medya::Tutamac yeni_tutamac();

class SahteArka : public medya::Arka {
 public:
  // One call as the backend received it. `arg` holds the arguments as plain values:
  //   calanlar, caliyor_mu, herhangi_oynat, uygulama_sustur: sadece_spotify (boolean)
  //   duraklat, oynat: the source's anahtar (text), its handle in `tutamac`
  //   uygulama_ac: null, the handle in `tutamac`
  //   ses_ayarla: the level; sessiz_ayarla: the flag; kademeli: [bas, son, sure]
  //   is_parcacigi_basla, ses_al, sessiz_mi: null
  // izin_sorunu is not recorded: another thread reads it at any moment.
  struct Cagri {
    std::string islem;
    Json arg;
    medya::Tutamac tutamac;

    // "islem(arg)" with the argument as compact JSON, "islem()" without one.
    std::string metin() const;
  };

  // `kapsamli`: whether calanlar counts as seeing every source (true like Windows with its
  // media-session interface, false like macOS); `ad` and `fade_adim` are the other attributes.
  explicit SahteArka(bool kapsamli = true, std::string ad = "sahte", int fade_adim = 10);

  std::string_view ad() const noexcept override { return _ad; }
  bool kapsamli() const noexcept override { return _kapsamli; }
  int fade_adim() const noexcept override { return _fade_adim; }

  void is_parcacigi_basla() override;
  // The playing sources in the order they started; with sadece_spotify only those named
  // "Spotify". Throws MedyaYok while medya_yok_yap(true).
  std::vector<medya::Oynatici> calanlar(bool sadece_spotify) override;
  // True when the source was playing; it then stops playing.
  bool duraklat(const medya::Oynatici& o) override;
  // True unless the source was marked with oynatamaz; it then plays (with this record's handle).
  bool oynat(const medya::Oynatici& o) override;
  // Whether a (Spotify, with sadece_spotify) source plays; absent while caliyor_bilinmez_yap(true).
  std::optional<bool> caliyor_mu(bool sadece_spotify) override;
  // Starts the first source given to baslatilabilir that fits sadece_spotify.
  bool herhangi_oynat(bool sadece_spotify) override;
  // Mutes Spotify's sessions that are not muted yet and answers them; absent unless
  // oturumlar_ver gave a list.
  std::optional<std::vector<medya::Tutamac>> uygulama_sustur(bool sadece_spotify) override;
  void uygulama_ac(const medya::Tutamac& tutamac) override;
  std::optional<double> ses_al() override;
  void ses_ayarla(double seviye) override;
  bool sessiz_mi() override;
  void sessiz_ayarla(bool sessiz) override;
  // Records the call, then runs the default fade of Arka, whose ses_ayarla steps apply and obey
  // the plans of "ses_ayarla" (a fade failing halfway: a plan with atla) but are recorded only
  // after adimlari_kaydet(true).
  void kademeli(double bas, double son, double sure,
                const medya::Uyku& uyu = medya::gercek_uyku) override;
  std::optional<std::string> izin_sorunu() override;

  // Scripting the model (not recorded).
  void cal(const medya::Oynatici& o);     // the source starts playing (the user pressed play)
  void durdur(std::string_view anahtar);  // the source stops by itself
  void medya_yok_yap(bool evet);          // calanlar throws MedyaYok
  void seviye_ver(double seviye);         // the master level
  void seviye_okunamaz_yap(bool evet);    // ses_al answers absent
  void sessiz_yap(bool sessiz);           // the user mutes or unmutes
  void caliyor_bilinmez_yap(bool evet);   // caliyor_mu answers absent
  void baslatilabilir(const medya::Oynatici& o);  // herhangi_oynat may start this source
  void oynatamaz(std::string anahtar);            // oynat answers false for this source
  // Spotify's audio sessions; absent: uygulama_sustur cannot mute (answers absent).
  void oturumlar_ver(std::optional<std::vector<medya::Tutamac>> oturumlar);
  void izin_ver(std::optional<std::string> metin);
  // Makes `islem` fail: `firlat` throws the error (see firlat_*). The first `atla` matching calls
  // go through, then `kere` calls fail (-1: every call). For duraklat and oynat, a non-empty
  // `anahtar` limits the plan to that source. The call is recorded before it fails. Plans of one
  // operation are tried in the order they were added; the first one that matches and is not used
  // up decides (while it still skips calls, the call goes through).
  void hata_ekle(std::string islem, std::function<void()> firlat, int atla = 0, int kere = -1,
                 std::string anahtar = "");
  void hatalari_temizle();
  void adimlari_kaydet(bool evet);

  // Reading the model.
  std::vector<medya::Oynatici> calan_kaynaklar() const;
  bool caliyor(const std::string& anahtar) const;  // whether the source with this key plays
  double seviye() const;
  bool sessiz() const;
  std::vector<medya::Tutamac> susturulmus_oturumlar() const;

  // Reading the record.
  std::vector<Cagri> cagrilar() const;
  std::vector<Cagri> cagrilar(std::string_view islem) const;
  std::vector<std::string> metinler() const;  // Cagri::metin of every call, in order
  std::size_t say(std::string_view islem) const;
  void kayitlari_temizle();
  // Waits until `islem` has been called at least `kac` times in all; false after `sure`.
  bool bekle(std::string_view islem, std::size_t kac, std::chrono::milliseconds sure) const;

 private:
  // Records the call and throws if a plan says so. Called with `kilit` held.
  void _gir(std::unique_lock<std::mutex>& kilit, std::string islem, Json arg = nullptr,
            medya::Tutamac tutamac = nullptr, const std::string& anahtar = "");
  bool _uyar(const medya::Oynatici& o, bool sadece_spotify) const;

  struct HataPlani {
    std::function<void()> firlat;
    int atla;
    int kere;
    std::string anahtar;
  };

  const std::string _ad;
  const bool _kapsamli;
  const int _fade_adim;

  mutable std::mutex _kilit;
  mutable std::condition_variable _degisti;
  std::vector<Cagri> _cagrilar;
  std::map<std::string, std::vector<HataPlani>, std::less<>> _planlar;
  std::vector<medya::Oynatici> _calan;
  std::vector<medya::Oynatici> _baslatilabilir;
  std::set<std::string, std::less<>> _oynatamaz;
  bool _medya_yok = false;
  double _seviye = 0.5;
  bool _seviye_okunamaz = false;
  bool _sessiz = false;
  bool _caliyor_bilinmez = false;
  std::optional<std::vector<medya::Tutamac>> _oturumlar;
  std::vector<medya::Tutamac> _susturulmus;
  std::optional<std::string> _izin;
  bool _adimlari_kaydet = false;
  bool _fade_icinde = false;
};

}  // namespace telvaru::test
