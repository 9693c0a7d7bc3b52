// The window toolkit on Windows: one Win32 window in this process with a WebView2 view, its loop on
// the main thread, requests from other threads posted to that thread, the close button handed to
// the lifecycle, and the system's end of the window (shutdown, log-off, the task manager) reported
// through the shutdown hook. The page's bridge calls run each on a thread of its own (the
// bridge's one rule), never on the window's thread; their answers are posted back to it. A failed
// browser or render process of the page is answered by making the view anew, or, after too many
// failures in a short time, by a short text in the window until the next show.
#include "telvaru/kopru/cagri_yurutucu.hpp"
#include "telvaru/kopru/kopru_iletisi.hpp"
#include "telvaru/masaustu/ekran/ekran.hpp"
#include "telvaru/masaustu/ekran/sayfa_cokmesi.hpp"
#include "telvaru/masaustu/ekran/webview_win.hpp"
#include "telvaru/ortak/kodlama.hpp"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace telvaru {

namespace {

const wchar_t* const SINIF = L"TelvaruPencere";
constexpr UINT ISTEK = WM_APP + 10;  // wParam: one of Istek; lParam: SAYFA_COKTU's CokmeKarari
enum Istek : WPARAM { GOSTER = 1, ONAR, GIZLE, KUCULT, YOK_ET, CEVAP, ORTAM_YOK, SAYFA_COKTU };
constexpr COLORREF YAZI_RENGI = RGB(0xE8, 0xF0, 0xEC);

// Shown once when the window cannot open for want of the runtime.
const std::string_view CALISMA_ORTAMI_YOK =
    "Telvaru penceresi açılamıyor: bu bilgisayarda Microsoft Edge WebView2 Runtime bulunamadı "
    "ya da başlatılamadı.\n\nEzan vakitlerinde müzik yine duracak. Pencere için WebView2 "
    "Runtime'ı https://developer.microsoft.com/microsoft-edge/webview2/ adresinden indirip kurun "
    "ve Telvaru'yu yeniden başlatın.";

COLORREF renk(const std::string& metin) {
  unsigned r = 0, g = 0, b = 0;
  if (metin.size() == 7 && metin[0] == '#' &&
      std::sscanf(metin.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
    return RGB(r, g, b);
  }
  return RGB(0, 0, 0);
}

std::string dosya_oku(const std::filesystem::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

HICON simge_yukle(const std::filesystem::path& yol, int boy) {
  const std::string bayt = dosya_oku(yol);
  if (bayt.size() < 8) return nullptr;
  return ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(bayt.data())),
                                    static_cast<DWORD>(bayt.size()), TRUE, 0x00030000, boy, boy,
                                    LR_DEFAULTCOLOR);
}

// The system's scale against 96 dots per inch: the window's sizes are given in those units.
double olcek() {
  HDC dc = ::GetDC(nullptr);
  const int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (dc) ::ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

class WinEkran final : public Ekran {
 public:
  WinEkran(EkranAyarlari a, std::function<void(std::string_view)> log)
      : _a(std::move(a)), _log(std::move(log)), _olcek(olcek()) {
    _kopru_betigi = dosya_oku(_a.sayfa.parent_path() / "kopru.js");
    _fon = ::CreateSolidBrush(renk(_a.arka_renk));
    HINSTANCE modul = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW sinif{};
    sinif.cbSize = sizeof(sinif);
    sinif.lpfnWndProc = _islem;
    sinif.hInstance = modul;
    sinif.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    sinif.hbrBackground = _fon;
    sinif.lpszClassName = SINIF;
    ::RegisterClassExW(&sinif);
    _ekran = ::CreateWindowExW(0, SINIF, genis(_a.baslik).c_str(), WS_OVERLAPPEDWINDOW,
                               CW_USEDEFAULT, CW_USEDEFAULT, _px(_a.genislik), _px(_a.yukseklik),
                               nullptr, nullptr, modul, this);
    if (!_ekran) throw std::runtime_error("Pencere oluşturulamadı.");
  }
  ~WinEkran() override {
    if (_simge_buyuk) ::DestroyIcon(_simge_buyuk);
    if (_simge_kucuk) ::DestroyIcon(_simge_kucuk);
    if (_fon) ::DeleteObject(_fon);
    if (_yazi_tipi) ::DeleteObject(_yazi_tipi);
  }

  bool goster() override { return _iste(GOSTER); }
  bool onar() override { return _iste(ONAR); }
  bool gizle() override { return _iste(GIZLE); }
  bool kucult() override { return _iste(KUCULT); }
  bool yok_et() override { return _iste(YOK_ET); }
  void kapanis_olayi(std::function<bool()> isleyici) override {
    std::lock_guard<std::mutex> k(_kilit);
    _kapanis = std::move(isleyici);
  }
  bool sistem_kapanisi_olayi(std::function<void()> isleyici) override {
    std::lock_guard<std::mutex> k(_kilit);
    _sistem = std::move(isleyici);
    return true;
  }

  // The loop, on the thread that created the window.
  void dongu(DonguAyarlari d) {
    _simge_buyuk = simge_yukle(d.simge, ::GetSystemMetrics(SM_CXICON));
    _simge_kucuk = simge_yukle(d.simge, ::GetSystemMetrics(SM_CXSMICON));
    if (_simge_buyuk) ::SendMessageW(_ekran, WM_SETICON, ICON_BIG, (LPARAM)_simge_buyuk);
    if (_simge_kucuk) ::SendMessageW(_ekran, WM_SETICON, ICON_SMALL, (LPARAM)_simge_kucuk);
    webview::WebViewAyarlari g;
    g.ekran = _ekran;
    g.sayfa = _a.sayfa;
    g.kopru_betigi = _kopru_betigi;
    g.depo = d.depo;
    g.hata_ayiklama = d.hata_ayiklama;
    g.log = _log;
    g.ileti = [this](std::string metin) { _ileti(metin); };
    g.acilamadi = [this] { _iste(ORTAM_YOK); };
    g.coktu = [this](CokmeKarari karar) { _iste(SAYFA_COKTU, static_cast<LPARAM>(karar)); };
    _gorunum = std::make_unique<webview::Gorunum>(std::move(g));
    if (!_gorunum->calisma_ortami_var()) {
      _log("WebView2 çalışma ortamı bulunamadı; pencere açılamıyor, Telvaru simgesiyle çalışıyor.");
      _iste(ORTAM_YOK);
    }
    _cagrilar = std::make_unique<CagriYurutucu>();
    if (!_a.gizli) _goster();
    std::thread hazir;
    if (d.hazir) hazir = std::thread([f = d.hazir] { f(); });
    MSG m;
    BOOL sonuc = 0;
    while ((sonuc = ::GetMessageW(&m, nullptr, 0, 0)) > 0) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    _cagrilar.reset();
    if (hazir.joinable()) hazir.join();
    _gorunum.reset();
    if (sonuc < 0) throw std::runtime_error("Pencere döngüsü bozuldu.");
  }

 private:
  int _px(int birim) const { return static_cast<int>(birim * _olcek + 0.5); }

  bool _iste(Istek istek, LPARAM l = 0) { return ::PostMessageW(_ekran, ISTEK, istek, l) != FALSE; }

  void _ileti(const std::string& metin) {
    // The sender's address was checked by the view (webview_win.cpp).
    auto m = kopru_iletisi_oku(metin);
    if (auto* ret = std::get_if<KopruReddi>(&m)) {
      _log("Sayfadan gelen ileti reddedildi: " + ret->neden);
      if (ret->id && _gorunum) _gorunum->gonder(cevap_iletisi(*ret->id, ret->cevap));
      return;
    }
    if (!_cagrilar) return;
    auto istek = std::get<KopruIstegi>(std::move(m));
    // Each call on a thread of its own; past the cap the page gets the busy answer at once.
    _cagrilar->yurut(
        [kopru = _a.kopru, cagri = std::move(istek.cagri)] { return cagri_cevabi(cagri, kopru); },
        [this, id = istek.id](Json cevap) {
          {
            std::lock_guard<std::mutex> k(_kilit);
            _cevaplar.push_back(cevap_iletisi(id, cevap));
          }
          _iste(CEVAP);
        });
  }

  void _goster() {
    // Without a runtime the window would stay empty: it is not opened, the notice said why.
    if (!_gorunum || !_gorunum->calisma_ortami_var()) return;
    ::ShowWindow(_ekran, SW_SHOW);
    ::SetForegroundWindow(_ekran);
    // A show after giving up tries the page again.
    if (_yazi) {
      ::DestroyWindow(_yazi);
      _yazi = nullptr;
    }
    if (_gorunum) _gorunum->ac();
  }

  // The page's process failed: a new view while the window is shown, or the text in its place.
  void _sayfa_coktu(CokmeKarari karar) {
    if (!_gorunum) return;
    _gorunum->kapat();
    if (karar == CokmeKarari::YENIDEN_YUKLE) {
      if (::IsWindowVisible(_ekran)) _gorunum->ac();
      return;
    }
    if (_yazi) return;
    if (!_yazi_tipi) {
      _yazi_tipi = ::CreateFontW(-_px(16), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                 DEFAULT_PITCH, L"Segoe UI");
    }
    _yazi = ::CreateWindowExW(0, L"STATIC", genis(SAYFA_GOSTERILEMIYOR).c_str(),
                              WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0, _ekran, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
    if (_yazi && _yazi_tipi) ::SendMessageW(_yazi, WM_SETFONT, (WPARAM)_yazi_tipi, TRUE);
    _yaziyi_yerlestir();
  }

  void _yaziyi_yerlestir() {
    RECT alan{};
    if (!_yazi || !::GetClientRect(_ekran, &alan)) return;
    const int kenar = _px(32);
    ::MoveWindow(_yazi, kenar, alan.bottom / 3, std::max(0L, alan.right - 2 * kenar),
                 std::max(0L, alan.bottom - alan.bottom / 3 - kenar), TRUE);
  }

  void _sistem_kapanisi() {
    std::function<void()> isleyici;
    {
      std::lock_guard<std::mutex> k(_kilit);
      isleyici = std::move(_sistem);
      _sistem = nullptr;
    }
    if (isleyici) isleyici();
  }

  void _istek(WPARAM istek, LPARAM l) {
    switch (istek) {
      case GOSTER:
        _goster();
        break;
      case ONAR:
        if (::IsIconic(_ekran)) ::ShowWindow(_ekran, SW_RESTORE);
        break;
      case GIZLE:
        ::ShowWindow(_ekran, SW_HIDE);
        if (_gorunum) _gorunum->kapat();  // its browser processes end while hidden
        break;
      case KUCULT:
        ::ShowWindow(_ekran, SW_MINIMIZE);
        break;
      case YOK_ET:
        ::DestroyWindow(_ekran);
        break;
      case CEVAP: {
        std::deque<std::string> cevaplar;
        {
          std::lock_guard<std::mutex> k(_kilit);
          cevaplar.swap(_cevaplar);
        }
        if (_gorunum) {
          for (const auto& c : cevaplar) _gorunum->gonder(c);
        }
        break;
      }
      case SAYFA_COKTU:
        _sayfa_coktu(static_cast<CokmeKarari>(l));
        break;
      case ORTAM_YOK:
        if (!_ortam_bildirildi) {
          _ortam_bildirildi = true;
          ::MessageBoxW(nullptr, genis(CALISMA_ORTAMI_YOK).c_str(), L"Telvaru",
                        MB_ICONWARNING | MB_SETFOREGROUND);
        }
        break;
      default:
        break;
    }
  }

  LRESULT _ileti_isle(UINT ileti, WPARAM w, LPARAM l) {
    switch (ileti) {
      case ISTEK:
        _istek(w, l);
        return 0;
      case WM_GETMINMAXINFO: {
        auto* bilgi = reinterpret_cast<MINMAXINFO*>(l);
        bilgi->ptMinTrackSize.x = _px(_a.en_az_genislik);
        bilgi->ptMinTrackSize.y = _px(_a.en_az_yukseklik);
        return 0;
      }
      case WM_SIZE:
        if (_gorunum) {
          _gorunum->boyutla();
          _gorunum->kucultuldu(w == SIZE_MINIMIZED);
        }
        _yaziyi_yerlestir();
        return 0;
      case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(l) == _yazi) {
          ::SetTextColor(reinterpret_cast<HDC>(w), YAZI_RENGI);
          ::SetBkColor(reinterpret_cast<HDC>(w), renk(_a.arka_renk));
          return reinterpret_cast<LRESULT>(_fon);
        }
        break;
      case WM_SYSCOMMAND:
        if ((w & 0xFFF0) == SC_CLOSE) {
          // The user's own close (title bar, Alt+F4, the taskbar): the WM_CLOSE it sends is
          // the close button's.
          _kullanici = true;
          const LRESULT sonuc = ::DefWindowProcW(_ekran, ileti, w, l);
          _kullanici = false;
          return sonuc;
        }
        break;
      case WM_CLOSE: {
        bool sistem = false;
        std::function<bool()> kapanis;
        {
          std::lock_guard<std::mutex> k(_kilit);
          sistem = !_kullanici && _sistem != nullptr;
          kapanis = _kapanis;
        }
        if (sistem) {
          // A close from outside the window's own controls: the task manager ending the program.
          _sistem_kapanisi();
          ::DestroyWindow(_ekran);
        } else if (!kapanis || kapanis()) {
          ::DestroyWindow(_ekran);
        }
        return 0;
      }
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        if (w) {
          _sistem_kapanisi();
          ::DestroyWindow(_ekran);
        }
        return 0;
      case WM_DESTROY:
        if (_gorunum) _gorunum->kapat();
        ::PostQuitMessage(0);
        return 0;
      default:
        break;
    }
    return ::DefWindowProcW(_ekran, ileti, w, l);
  }

  static LRESULT CALLBACK _islem(HWND p, UINT ileti, WPARAM w, LPARAM l) {
    if (ileti == WM_NCCREATE) {
      auto* olusum = reinterpret_cast<CREATESTRUCTW*>(l);
      auto* self = static_cast<WinEkran*>(olusum->lpCreateParams);
      self->_ekran = p;
      ::SetWindowLongPtrW(p, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<WinEkran*>(::GetWindowLongPtrW(p, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(p, ileti, w, l);
    try {
      return self->_ileti_isle(ileti, w, l);
    } catch (const std::exception& e) {
      self->_log(std::string("Pencere hatası: ") + e.what());
    } catch (...) {
      self->_log("Pencere hatası.");
    }
    return 0;
  }

  const EkranAyarlari _a;
  const std::function<void(std::string_view)> _log;
  const double _olcek;
  std::string _kopru_betigi;
  HWND _ekran = nullptr;  // set on creation, read by every thread to post to it
  HBRUSH _fon = nullptr;
  HICON _simge_buyuk = nullptr;
  HICON _simge_kucuk = nullptr;
  // Owned by the window's thread:
  std::unique_ptr<webview::Gorunum> _gorunum;
  std::unique_ptr<CagriYurutucu> _cagrilar;  // the page's calls, while the loop runs
  bool _kullanici = false;
  bool _ortam_bildirildi = false;
  HWND _yazi = nullptr;  // the text in place of the page, once the window gave up
  HFONT _yazi_tipi = nullptr;

  std::mutex _kilit;  // guards _kapanis, _sistem, _cevaplar
  std::function<bool()> _kapanis;
  std::function<void()> _sistem;
  std::deque<std::string> _cevaplar;
};

class WinTakim final : public EkranTakimi {
 public:
  explicit WinTakim(std::function<void(std::string_view)> log) : _log(std::move(log)) {
    // WebView2 and the window live in the main thread's single-threaded apartment.
    _com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ::SetProcessDPIAware();
  }
  ~WinTakim() override {
    _ekran.reset();
    if (_com) ::CoUninitialize();
  }

  std::vector<Monitor> monitorler() override {
    const int g = ::GetSystemMetrics(SM_CXSCREEN);
    const int y = ::GetSystemMetrics(SM_CYSCREEN);
    if (g <= 0 || y <= 0) throw std::runtime_error("Ekran boyutu okunamadı.");
    const double o = olcek();
    return {Monitor{static_cast<int>(g / o), static_cast<int>(y / o)}};
  }

  std::shared_ptr<Ekran> olustur(EkranAyarlari ayarlar) override {
    _ekran = std::make_shared<WinEkran>(std::move(ayarlar), _log);
    return _ekran;
  }

  void calistir(DonguAyarlari ayarlar) override {
    if (!_ekran) throw std::runtime_error("Pencere yok.");
    _ekran->dongu(std::move(ayarlar));
  }

 private:
  std::function<void(std::string_view)> _log;
  std::shared_ptr<WinEkran> _ekran;
  bool _com = false;
};

}  // namespace

std::unique_ptr<EkranTakimi> ekran_takimi_olustur(std::function<void(std::string_view)> log) {
  return std::make_unique<WinTakim>([log = std::move(log)](std::string_view satir) {
    if (log) log(satir);
  });
}

}  // namespace telvaru
