// The sound server through libpulse (PulseAudio, or PipeWire's pulse server): the default sink's
// level and mute and the streams' mute. A main loop of our own runs on the calling thread only
// while an operation waits, each wait bounded by CAGRI_SINIRI_MS; the connection is made at the
// first call, never starts a server, and is made again when the server went away. The default
// sink is asked for anew by every operation, so a change of it takes effect at the next call.
#include "telvaru/medya/linux.hpp"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace telvaru::medya {

namespace {

using Saat = std::chrono::steady_clock;

// The connection broke during an operation: the caller connects again and retries once.
class BaglantiKoptu : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CikisBilgisi {
  bool bitti = false;
  bool bulundu = false;
  pa_cvolume ses{};
  bool sessiz = false;
};

struct SunucuBilgisi {
  bool bitti = false;
  std::string varsayilan;
};

struct Basari {
  bool bitti = false;
  bool tamam = false;
};

struct AkisListesi {
  bool bitti = false;
  std::vector<SesAkisi> akislar;
};

std::string ozellik(const pa_proplist* p, const char* ad) {
  const char* deger = p ? pa_proplist_gets(p, ad) : nullptr;
  return deger ? deger : "";
}

void sunucu_geldi(pa_context*, const pa_server_info* i, void* veri) {
  auto* b = static_cast<SunucuBilgisi*>(veri);
  if (i && i->default_sink_name) b->varsayilan = i->default_sink_name;
  b->bitti = true;
}

void cikis_geldi(pa_context*, const pa_sink_info* i, int son, void* veri) {
  auto* b = static_cast<CikisBilgisi*>(veri);
  if (son != 0) {
    b->bitti = true;
    return;
  }
  if (i) {
    b->bulundu = true;
    b->ses = i->volume;
    b->sessiz = i->mute != 0;
  }
}

void akis_geldi(pa_context*, const pa_sink_input_info* i, int son, void* veri) {
  auto* b = static_cast<AkisListesi*>(veri);
  if (son != 0) {
    b->bitti = true;
    return;
  }
  if (i) {
    b->akislar.push_back(
        SesAkisi{i->index, ozellik(i->proplist, PA_PROP_APPLICATION_PROCESS_BINARY),
                 ozellik(i->proplist, PA_PROP_APPLICATION_NAME), i->mute != 0, i->corked != 0});
  }
}

void basari_geldi(pa_context*, int tamam, void* veri) {
  auto* b = static_cast<Basari*>(veri);
  b->tamam = tamam != 0;
  b->bitti = true;
}

class PulseSunucusu : public SesSunucusu {
 public:
  PulseSunucusu() : _dongu(pa_mainloop_new()) {}
  ~PulseSunucusu() override {
    _birak();
    pa_mainloop_free(_dongu);
  }
  PulseSunucusu(const PulseSunucusu&) = delete;
  PulseSunucusu& operator=(const PulseSunucusu&) = delete;

  double seviye() override {
    return _dene([&] {
      CikisBilgisi c = _cikis(_varsayilan());
      return std::min(1.0, static_cast<double>(pa_cvolume_max(&c.ses)) / PA_VOLUME_NORM);
    });
  }

  void seviye_ayarla(double seviye) override {
    _dene([&] {
      std::string ad = _varsayilan();
      CikisBilgisi c = _cikis(ad);
      auto hedef = static_cast<pa_volume_t>(std::lround(seviye * PA_VOLUME_NORM));
      pa_cvolume_scale(&c.ses, hedef);
      Basari b;
      _bekle(pa_context_set_sink_volume_by_name(_baglam, ad.c_str(), &c.ses, basari_geldi, &b),
             b.bitti);
      if (!b.tamam) throw std::runtime_error("ses düzeyi ayarlanamadı");
      return 0;
    });
  }

  bool sessiz() override {
    return _dene([&] { return _cikis(_varsayilan()).sessiz; });
  }

  void sessiz_ayarla(bool sessiz) override {
    _dene([&] {
      Basari b;
      _bekle(pa_context_set_sink_mute_by_name(_baglam, _varsayilan().c_str(), sessiz ? 1 : 0,
                                              basari_geldi, &b),
             b.bitti);
      if (!b.tamam) throw std::runtime_error("ses kapatılamadı");
      return 0;
    });
  }

  std::vector<SesAkisi> akislar() override {
    return _dene([&] {
      AkisListesi l;
      _bekle(pa_context_get_sink_input_info_list(_baglam, akis_geldi, &l), l.bitti);
      return std::move(l.akislar);
    });
  }

  void akis_sessiz_ayarla(std::uint32_t sira, bool sessiz) override {
    _dene([&] {
      Basari b;
      _bekle(pa_context_set_sink_input_mute(_baglam, sira, sessiz ? 1 : 0, basari_geldi, &b),
             b.bitti);
      if (!b.tamam) throw std::runtime_error("uygulama sesi değiştirilemedi");
      return 0;
    });
  }

 private:
  // Runs `is` over a ready connection; when the connection broke under it, connects once more and
  // runs it again (the server was restarted).
  template <typename Is>
  auto _dene(Is is) -> decltype(is()) {
    _baglan();
    try {
      return is();
    } catch (const BaglantiKoptu&) {
      _birak();
      _baglan();
      return is();
    }
  }

  void _birak() {
    if (!_baglam) return;
    pa_context_disconnect(_baglam);
    pa_context_unref(_baglam);
    _baglam = nullptr;
  }

  void _baglan() {
    if (_baglam && pa_context_get_state(_baglam) == PA_CONTEXT_READY) return;
    _birak();
    _baglam = pa_context_new(pa_mainloop_get_api(_dongu), "Telvaru");
    if (!_baglam) throw std::runtime_error("ses sunucusu bağlamı oluşturulamadı");
    if (pa_context_connect(_baglam, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      std::string neden = pa_strerror(pa_context_errno(_baglam));
      _birak();
      throw std::runtime_error("ses sunucusuna bağlanılamadı: " + neden);
    }
    bool hazir = _dondur([&] {
      pa_context_state_t d = pa_context_get_state(_baglam);
      return d == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(d);
    });
    if (!hazir || pa_context_get_state(_baglam) != PA_CONTEXT_READY) {
      std::string neden = hazir ? pa_strerror(pa_context_errno(_baglam)) : "yanıt yok";
      _birak();
      throw std::runtime_error("ses sunucusuna bağlanılamadı: " + neden);
    }
  }

  // Runs the main loop until `bitti()` holds; false when CAGRI_SINIRI_MS passed first or the loop
  // failed.
  template <typename Kosul>
  bool _dondur(Kosul bitti) {
    const auto son = Saat::now() + std::chrono::milliseconds(CAGRI_SINIRI_MS);
    while (!bitti()) {
      auto kalan = std::chrono::duration_cast<std::chrono::microseconds>(son - Saat::now());
      if (kalan.count() <= 0) return false;
      if (pa_mainloop_prepare(_dongu, static_cast<int>(kalan.count())) < 0) return false;
      if (pa_mainloop_poll(_dongu) < 0) return false;
      if (pa_mainloop_dispatch(_dongu) < 0) return false;
    }
    return true;
  }

  // Waits for the operation `op` whose callback sets `bitti`; a connection that broke meanwhile
  // raises BaglantiKoptu, a server that does not answer in time a plain error.
  void _bekle(pa_operation* op, const bool& bitti) {
    if (!op) throw BaglantiKoptu(pa_strerror(pa_context_errno(_baglam)));
    bool tamam =
        _dondur([&] { return bitti || !PA_CONTEXT_IS_GOOD(pa_context_get_state(_baglam)); });
    if (!bitti) pa_operation_cancel(op);  // its callback will not run any more
    pa_operation_unref(op);
    if (bitti) return;
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(_baglam))) {
      throw BaglantiKoptu("ses sunucusu bağlantısı koptu");
    }
    if (!tamam) {
      _birak();  // a late answer must not meet a callback whose data is gone
      throw std::runtime_error("ses sunucusu zamanında yanıt vermedi");
    }
  }

  std::string _varsayilan() {
    SunucuBilgisi s;
    _bekle(pa_context_get_server_info(_baglam, sunucu_geldi, &s), s.bitti);
    if (s.varsayilan.empty()) throw std::runtime_error("varsayılan ses çıkışı yok");
    return s.varsayilan;
  }

  CikisBilgisi _cikis(const std::string& ad) {
    CikisBilgisi c;
    _bekle(pa_context_get_sink_info_by_name(_baglam, ad.c_str(), cikis_geldi, &c), c.bitti);
    if (!c.bulundu) throw std::runtime_error("ses çıkışı bulunamadı: " + ad);
    return c;
  }

  // Used only by the thread that calls the layer (the scheduler's), one call at a time.
  pa_mainloop* const _dongu;
  pa_context* _baglam = nullptr;
};

}  // namespace

std::unique_ptr<SesSunucusu> pulse_olustur() { return std::make_unique<PulseSunucusu>(); }

}  // namespace telvaru::medya
