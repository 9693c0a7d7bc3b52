// The core object Cekirdek: the whole program without its window. It owns the settings and state
// stores, the device identifier, the times service client, the times store, the sound controller
// over the media backend, the scheduler and network worker threads and the activity log
// (kayit.txt). It validates and saves what the settings page sends and tells the scheduler about
// every change through its command queue.
#pragma once

#include "telvaru/cekirdek/ses_programi.hpp"
#include "telvaru/cekirdek/zamanlayici.hpp"
#include "telvaru/medya/ses_kontrol.hpp"
#include "telvaru/medya/temel.hpp"
#include "telvaru/ortak/json.hpp"
#include "telvaru/temel/dosyalar.hpp"
#include "telvaru/temel/kayit.hpp"
#include "telvaru/temel/zaman.hpp"
#include "telvaru/vakit/sunucu.hpp"
#include "telvaru/vakit/vakitler.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru {

// Input from the settings page that cannot be saved. The text is for the user.
class GirdiHatasi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Cekirdek {
 public:
  // Builds everything in order (clock, data folder and log, removal of temporary files that
  // interrupted writes left, stores, device identifier, client,
  // times store with the district's cached days, sound controller, scheduler, network worker).
  // Starts no thread and touches no network. Empty arguments mean the real ones: the service
  // client of TELVARU_API, the platform's media backend, the computer's local wall clock, the
  // data folder of TELVARU_VERI or the system's default.
  explicit Cekirdek(std::optional<Sunucu> sunucu = std::nullopt,
                    std::unique_ptr<medya::Arka> arka = nullptr, Saat simdi = nullptr,
                    Zamanlama zamanlama = {}, std::optional<VeriKlasoru> klasor = std::nullopt);
  // Stops the core if it is still running, then waits for both threads to end.
  ~Cekirdek();
  Cekirdek(const Cekirdek&) = delete;
  Cekirdek& operator=(const Cekirdek&) = delete;

  // Starts the scheduler thread, then the network worker. Once. With the built-in times source
  // the worker's first refresh is made here, on the calling thread, before the worker starts, so
  // that the first status already has today's times.
  void baslat();
  // Tells the network worker to stop and cancels a download in progress, then asks the scheduler
  // to end the active window and stop; returns when it has, or after 10 seconds. Later calls do
  // nothing.
  void durdur();

  // Appends one line to kayit.txt in the data folder (moving a log past KAYIT_SINIRI aside to
  // kayit.txt.1 first). Any thread; never fails: a line that cannot be written is lost.
  void log(std::string_view mesaj) noexcept;

  // Validates and saves the settings page's values (checked first, written in one update).
  // Throws GirdiHatasi for an unusable province or district id or minute value; then nothing is
  // saved. Returns whether the district changed; with the built-in times source the new
  // district's times are then in the store when this returns.
  bool ayarlar_kaydet(const Json& veri);

  // Saves the volume program (normalised; unusable entries dropped) with its two switches and has
  // the scheduler apply the step in force at once. Returns the normalised program.
  std::vector<Adim> program_kaydet(const Json& ham, const Json& acik, const Json& baslat);

  // The status record for the page; reads only, answers from memory.
  Json ozet();
  // The month's table for the page (aylik.hpp): the times store's days from today on; reads
  // only, answers from memory.
  Json aylik();

  // What the bridge, the shell and the tests reach. Each of these guards itself.
  Zaman simdi() const { return _simdi(); }  // the clock of the scheduler and the status record
  const VeriKlasoru& klasor() const { return _klasor; }
  Depo& ayarlar() { return _ayarlar; }
  Depo& durum() { return _durum; }
  const std::string& cihaz() const { return _cihaz; }
  const Sunucu& sunucu() const { return _sunucu; }
  VakitDeposu& vakitler() { return _vakitler; }
  Zamanlayici& zamanlayici() { return _zamanlayici; }
  AgIsci& ag() { return _ag; }
  // The media backend's permission notice (the one backend call made off the scheduler thread).
  std::optional<std::string> izin_sorunu() { return _ses.arka().izin_sorunu(); }

 private:
  // The stores' report of a failed write: a line in the log.
  YazmaHatasiBildirimi _yazma_bildirimi();
  // Removes the temporary files that interrupted writes left, logging only what cannot go.
  void _artiklari_sil();
  // With the built-in times source (answered in-process, no network), the network worker's
  // refresh on the calling thread; a remote service is left to the worker. Never throws.
  void _yerlesikten_doldur(AgIsci::Yenileme yenileme) noexcept;

  const Saat _simdi;
  const VeriKlasoru _klasor;
  Kayit _kayit;
  Depo _ayarlar;
  Depo _durum;
  const std::string _cihaz;
  const Sunucu _sunucu;
  VakitDeposu _vakitler;
  medya::FadeKesici _fade_kesici;  // cut when the scheduler is asked to stop
  medya::SesKontrol _ses;          // driven by the scheduler thread alone
  Zamanlayici _zamanlayici;
  AgIsci _ag;
  std::atomic<bool> _durduruldu{false};
};

}  // namespace telvaru
