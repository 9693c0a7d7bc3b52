// The WebView2 view of the Windows window: the runtime found through its registry entries (or a
// WebView2Loader.dll beside the program), the environment and controller made on show and closed
// on hide, page addresses and every request of the page outside arayuz/ refused, new windows
// refused, and the bridge's messages.
#include "telvaru/masaustu/ekran/webview_win.hpp"

#include "telvaru/masaustu/ekran/sayfa_adresi.hpp"
#include "telvaru/masaustu/ekran/webview2_win.hpp"
#include "telvaru/masaustu/ekran/webview_kurallari.hpp"
#include "telvaru/ortak/kodlama.hpp"
#include "telvaru/platform/program_yeri.hpp"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <system_error>
#include <utility>
#include <vector>

namespace telvaru::webview {

namespace {

using namespace telvaru::webview2;

// The Evergreen runtime's client id.
const wchar_t* const ISTEMCI = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
#if defined(__aarch64__)
const wchar_t* const MIMARI = L"arm64";
#else
const wchar_t* const MIMARI = L"x64";
#endif

// One reference of a COM object, released when it goes.
template <class T>
class Com {
 public:
  Com() = default;
  ~Com() { birak(); }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  void ata(T* p) {  // takes a new reference of p
    if (p) p->AddRef();
    birak();
    _p = p;
  }
  void birak() {
    if (_p) _p->Release();
    _p = nullptr;
  }
  T** yer() {  // for an out-parameter that hands over its reference
    birak();
    return &_p;
  }
  T* operator->() const { return _p; }
  explicit operator bool() const { return _p != nullptr; }
  T* get() const { return _p; }

 private:
  T* _p = nullptr;
};

// A COM handler over a function: the one object that WebView2 calls back into. It is destroyed
// only by its own Release, so the missing virtual destructor of COM interfaces does no harm.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class I, class... A>
class Isleyici final : public I {
 public:
  Isleyici(const IID& iid, std::function<HRESULT(A...)> f) : _iid(iid), _f(std::move(f)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID istenen, void** nesne) override {
    if (!nesne) return E_POINTER;
    if (IsEqualIID(istenen, IID_IUnknown) || IsEqualIID(istenen, _iid)) {
      *nesne = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *nesne = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++_sayi; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG kalan = --_sayi;
    if (kalan == 0) delete this;
    return kalan;
  }
  HRESULT STDMETHODCALLTYPE Invoke(A... a) override {
    try {
      return _f(a...);
    } catch (...) {
      return S_OK;  // nothing of ours may unwind into the runtime
    }
  }

 private:
  ~Isleyici() = default;
  std::atomic<ULONG> _sayi{1};
  const IID _iid;
  std::function<HRESULT(A...)> _f;
};
#pragma GCC diagnostic pop

template <class I, class... A, class F>
I* isleyici(const IID& iid, F f) {
  return new Isleyici<I, A...>(iid, std::function<HRESULT(A...)>(std::move(f)));
}

std::optional<std::wstring> kayit_oku(HKEY kok, DWORD gorunum, const std::wstring& anahtar,
                                      const wchar_t* ad) {
  DWORD boy = 0;
  const DWORD bayrak = RRF_RT_REG_SZ | gorunum;
  if (::RegGetValueW(kok, anahtar.c_str(), ad, bayrak, nullptr, nullptr, &boy) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring deger(boy / sizeof(wchar_t) + 1, L'\0');
  boy = static_cast<DWORD>(deger.size() * sizeof(wchar_t));
  if (::RegGetValueW(kok, anahtar.c_str(), ad, bayrak, nullptr, deger.data(), &boy) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  deger.resize(std::wcslen(deger.c_str()));
  return deger;
}

// The runtime's candidates from the registry: HKLM's 32-bit view (where the machine-wide runtime
// registers on 64-bit Windows), HKLM's own, then the user's own install under HKCU.
std::vector<std::filesystem::path> kayittaki_adaylar() {
  const std::wstring istemci =
      std::wstring(L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\") + ISTEMCI;
  const std::wstring durum =
      std::wstring(L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\") + ISTEMCI;
  const std::pair<HKEY, DWORD> kokler[] = {{HKEY_LOCAL_MACHINE, RRF_SUBKEY_WOW6432KEY},
                                           {HKEY_LOCAL_MACHINE, RRF_SUBKEY_WOW6464KEY},
                                           {HKEY_CURRENT_USER, 0}};
  std::vector<CalismaOrtamiKaydi> kayitlar;
  for (const auto& [kok, gorunum] : kokler) {
    CalismaOrtamiKaydi k;
    k.pv = kayit_oku(kok, gorunum, istemci, L"pv");
    k.konum = kayit_oku(kok, gorunum, istemci, L"location");
    k.ebwebview = kayit_oku(kok, gorunum, durum, L"EBWebView");
    kayitlar.push_back(std::move(k));
  }
  return calisma_ortami_adaylari(kayitlar, MIMARI);
}

bool dosya_var(const std::filesystem::path& yol) {
  std::error_code hata;
  return std::filesystem::is_regular_file(yol, hata);
}

}  // namespace

struct Gorunum::Ic : std::enable_shared_from_this<Gorunum::Ic> {
  WebViewAyarlari a;
  std::filesystem::path yukleyici_yolu;        // WebView2Loader.dll beside the program
  std::vector<std::filesystem::path> adaylar;  // the runtime's own library, best first
  OrtamOlusturFn yukleyici = nullptr;          // found at the first show
  IcOrtamOlusturFn ic_olustur = nullptr;
  std::string klasor;  // the page's folder, UTF-8 with "/": the address rule's folder
  Com<ICoreWebView2Environment> ortam;
  Com<ICoreWebView2Controller> denetci;
  Com<ICoreWebView2> gorunum;
  unsigned nesil = 0;  // raised by every close: creations of an earlier one close themselves
  bool yolda = false;  // a creation is on its way
  bool bildirildi = false;
  bool kucuk = false;  // the window is minimised
  CokmeSayaci cokme;   // failures of the page's processes, kept across shows

  void log(const std::string& satir) {
    if (a.log) a.log(satir);
  }

  void basarisiz(const char* ne, HRESULT sonuc) {
    char kod[16];
    std::snprintf(kod, sizeof(kod), "0x%08lX", static_cast<unsigned long>(sonuc));
    log(std::string("WebView2 başlatılamadı (") + ne + ": " + kod + ").");
    if (!bildirildi) {
      bildirildi = true;
      if (a.acilamadi) a.acilamadi();
    }
  }

  // Loads the creator once: the loader beside the program, else the runtime's own library.
  bool olusturucu_bul() {
    if (yukleyici || ic_olustur) return true;
    if (!yukleyici_yolu.empty()) {
      if (HMODULE m = ::LoadLibraryW(yukleyici_yolu.c_str())) {
        yukleyici = reinterpret_cast<OrtamOlusturFn>(reinterpret_cast<void*>(
            ::GetProcAddress(m, "CreateCoreWebView2EnvironmentWithOptions")));
        if (yukleyici) return true;
      }
    }
    for (const auto& aday : adaylar) {
      // Kept loaded for the process's life: the environment's objects live in it.
      if (HMODULE m = ::LoadLibraryW(aday.c_str())) {
        ic_olustur = reinterpret_cast<IcOrtamOlusturFn>(reinterpret_cast<void*>(
            ::GetProcAddress(m, "CreateWebViewEnvironmentWithOptionsInternal")));
        if (ic_olustur) return true;
      }
    }
    return false;
  }

  void ac() {
    if (denetci || yolda || (yukleyici_yolu.empty() && adaylar.empty())) return;
    if (!olusturucu_bul()) {
      basarisiz("çalışma ortamı yüklenemedi", HRESULT_FROM_WIN32(::GetLastError()));
      return;
    }
    yolda = true;
    const unsigned n = nesil;
    std::weak_ptr<Ic> zayif = weak_from_this();
    auto* bitti = isleyici<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                           ICoreWebView2Environment*>(
        IID_Ortam_Bitti, [zayif, n](HRESULT sonuc, ICoreWebView2Environment* o) -> HRESULT {
          if (auto ic = zayif.lock()) ic->ortam_hazir(n, sonuc, o);
          return S_OK;
        });
    // A small static local page: drawn without the GPU and in one renderer process. This is the
    // documented variable for the environment options' AdditionalBrowserArguments; a list the
    // user set stays as it is.
    if (::GetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", nullptr, 0) == 0) {
      ::SetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
                                L"--disable-gpu --renderer-process-limit=1");
    }
    const std::wstring depo = a.depo.wstring();
    const HRESULT sonuc = yukleyici ? yukleyici(nullptr, depo.c_str(), nullptr, bitti)
                                    : ic_olustur(true, 0, depo.c_str(), nullptr, bitti);
    bitti->Release();
    if (FAILED(sonuc)) {
      yolda = false;
      basarisiz("ortam", sonuc);
    }
  }

  void ortam_hazir(unsigned n, HRESULT sonuc, ICoreWebView2Environment* o) {
    if (n != nesil) return;
    if (FAILED(sonuc) || !o) {
      yolda = false;
      basarisiz("ortam", FAILED(sonuc) ? sonuc : E_POINTER);
      return;
    }
    ortam.ata(o);
    std::weak_ptr<Ic> zayif = weak_from_this();
    auto* bitti = isleyici<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                           ICoreWebView2Controller*>(
        IID_Denetci_Bitti, [zayif, n](HRESULT s, ICoreWebView2Controller* d) -> HRESULT {
          auto ic = zayif.lock();
          if (ic && n == ic->nesil) {
            ic->denetci_hazir(s, d);
          } else if (d && SUCCEEDED(s)) {
            d->Close();  // the window was hidden meanwhile
          }
          return S_OK;
        });
    const HRESULT h = ortam->CreateCoreWebView2Controller(a.ekran, bitti);
    bitti->Release();
    if (FAILED(h)) {
      yolda = false;
      basarisiz("denetçi", h);
    }
  }

  void denetci_hazir(HRESULT sonuc, ICoreWebView2Controller* d) {
    yolda = false;
    if (FAILED(sonuc) || !d) {
      basarisiz("denetçi", FAILED(sonuc) ? sonuc : E_POINTER);
      return;
    }
    denetci.ata(d);
    if (FAILED(denetci->get_CoreWebView2(gorunum.yer())) || !gorunum) {
      basarisiz("görünüm", E_FAIL);
      kapat();
      return;
    }
    Com<ICoreWebView2Settings> ayarlar;
    if (SUCCEEDED(gorunum->get_Settings(ayarlar.yer())) && ayarlar) {
      ayarlar->put_IsScriptEnabled(TRUE);
      ayarlar->put_AreDevToolsEnabled(a.hata_ayiklama ? TRUE : FALSE);
      ayarlar->put_AreDefaultContextMenusEnabled(a.hata_ayiklama ? TRUE : FALSE);
    }
    std::weak_ptr<Ic> zayif = weak_from_this();
    Jeton jeton{};
    // The page and its frames open nothing outside the page's folder.
    for (const bool cerceve : {false, true}) {
      auto* gezinti = isleyici<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                               ICoreWebView2NavigationStartingEventArgs*>(
          IID_Gezinti_Basliyor,
          [zayif, cerceve](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* g) -> HRESULT {
            auto ic = zayif.lock();
            LPWSTR adres = nullptr;
            if (!ic || !g || FAILED(g->get_Uri(&adres))) return S_OK;
            const std::string metin = dar(adres ? adres : L"");
            ::CoTaskMemFree(adres);
            if (!sayfa_adresi_izinli(metin, ic->klasor, HarfDuyarliligi::DUYARSIZ)) {
              g->put_Cancel(TRUE);
              ic->log(std::string(cerceve ? "Sayfanın çerçevesinde" : "Sayfa dışındaki") +
                      " adres açılmadı: " + metin);
            }
            return S_OK;
          });
      if (cerceve) {
        gorunum->add_FrameNavigationStarting(gezinti, &jeton);
      } else {
        gorunum->add_NavigationStarting(gezinti, &jeton);
      }
      gezinti->Release();
    }
    // Every request of the page, of every kind, is looked at before it leaves: what lies outside
    // the page's folder is answered with 403 by the view itself and never fetched.
    auto* kaynak = isleyici<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                            ICoreWebView2WebResourceRequestedEventArgs*>(
        IID_Kaynak_Istegi,
        [zayif](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* k) -> HRESULT {
          auto ic = zayif.lock();
          if (!ic || !k) return S_OK;
          std::string metin;
          Com<ICoreWebView2WebResourceRequest> istek;
          LPWSTR adres = nullptr;
          if (SUCCEEDED(k->get_Request(istek.yer())) && istek &&
              SUCCEEDED(istek->get_Uri(&adres))) {
            metin = dar(adres);
            ::CoTaskMemFree(adres);
            if (kaynak_istegi_izinli(metin, ic->klasor, HarfDuyarliligi::DUYARSIZ)) return S_OK;
          }
          // Refused, also when the address cannot be read.
          Com<ICoreWebView2WebResourceResponse> cevap;
          if (ic->ortam &&
              SUCCEEDED(ic->ortam->CreateWebResourceResponse(nullptr, 403, L"Forbidden", L"",
                                                             cevap.yer())) &&
              cevap) {
            k->put_Response(cevap.get());
          }
          ic->log("Sayfanın istediği kaynak verilmedi: " + metin);
          return S_OK;
        });
    gorunum->add_WebResourceRequested(kaynak, &jeton);
    kaynak->Release();
    if (FAILED(gorunum->AddWebResourceRequestedFilter(L"*", KAYNAK_BAGLAMI_HEPSI))) {
      log("Sayfanın kaynak istekleri süzülemiyor.");
    }
    auto* yeni = isleyici<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                          ICoreWebView2NewWindowRequestedEventArgs*>(
        IID_Yeni_Pencere,
        [zayif](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* y) -> HRESULT {
          // The page opens no windows of its own.
          if (y) y->put_Handled(TRUE);
          if (auto ic = zayif.lock()) ic->log("Sayfanın açmak istediği yeni pencere açılmadı.");
          return S_OK;
        });
    gorunum->add_NewWindowRequested(yeni, &jeton);
    yeni->Release();
    auto* mesaj = isleyici<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                           ICoreWebView2WebMessageReceivedEventArgs*>(
        IID_Mesaj_Geldi,
        [zayif](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* m) -> HRESULT {
          auto ic = zayif.lock();
          LPWSTR kaynak = nullptr;
          if (!ic || !m || FAILED(m->get_Source(&kaynak))) return S_OK;
          const std::string gonderen = dar(kaynak ? kaynak : L"");
          ::CoTaskMemFree(kaynak);
          // Only our own page reaches the program.
          if (!kopru_gondereni_izinli(gonderen, ic->klasor, HarfDuyarliligi::DUYARSIZ)) {
            ic->log("Yabancı sayfadan gelen köprü iletisi reddedildi: " + gonderen);
            return S_OK;
          }
          LPWSTR metin = nullptr;
          if (FAILED(m->TryGetWebMessageAsString(&metin))) return S_OK;
          std::string s = dar(metin ? metin : L"");
          ::CoTaskMemFree(metin);
          if (ic->a.ileti) ic->a.ileti(std::move(s));
          return S_OK;
        });
    gorunum->add_WebMessageReceived(mesaj, &jeton);
    mesaj->Release();
    const unsigned n = nesil;
    auto* coktu = isleyici<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                           ICoreWebView2ProcessFailedEventArgs*>(
        IID_Surec_Coktu,
        [zayif, n](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* h) -> HRESULT {
          int tur = -1;
          if (auto ic = zayif.lock(); ic && h && SUCCEEDED(h->get_ProcessFailedKind(&tur))) {
            ic->surec_coktu(n, tur);
          }
          return S_OK;
        });
    gorunum->add_ProcessFailed(coktu, &jeton);
    coktu->Release();
    boyutla();
    denetci->put_IsVisible(TRUE);
    if (kucuk) bellek_hedefi_ver();  // made while minimised (a show minimised)
    // The page is opened once the bridge script is in place for it.
    auto* eklendi =
        isleyici<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                 LPCWSTR>(IID_Betik_Eklendi, [zayif, n](HRESULT, LPCWSTR) -> HRESULT {
          auto ic = zayif.lock();
          if (ic && n == ic->nesil) ic->sayfayi_ac();
          return S_OK;
        });
    if (FAILED(
            gorunum->AddScriptToExecuteOnDocumentCreated(genis(a.kopru_betigi).c_str(), eklendi))) {
      sayfayi_ac();
    }
    eklendi->Release();
  }

  // The runtime's report that one of the view's processes failed.
  void surec_coktu(unsigned n, int tur) {
    if (n != nesil) return;  // a view closed meanwhile, or one already answered
    if (tur != TARAYICI_SURECI_BITTI && tur != SAYFA_SURECI_BITTI && tur != SAYFA_SURECI_YANITSIZ) {
      return;  // a frame's, the GPU's or a helper's process: the runtime restarts it itself
    }
    // One answer per view: what else the dead view reports before it is closed is ignored.
    ++nesil;
    const CokmeKarari karar = cokme.coktu();
    log(cokme_kaydi(karar, cokme.sinir));
    if (a.coktu) a.coktu(karar);
  }

  void sayfayi_ac() {
    if (!gorunum) return;
    const HRESULT h = gorunum->Navigate(genis(dosya_adresi(a.sayfa)).c_str());
    if (FAILED(h)) basarisiz("sayfa", h);
  }

  void kapat() {
    ++nesil;
    yolda = false;
    gorunum.birak();
    if (denetci) denetci->Close();
    denetci.birak();
    ortam.birak();
  }

  void boyutla() {
    if (!denetci) return;
    RECT alan{};
    if (::GetClientRect(a.ekran, &alan)) denetci->put_Bounds(alan);
  }

  // The view's memory target: low while the window is minimised (the page's scripts go on), normal
  // again when it is restored. A runtime older than ICoreWebView2_19 keeps its own level.
  void bellek_hedefi_ver() {
    if (!gorunum) return;
    Com<ICoreWebView2_19> g;
    if (FAILED(gorunum->QueryInterface(IID_ICoreWebView2_19, reinterpret_cast<void**>(g.yer()))) ||
        !g) {
      return;
    }
    g->put_MemoryUsageTargetLevel(kucuk ? BELLEK_DUSUK : BELLEK_NORMAL);
  }
};

Gorunum::Gorunum(WebViewAyarlari ayarlar) : _ic(std::make_shared<Ic>()) {
  _ic->a = std::move(ayarlar);
  const std::u8string klasor = _ic->a.sayfa.parent_path().generic_u8string();
  _ic->klasor.assign(klasor.begin(), klasor.end());
  const auto yukleyici = platform::program_klasoru() / "WebView2Loader.dll";
  if (dosya_var(yukleyici)) _ic->yukleyici_yolu = yukleyici;
  for (auto& aday : kayittaki_adaylar()) {
    if (dosya_var(aday)) _ic->adaylar.push_back(std::move(aday));
  }
}

Gorunum::~Gorunum() { _ic->kapat(); }

bool Gorunum::calisma_ortami_var() const {
  return !_ic->yukleyici_yolu.empty() || !_ic->adaylar.empty();
}

void Gorunum::ac() { _ic->ac(); }
void Gorunum::kapat() { _ic->kapat(); }
void Gorunum::boyutla() { _ic->boyutla(); }

void Gorunum::kucultuldu(bool kucuk) {
  if (_ic->kucuk == kucuk) return;
  _ic->kucuk = kucuk;
  _ic->bellek_hedefi_ver();
}

void Gorunum::gonder(const std::string& json) {
  if (_ic->gorunum) _ic->gorunum->PostWebMessageAsJson(genis(json).c_str());
}

}  // namespace telvaru::webview
