// Test support: the stand-in for the Windows system calls behind WindowsArka.
#include "destek/sahte_windows_katmani.hpp"

#include "telvaru/ortak/json.hpp"

#include <stdexcept>

namespace telvaru::test {

namespace {
// Answers the backend's calls from plain objects that a test fills in, and records the calls as
// text. Calls on a media or audio session pass through one helper per kind, which rejects a null
// handle, records the call under the session's name ("-" when it has none) and then throws if that
// session is marked as failing. Calls on the master volume share a similar helper with one failure
// switch. Because recording comes before the simulated failure, the record also holds attempts
// that failed.
std::string ad_metni(const std::optional<std::string>& kimlik) { return kimlik.value_or("-"); }
}  // namespace

std::shared_ptr<SahteMedyaOturumu> SahteWindowsKatmani::medya_ekle(
    std::optional<std::string> kimlik, bool caliyor) {
  auto s = std::make_shared<SahteMedyaOturumu>();
  s->kimlik = std::move(kimlik);
  s->caliyor = caliyor;
  // The list and the caller share one object, so a test can flip `kabul` or `hata` later and the
  // next call sees it.
  medya.push_back(s);
  return s;
}

std::shared_ptr<SahteSesOturumu> SahteWindowsKatmani::ses_ekle(std::optional<std::string> program,
                                                               bool sessiz_mi) {
  auto s = std::make_shared<SahteSesOturumu>();
  s->program = std::move(program);
  s->sessiz = sessiz_mi;
  ses.push_back(s);
  return s;
}

std::vector<std::string> SahteWindowsKatmani::cagrilar_(const std::string& onek) const {
  std::vector<std::string> sonuc;
  for (const auto& c : cagrilar) {
    // A plain prefix match: "ana_seviye" also finds "ana_seviye_ayarla(0.5)", while "ana_seviye("
    // finds only the reads.
    if (c.starts_with(onek)) sonuc.push_back(c);
  }
  return sonuc;
}

void SahteWindowsKatmani::temizle() {
  // Only the record is emptied; sessions, levels and failure switches keep their values.
  cagrilar.clear();
  denenen.clear();
}

void SahteWindowsKatmani::is_parcacigi_hazirla() {
  cagrilar.push_back("is_parcacigi_hazirla()");
  if (hazirlik_hatasi) throw std::runtime_error("RPC_E_CHANGED_MODE");
}

medya::MedyaOturumlari SahteWindowsKatmani::medya_oturumlari() {
  cagrilar.push_back("medya_oturumlari()");
  // A logic_error marks a wrong call by the backend, as opposed to the runtime_error of a
  // simulated system failure.
  if (!winrt) throw std::logic_error("the interface is missing; the backend must not ask");
  if (sorgu_hatasi) throw std::runtime_error("RequestAsync: 0x80004005");
  medya::MedyaOturumlari sonuc;
  sonuc.guncel = guncel;
  for (const auto& s : medya) sonuc.liste.push_back(s);
  return sonuc;
}

SahteMedyaOturumu& SahteWindowsKatmani::_medya(const medya::Tutamac& t, const std::string& islem) {
  if (!t) throw std::logic_error("null media session");
  // The cast is unchecked: the handle must point to a SahteMedyaOturumu, never to an audio
  // session.
  auto& s = *static_cast<SahteMedyaOturumu*>(t.get());
  cagrilar.push_back(islem + "(" + ad_metni(s.kimlik) + ")");
  if (s.hata) throw std::runtime_error("oturum kapandı");
  return s;
}

std::optional<std::string> SahteWindowsKatmani::oturum_kimligi(const medya::Tutamac& oturum) {
  return _medya(oturum, "oturum_kimligi").kimlik;
}

bool SahteWindowsKatmani::oturum_caliyor(const medya::Tutamac& oturum) {
  return _medya(oturum, "oturum_caliyor").caliyor;
}

bool SahteWindowsKatmani::duraklatmayi_dene(const medya::Tutamac& oturum) {
  auto& s = _medya(oturum, "duraklatmayi_dene");
  // Noted before `kabul` is looked at, so refused tries count; a session with `hata` has already
  // thrown and is not added.
  denenen.push_back(oturum);
  if (s.kabul) s.caliyor = false;
  return s.kabul;
}

bool SahteWindowsKatmani::oynatmayi_dene(const medya::Tutamac& oturum) {
  auto& s = _medya(oturum, "oynatmayi_dene");
  denenen.push_back(oturum);
  if (s.kabul) s.caliyor = true;
  return s.kabul;
}

void SahteWindowsKatmani::_ana_ses(const std::string& kayit) {
  cagrilar.push_back(kayit);
  if (ana_ses_hatasi) throw std::runtime_error("varsayılan çıkış aygıtı yok");
}

double SahteWindowsKatmani::ana_seviye() {
  _ana_ses("ana_seviye()");
  return seviye;
}

void SahteWindowsKatmani::ana_seviye_ayarla(double yeni) {
  _ana_ses("ana_seviye_ayarla(" + Json(yeni).dump() + ")");
  // Thrown before the assignment, so a refused change leaves the old level readable.
  if (seviye_ayarlanamaz) throw std::runtime_error("SetMasterVolumeLevelScalar: 0x80004001");
  seviye = yeni;
}

bool SahteWindowsKatmani::ana_sessiz() {
  _ana_ses("ana_sessiz()");
  return sessiz;
}

void SahteWindowsKatmani::ana_sessiz_ayarla(bool yeni) {
  _ana_ses("ana_sessiz_ayarla(" + Json(yeni).dump() + ")");
  sessiz = yeni;
}

std::vector<medya::Tutamac> SahteWindowsKatmani::ses_oturumlari() {
  cagrilar.push_back("ses_oturumlari()");
  return {ses.begin(), ses.end()};
}

SahteSesOturumu& SahteWindowsKatmani::_ses(const medya::Tutamac& t, const std::string& islem) {
  if (!t) throw std::logic_error("null audio session");
  auto& s = *static_cast<SahteSesOturumu*>(t.get());
  cagrilar.push_back(islem + "(" + ad_metni(s.program) + ")");
  if (s.hata) throw std::runtime_error("ses oturumu okunamadı");
  return s;
}

std::optional<std::string> SahteWindowsKatmani::ses_oturumu_programi(const medya::Tutamac& oturum) {
  return _ses(oturum, "ses_oturumu_programi").program;
}

bool SahteWindowsKatmani::ses_oturumu_sessiz(const medya::Tutamac& oturum) {
  return _ses(oturum, "ses_oturumu_sessiz").sessiz;
}

void SahteWindowsKatmani::ses_oturumu_sessiz_ayarla(const medya::Tutamac& oturum, bool yeni) {
  // The new value stands before the program: muting "a.exe" records
  // "ses_oturumu_sessiz_ayarla[true](a.exe)". A failing session throws first and keeps its mute
  // state.
  _ses(oturum, "ses_oturumu_sessiz_ayarla[" + Json(yeni).dump() + "]").sessiz = yeni;
}

void SahteWindowsKatmani::tus_olayi(std::uint8_t tus, std::uint32_t bayrak) {
  // to_string writes the key as a number, not a character: key 65 with flag 2 gives
  // "tus_olayi(65,2)".
  cagrilar.push_back("tus_olayi(" + std::to_string(tus) + "," + std::to_string(bayrak) + ")");
  if (tus_hatasi) throw std::runtime_error("SendInput engellendi");
}

}  // namespace telvaru::test
