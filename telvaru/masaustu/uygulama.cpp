// The desktop shell: the run, showing and hiding the window, the close button, quitting, the
// system's shutdown and the one-time clean-up that every end runs.
#include "telvaru/masaustu/uygulama.hpp"

#include "telvaru/cekirdek/cekirdek.hpp"
#include "telvaru/cekirdek/zamanlayici.hpp"
#include "telvaru/temel/dosyalar.hpp"

#include <algorithm>
#include <utility>

namespace telvaru {

Uygulama::Uygulama(bool gizli_, UygulamaOrtami ortam, std::unique_ptr<Cekirdek> cekirdek)
    : gizli(gizli_),
      ekran_gorunur(!gizli_),
      _ortam(std::move(ortam)),
      _cekirdek(cekirdek ? std::move(cekirdek) : std::make_unique<Cekirdek>()),
      _gizleyici("gizle", [this](std::string_view hata) {
        _cekirdek->log("Pencere gizlenemedi: " + std::string(hata));
      }) {}

Uygulama::~Uygulama() {
  // A quit on another thread (the icon, a signal) may still be inside the clean-up.
  _temizlik.bekle();
  _gizleyici.bitir();
}

std::shared_ptr<Ekran> Uygulama::ekran() const {
  std::lock_guard<std::mutex> kilit(_nesne_kilidi);
  return _ekran;
}

Tepsi* Uygulama::tepsi() const {
  std::lock_guard<std::mutex> kilit(_nesne_kilidi);
  return _tepsi.get();
}

int Uygulama::calistir() {
  Kilit kilit(_ortam.kilit_portu);
  if (!kilit.al()) {
    switch (kilit.digerini_goster()) {
      case IstekSonucu::iletildi:
        return 0;
      case IstekSonucu::ulasilamadi:
        _ortam.mesaj(ZATEN_CALISIYOR);
        return 0;
      case IstekSonucu::yabanci: {
        // The port is held, but not by Telvaru: no copy of ours will show a window.
        const std::string metin = port_kullanimda(_ortam.kilit_portu);
        _cekirdek->log(metin);
        _ortam.mesaj(metin);
        return 1;
      }
    }
  }
  kilit.goster = [this] { goster(); };

  auto bitir = [&] {
    cikiliyor.store(true);
    temizle();
    kilit.birak();
  };
  try {
    _cekirdek->baslat();

    try {
      bool acik = false;
      if (dogru_mu(_cekirdek->ayarlar().get("otomatik_baslat", false))) {
        acik = acik_mi(_ortam.otomatik);
      }
      esitle(_ortam.otomatik, acik);
    } catch (...) {
      // Keeping the start-at-login entry in step is best effort; the next start tries again.
    }

    const auto [genislik, yukseklik] = ekran_boyutu();
    _api = std::make_unique<Api>(*this, otomatik_baslatma(_ortam.otomatik));
    EkranAyarlari ayarlar;
    ayarlar.baslik = BASLIK;
    ayarlar.sayfa = _ortam.kaynak({"arayuz", "index.html"});
    ayarlar.genislik = genislik;
    ayarlar.yukseklik = yukseklik;
    ayarlar.en_az_genislik = EN_AZ_GENISLIK;
    ayarlar.en_az_yukseklik = EN_AZ_YUKSEKLIK;
    ayarlar.arka_renk = ARKA_RENK;
    ayarlar.gizli = gizli;
    ayarlar.metin_secimi = true;
    ayarlar.kopru = [api = _api.get()](std::string_view islem, const Json& argumanlar) {
      return api_cagir(*api, islem, argumanlar);
    };
    auto yeni = _ortam.takim->olustur(std::move(ayarlar));
    {
      std::lock_guard<std::mutex> k(_nesne_kilidi);
      _ekran = yeni;
    }
    yeni->kapanis_olayi([this] { return kapaniyor(); });
    yeni->bitis_istegi_olayi([this] { bitis_istendi(); });

    DonguAyarlari dongu;
    dongu.hazir = [this] { gui_hazir(); };
    dongu.gizli_mod = false;
    dongu.depo = _cekirdek->klasor().yer() / "webview";
    const char* hata_ayiklama = std::getenv("TELVARU_DEBUG");
    dongu.hata_ayiklama = hata_ayiklama != nullptr && *hata_ayiklama != '\0';
    dongu.simge = _ortam.kaynak({"arayuz", "simge", "simge.png"});
    // A quit that came during start-up (a signal) found no window to destroy: no loop then.
    if (!cikiliyor.load()) _ortam.takim->calistir(std::move(dongu));
  } catch (...) {
    bitir();
    throw;
  }
  bitir();
  return 0;
}

std::pair<int, int> Uygulama::ekran_boyutu() {
  int genislik = VARSAYILAN_GENISLIK;
  int yukseklik = VARSAYILAN_YUKSEKLIK;
  try {
    const auto monitorler = _ortam.takim->monitorler();
    if (!monitorler.empty()) {
      const auto& e = monitorler.front();
      // Whole numbers by dropping the fraction; 64-bit so a huge screen cannot overflow.
      const long long g = static_cast<long long>(e.genislik) * 90 / 100;
      const long long y = static_cast<long long>(e.yukseklik) * 88 / 100;
      genislik = static_cast<int>(std::min<long long>(VARSAYILAN_GENISLIK, g));
      yukseklik = static_cast<int>(std::min<long long>(VARSAYILAN_YUKSEKLIK, y));
    }
  } catch (...) {
    // The screen could not be read: the default size stays.
  }
  return {std::max(genislik, EN_AZ_GENISLIK), std::max(yukseklik, EN_AZ_YUKSEKLIK)};
}

void Uygulama::gui_hazir() {
  auto simge = _ortam.kaynak({"arayuz", "simge", _ortam.mac ? "menu_cubugu.png" : "tepsi.png"});
  auto yeni = _ortam.tepsi_olustur([this] { goster(); }, [this] { cikis(); }, std::move(simge));
  if (!yeni) return;
  if (_ortam.mac) yeni->sistem_kapaniyor = [this] { sistem_kapaniyor(); };
  yeni->sonradan_kuruldu = [this] { tepsi_geldi(); };
  Tepsi* t = yeni.get();
  {
    std::lock_guard<std::mutex> k(_nesne_kilidi);
    _tepsi = std::move(yeni);
  }
  // A quit that ran its clean-up before the icon existed cannot remove it: do not install it.
  if (cikiliyor.load()) return;
  // Only ever set to true: an icon that came late may already have said so during `kur`.
  if (t->kur()) tepsi_var.store(true);
  // From now on the start of each pause window is told through the icon's notice (a window that
  // runs already is told at the next tick); the clean-up takes it back before the icon goes.
  _cekirdek->zamanlayici().bildirici_bagla(DuraklamaBildirici{
      .bildir = [t](const std::string& baslik,
                    const std::string& metin) { t->bildir(baslik, metin); },
      .ekran_gorunur = [this] { return ekran_gorunur.load(); },
  });
  if (gizli && !tepsi_var.load()) {
    goster();
  } else if (gizli && _ortam.mac) {
    t->ekran_gorunur(false);
  }
  if (_ortam.windows) windows_kapanis_kancasi();
}

void Uygulama::tepsi_geldi() {
  if (cikiliyor.load()) return;
  if (!tepsi_var.exchange(true)) {
    _cekirdek->log("Tepsi simgesi geldi: pencere kapatılınca simgeye gizlenecek.");
  }
}

void Uygulama::windows_kapanis_kancasi() {
  auto p = ekran();
  if (!p) return;
  try {
    p->sistem_kapanisi_olayi([this] { sistem_kapaniyor(); });
  } catch (...) {
    // Without the hook a shutdown reaches only the end of calistir, if the loop ends.
  }
}

void Uygulama::goster() {
  auto p = ekran();
  if (!p) return;
  try {
    if (p->goster()) ekran_gorunur.store(true);
  } catch (...) {
    // Showing may fail; restoring is still tried.
  }
  try {
    p->onar();
  } catch (...) {
    // A failed restore is ignored.
  }
  if (auto* t = tepsi()) t->ekran_gorunur(true);
}

void Uygulama::gizle() {
  auto p = ekran();
  if (!p) return;
  if (!tepsi_var.load()) {
    try {
      if (p->kucult()) ekran_gorunur.store(false);
    } catch (...) {
      // Minimising is best effort.
    }
    return;
  }
  try {
    if (!p->gizle()) return;
  } catch (...) {
    return;
  }
  ekran_gorunur.store(false);
  auto* t = tepsi();
  if (!t) return;
  t->ekran_gorunur(false);
  if (!dogru_mu(_cekirdek->durum().get("tepsi_bilgi", false))) {
    _cekirdek->durum().guncelle(Json{{"tepsi_bilgi", true}});
    t->bildir(std::string(BILGI_BASLIGI), std::string(_ortam.mac ? BILGI_METNI_MAC : BILGI_METNI));
  }
}

bool Uygulama::kapaniyor() {
  if (cikiliyor.load()) return true;
  _gizleyici.koy([this] { gizle(); });
  return false;
}

void Uygulama::cikis() {
  if (cikiliyor.exchange(true)) return;
  temizle();
  auto p = ekran();
  if (!p) return;
  bool yok = false;
  try {
    yok = p->yok_et();
  } catch (...) {
    yok = false;
  }
  if (!yok) _ortam.hemen_bitir();
}

void Uygulama::sistem_kapaniyor() {
  cikiliyor.store(true);
  temizle();
}

void Uygulama::bitis_istendi() {
  cikiliyor.store(true);
  temizle();
  // A clean-up begun on another thread (the icon's quit) may still be at work: the system may
  // end the program only when the sound has been handed back.
  _temizlik.bekle();
}

void Uygulama::temizle() {
  _temizlik.calistir([this] {
    try {
      _cekirdek->durdur();
    } catch (...) {
      // Best effort: a volume left down is restored at the next start.
    }
    // No notice after this point reaches an icon that is about to go.
    _cekirdek->zamanlayici().bildirici_bagla({});
    if (auto* t = tepsi()) {
      try {
        t->kaldir();
      } catch (...) {
        // The icon goes with the process in any case.
      }
    }
  });
}

}  // namespace telvaru
