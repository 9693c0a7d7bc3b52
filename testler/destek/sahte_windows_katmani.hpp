// Test support: SahteWindowsKatmani, a stand-in for the Windows system calls behind WindowsArka.
// It models the media sessions (id, playing, whether a request is accepted), the current session,
// the master level and mute, the audio sessions of the output device with their processes, and
// records every call in order. Handles are the model's own objects, so a test can tell whether the
// backend acted on the very session object it was given. One thread only.
#pragma once

#include "telvaru/medya/windows.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace telvaru::test {

struct SahteMedyaOturumu {
  std::optional<std::string> kimlik;
  bool caliyor = false;
  bool kabul = true;  // whether TryPause/TryPlay are accepted (and change `caliyor`)
  bool hata = false;  // every call on this session fails (the session has gone)
};

struct SahteSesOturumu {
  std::optional<std::string> program;  // absent: no process
  bool sessiz = false;
  bool hata = false;  // reading this session fails
};

class SahteWindowsKatmani : public medya::WindowsKatmani {
 public:
  // The model; the test changes it between calls.
  bool winrt = true;          // the media-session interface could be loaded
  bool sorgu_hatasi = false;  // asking the manager fails
  bool hazirlik_hatasi = false;
  bool tus_hatasi = false;
  std::vector<std::shared_ptr<SahteMedyaOturumu>> medya;
  std::shared_ptr<SahteMedyaOturumu> guncel;  // null: no current session
  std::vector<std::shared_ptr<SahteSesOturumu>> ses;
  double seviye = 0.5;
  bool sessiz = false;
  bool ana_ses_hatasi = false;  // no default output device
  // Setting the level answers E_NOTIMPL (as under Wine); reading it and the mute still work.
  bool seviye_ayarlanamaz = false;

  // The record: every call as "islem(arg)" and the handles given to the try calls, in order.
  std::vector<std::string> cagrilar;
  std::vector<medya::Tutamac> denenen;

  // Adds a media session and answers it.
  std::shared_ptr<SahteMedyaOturumu> medya_ekle(std::optional<std::string> kimlik, bool caliyor);
  std::shared_ptr<SahteSesOturumu> ses_ekle(std::optional<std::string> program, bool sessiz);

  // Calls whose text begins with `onek`.
  std::vector<std::string> cagrilar_(const std::string& onek) const;
  void temizle();

  void is_parcacigi_hazirla() override;
  bool medya_oturumlari_var() const override { return winrt; }
  medya::MedyaOturumlari medya_oturumlari() override;
  std::optional<std::string> oturum_kimligi(const medya::Tutamac& oturum) override;
  bool oturum_caliyor(const medya::Tutamac& oturum) override;
  bool duraklatmayi_dene(const medya::Tutamac& oturum) override;
  bool oynatmayi_dene(const medya::Tutamac& oturum) override;
  double ana_seviye() override;
  void ana_seviye_ayarla(double seviye) override;
  bool ana_sessiz() override;
  void ana_sessiz_ayarla(bool sessiz) override;
  std::vector<medya::Tutamac> ses_oturumlari() override;
  std::optional<std::string> ses_oturumu_programi(const medya::Tutamac& oturum) override;
  bool ses_oturumu_sessiz(const medya::Tutamac& oturum) override;
  void ses_oturumu_sessiz_ayarla(const medya::Tutamac& oturum, bool sessiz) override;
  void tus_olayi(std::uint8_t tus, std::uint32_t bayrak) override;

 private:
  SahteMedyaOturumu& _medya(const medya::Tutamac& t, const std::string& islem);
  SahteSesOturumu& _ses(const medya::Tutamac& t, const std::string& islem);
  void _ana_ses(const std::string& kayit);
};

}  // namespace telvaru::test
