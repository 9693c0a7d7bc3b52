// Telvaru's own times source: the place data built into the program (81 provinces, 973 districts
// with coordinates) and the answers of the times service's resources computed from it, with the
// service's error body. The in-process transport for telvaru:// addresses and the hosting service
// both answer through here.
#pragma once

#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/sunucu.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace telvaru {

// The base address that names the built-in source, the build's default.
inline constexpr std::string_view YEREL_TABAN = "telvaru://yerel/api/v1";
// How many days a times answer covers: today and the next 30.
inline constexpr int YEREL_GUN_SAYISI = 31;
// The longest request path that is answered; longer ones get 414.
inline constexpr std::size_t EN_UZUN_YOL = 1024;

struct YerIlce {
  int id = 0;
  std::string ad;  // Turkish capitals
  double enlem = 0;
  double boylam = 0;
  int il_id = 0;
};

struct YerIl {
  int id = 0;
  std::string ad;
  std::vector<YerIlce> ilceler;
};

struct YerVerisi {
  std::vector<YerIl> iller;
  std::unordered_map<int, std::size_t> il_sirasi;                          // province id → index
  std::unordered_map<int, std::pair<std::size_t, std::size_t>> ilce_yeri;  // district id → indices

  const YerIl* il(int id) const;
  const YerIlce* ilce(int id) const;
};

// Reads place data of the form of kaynaklar/yerler.json; throws std::runtime_error when it is not.
YerVerisi yer_verisi_oku(std::string_view metin);
// The data built into the program, read once.
const YerVerisi& yer_verisi();

// A status and a JSON body.
struct KaynakYaniti {
  int durum = 200;
  std::string govde;
};

// The service's error body: {"hata": ..., "kod": ...}.
std::string hata_govdesi(std::string_view kod, std::string_view hata);
KaynakYaniti hata_yaniti(int durum, std::string_view kod, std::string_view hata);

// The answer bodies of the three resources.
std::string iller_govdesi(const YerVerisi& veri);
std::string ilceler_govdesi(const YerIl& il);
std::string vakitler_govdesi(const YerIlce& ilce, Gun bugun, int gun_sayisi = YEREL_GUN_SAYISI);

// The answer to a GET of `yol`, the resource path after the base address ("/iller",
// "/ilceler/539", "/vakitler/9541"; a query after '?' is ignored). Unknown resources, malformed
// or unknown ids and over-long paths get the error body with their status.
KaynakYaniti kaynak_yaniti(const YerVerisi& veri, std::string_view yol, Gun bugun);

// A whole decimal identifier of 1 to 9 digits without a leading zero, or -1.
int kimlik_coz(std::string_view metin);

// Answers telvaru://yerel/api/v1/... in-process; other addresses fail with AgHatasi. Today's date
// comes from `bugun`.
class YerelTasima : public Tasima {
 public:
  explicit YerelTasima(std::function<Gun()> bugun);
  Yanit gonder(std::string_view yontem, const std::string& adres, const Basliklar& basliklar,
               const std::optional<std::string>& govde, double zaman_asimi) override;
  void iptal() override { _iptal = true; }
  // True for the addresses below telvaru://yerel, the ones it answers.
  bool yerinde(const std::string& adres) const override;

 private:
  const std::function<Gun()> _bugun;
  std::atomic<bool> _iptal{false};
};

// Sends telvaru:// addresses to `yerel` and every other address to `uzak`.
class YonlendirenTasima : public Tasima {
 public:
  YonlendirenTasima(std::shared_ptr<Tasima> yerel, std::shared_ptr<Tasima> uzak);
  Yanit gonder(std::string_view yontem, const std::string& adres, const Basliklar& basliklar,
               const std::optional<std::string>& govde, double zaman_asimi) override;
  void iptal() override;
  bool yerinde(const std::string& adres) const override;

 private:
  const std::shared_ptr<Tasima> _yerel;
  const std::shared_ptr<Tasima> _uzak;
};

}  // namespace telvaru
