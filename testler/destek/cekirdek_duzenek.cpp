// Test support for the core and its threads.
#include "destek/cekirdek_duzenek.hpp"

#include "telvaru/temel/dosyalar.hpp"

#include <algorithm>
#include <fstream>
#include <thread>

namespace telvaru::test {

// The time is read after the wait, so a held thread returns the value set while it was waiting. An
// empty `_tutulan` equals no thread id, and an open gate therefore stops nobody.
Zaman ElSaati::simdi() const {
  std::unique_lock k(_kilit);
  if (_tutulan == std::this_thread::get_id()) {
    ++_bekleyen;
    // Wakes `okuyucu_bekle`, which watches `_bekleyen`; the wait below then releases the lock, so
    // that `ac` can take it.
    _degisti.notify_all();
    _degisti.wait(k, [this] { return !_tutulan; });
    --_bekleyen;
  }
  return Zaman{std::chrono::milliseconds{_ms.load()}};
}

void ElSaati::kapat(std::thread::id tutulan) {
  std::lock_guard k(_kilit);
  _tutulan = tutulan;
}

// Has to wake all waiters, because the held reader and a test inside `okuyucu_bekle` share one
// condition variable.
void ElSaati::ac() {
  std::lock_guard k(_kilit);
  _tutulan.reset();
  _degisti.notify_all();
}

bool ElSaati::okuyucu_bekle(std::chrono::milliseconds sure) const {
  std::unique_lock k(_kilit);
  return _degisti.wait_for(k, sure, [this] { return _bekleyen > 0; });
}

Yanit SahteServis::gonder(std::string_view, const std::string& adres, const Basliklar&,
                          const std::optional<std::string>&, double) {
  std::unique_lock k(_kilit);
  // Recorded before the outcome is decided, so `istek_bekle` also counts requests that hang or
  // fail.
  _adresler.push_back(adres);
  _degisti.notify_all();
  // A request that already hangs is freed only by `iptal`; `asili_kal(false)` affects later
  // requests. The cancelled state is never reset, so every request after it fails too.
  if (_asili) _degisti.wait(k, [this] { return _iptal; });
  if (_iptal) throw AgHatasi("iptal edildi");
  // The district id in the address is not looked at: any district gets the same days.
  if (!_gunler || adres.find("/vakitler/") == std::string::npos) {
    throw AgHatasi("bağlantı kurulamadı");
  }
  return Yanit{200, Json{{"gunler", *_gunler}}.dump()};
}

void SahteServis::iptal() {
  std::lock_guard k(_kilit);
  _iptal = true;
  _degisti.notify_all();
}

void SahteServis::gunler_ver(std::optional<Json> gunler) {
  std::lock_guard k(_kilit);
  _gunler = std::move(gunler);
}

void SahteServis::asili_kal(bool evet) {
  std::lock_guard k(_kilit);
  _asili = evet;
}

std::vector<std::string> SahteServis::adresler() const {
  std::lock_guard k(_kilit);
  return _adresler;
}

// Counts all requests since construction, so waiting for a further one needs a number above the
// present size of `adresler()`.
bool SahteServis::istek_bekle(std::size_t kac, std::chrono::milliseconds sure) const {
  std::unique_lock k(_kilit);
  return _degisti.wait_for(k, sure, [&] { return _adresler.size() >= kac; });
}

bool SahteServis::iptal_edildi() const {
  std::lock_guard k(_kilit);
  return _iptal;
}

bool SahteServis::iptal_bekle(std::chrono::milliseconds sure) const {
  std::unique_lock k(_kilit);
  return _degisti.wait_for(k, sure, [this] { return _iptal; });
}

// The .invalid domain is reserved and never resolves, so the address cannot belong to a real host.
Sunucu sahte_sunucu(std::shared_ptr<SahteServis> tasima) {
  return Sunucu{"https://sahte.invalid/api/v1", std::move(tasima), 1.0};
}

// The count and the thread id change under one lock: a test that has seen a pass can rely on
// `is_parcacigi` being set.
void Gecisler::say() {
  std::lock_guard k(_kilit);
  ++_sayi;
  _is_parcacigi = std::this_thread::get_id();
  _degisti.notify_all();
}

std::size_t Gecisler::sayi() const {
  std::lock_guard k(_kilit);
  return _sayi;
}

std::thread::id Gecisler::is_parcacigi() const {
  std::lock_guard k(_kilit);
  return _is_parcacigi;
}

bool Gecisler::bekle(std::size_t en_az, std::chrono::milliseconds sure) const {
  std::unique_lock k(_kilit);
  return _degisti.wait_for(k, sure, [&] { return _sayi >= en_az; });
}

// A missing log gives an empty list, since the first getline already fails.
std::vector<std::string> kayit_mesajlari(const std::filesystem::path& klasor) {
  std::vector<std::string> mesajlar;
  std::ifstream f(klasor / "kayit.txt", std::ios::binary);
  std::string satir;
  // Fourteen characters of date and time plus two spaces; a shorter line is kept whole.
  constexpr std::size_t ONEK = 16;  // "13.10 14:05:09  "
  while (std::getline(f, satir)) {
    // The file is opened in binary mode, so a Windows line end leaves its carriage return here.
    if (!satir.empty() && satir.back() == '\r') satir.pop_back();
    mesajlar.push_back(satir.size() >= ONEK ? satir.substr(ONEK) : satir);
  }
  return mesajlar;
}

Json gun_nesnesi(const std::string& imsak, const std::string& ogle, const std::string& ikindi,
                 const std::string& aksam, const std::string& yatsi) {
  return Json{
      {"Imsak", imsak}, {"Ogle", ogle}, {"Ikindi", ikindi}, {"Aksam", aksam}, {"Yatsi", yatsi}};
}

void vakit_onbellegi_yaz(const std::filesystem::path& klasor, const std::string& ilce_id,
                         const Json& gunler) {
  Json icerik{{"ilce_id", ilce_id}, {"guncelleme", 0}, {"gunler", gunler}};
  std::ofstream f(klasor / ("vakitler_" + ilce_id + ".json"), std::ios::binary);
  f << icerik.dump(1);
}

Zaman an(int saat, int dakika, int saniye) { return zaman_yap(TEST_GUNU, saat, dakika, saniye); }

Json test_gunleri(const std::string& ogle, const std::string& ikindi) {
  Json gunler = Json::object();
  // Six days, 2026-10-11 to 2026-10-16, so tests can look back and past midnight.
  for (int i = -2; i <= 3; ++i) {
    Gun g{std::chrono::local_days{TEST_GUNU} + std::chrono::days{i}};
    gunler[gun_metni(g)] = gun_nesnesi("05:50", ogle, ikindi, "18:50", "20:10");
  }
  return gunler;
}

// The files are written before the core is built, so that it can find them from its beginning.
// Values in `k.ayarlar` replace the two defaults with the same key.
void CekirdekDuzenegi::kur(Kurulum k) {
  Json ayarlar{{"fade_sn", 0}, {"program_acik", false}};
  ayarlar.update(k.ayarlar);
  json_yaz("ayarlar.json", ayarlar);
  if (k.durum) json_yaz("durum.json", *k.durum);
  if (k.gunler) vakit_onbellegi_yaz(klasor.yol(), "9541", *k.gunler);
  auto sahte = std::make_unique<SahteArka>(k.kapsamli);
  // Taken before the move, which leaves `sahte` empty; the pointer is good only while the core
  // lives.
  arka = sahte.get();
  Zamanlama z;
  z.tik_sn = 3600;
  z.bekleme_sn = 3600;
  z.sabit_saat = sabit.saat();
  z.gecis_sonrasi = gecisler.fonksiyon();
  c = std::make_unique<Cekirdek>(k.sunucu ? *k.sunucu : sahte_sunucu(tasima), std::move(sahte),
                                 saat.saat(), z);
  if (k.baslat) {
    c->baslat();
    ASSERT_TRUE(gecisler.bekle(1)) << "the scheduler did not start";
  }
}

void CekirdekDuzenegi::TearDown() {
  // The gate opens first: a scheduler thread still held at it could not finish while the core is
  // being destroyed.
  saat.ac();
  c.reset();
}

void CekirdekDuzenegi::adim(Zaman z) {
  // The clock moves before the command, so the pass that the command causes already reads the new
  // time.
  saat.ayarla(z);
  ardindan([this] { c->zamanlayici().komut(Komut::ayar); });
}

void CekirdekDuzenegi::ardindan(const std::function<void()>& is) {
  // Read before `is` runs; a quick pass could otherwise be counted already, and the wait would be
  // for one that never comes.
  std::size_t n = gecisler.sayi();
  is();
  ASSERT_TRUE(gecisler.bekle(n + 1)) << "no pass of the scheduler followed";
}

std::optional<Aktif> CekirdekDuzenegi::aktif() const {
  return c->zamanlayici().aktif_kopya().aktif;
}

std::vector<std::string> CekirdekDuzenegi::zamanlayici_mesajlari() const {
  auto m = mesajlar();
  std::erase_if(m, [](const std::string& s) { return s.starts_with("Vakitler "); });
  return m;
}

std::size_t CekirdekDuzenegi::mesaj_sayisi(const std::string& mesaj) const {
  auto m = mesajlar();
  return static_cast<std::size_t>(std::count(m.begin(), m.end(), mesaj));
}

bool CekirdekDuzenegi::mesaj_bekle(const std::string& mesaj, std::chrono::milliseconds sure) const {
  // Uses the real steady clock, as the hand-moved one would never reach the deadline. The log is a
  // file with nothing to wait on, hence the polling.
  auto son = std::chrono::steady_clock::now() + sure;
  while (!mesaj_var(mesaj)) {
    if (std::chrono::steady_clock::now() > son) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
  }
  return true;
}

}  // namespace telvaru::test
