// The notification-area icon on Windows: `WindowsTepsi`, a Shell_NotifyIconW icon owned by a hidden
// window on its own thread "tepsi", with the two-entry menu (the show entry is the default, also
// chosen by a click on the icon), balloon notices, and its re-adding when Explorer restarts
// (the "TaskbarCreated" broadcast). The image is the PNG file itself, which Windows reads as an
// icon resource.
#include "telvaru/masaustu/tepsi/tepsi.hpp"
#include "telvaru/ortak/kodlama.hpp"
#include "telvaru/platform/is_adi.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace telvaru {

namespace {

constexpr UINT SIMGE_KIMLIGI = 1;
constexpr UINT SIMGE_ILETISI = WM_APP + 1;   // the icon's mouse events
constexpr UINT KALDIR_ILETISI = WM_APP + 2;  // kaldir from another thread
constexpr UINT_PTR KOMUT_GOSTER = 1;
constexpr UINT_PTR KOMUT_CIKIS = 2;
const wchar_t* const SINIF = L"TelvaruTepsi";

// Copies `metin` into a fixed field of NOTIFYICONDATAW, cut to fit with its terminator.
template <std::size_t N>
void yaz(wchar_t (&alan)[N], std::string_view metin) {
  const std::wstring w = genis(metin);
  const std::size_t n = std::min(w.size(), N - 1);
  std::memcpy(alan, w.data(), n * sizeof(wchar_t));
  alan[n] = L'\0';
}

// The PNG file as an icon of the small-icon size; null when it cannot be read.
HICON simge_yukle(const std::filesystem::path& yol) {
  std::ifstream dosya(yol, std::ios::binary);
  if (!dosya) return nullptr;
  std::vector<char> bayt((std::istreambuf_iterator<char>(dosya)), std::istreambuf_iterator<char>());
  if (bayt.size() < 8 || bayt.size() > (1u << 22)) return nullptr;
  return ::CreateIconFromResourceEx(
      reinterpret_cast<PBYTE>(bayt.data()), static_cast<DWORD>(bayt.size()), TRUE, 0x00030000,
      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
}

class WindowsTepsi final : public Tepsi {
 public:
  using Tepsi::Tepsi;
  ~WindowsTepsi() override {
    kaldir();
    if (_is.joinable()) _is.join();
  }

  bool kur() override {
    std::promise<bool> kuruldu;
    auto sonuc = kuruldu.get_future();
    try {
      _is = std::thread([this, k = std::move(kuruldu)]() mutable { _calis(k); });
    } catch (...) {
      return false;
    }
    if (sonuc.get()) return true;
    _is.join();
    return false;
  }

  void bildir(const std::string& baslik, const std::string& metin) override {
    std::lock_guard<std::mutex> k(_kilit);
    if (!_hwnd) return;
    NOTIFYICONDATAW v = _veri();
    v.uFlags = NIF_INFO;
    v.dwInfoFlags = NIIF_INFO;
    yaz(v.szInfoTitle, baslik);
    yaz(v.szInfo, metin);
    ::Shell_NotifyIconW(NIM_MODIFY, &v);  // a notice that cannot be shown is only lost
  }

  void kaldir() override {
    if (std::this_thread::get_id() == _is.get_id()) {
      // A menu action of the icon itself (the quit entry): the loop ends when it returns.
      _kaldir();
      return;
    }
    {
      std::lock_guard<std::mutex> k(_kilit);
      if (_hwnd) ::PostMessageW(_hwnd, KALDIR_ILETISI, 0, 0);
    }
    if (_is.joinable()) _is.join();
  }

 private:
  NOTIFYICONDATAW _veri() const {
    NOTIFYICONDATAW v{};
    v.cbSize = sizeof(v);
    v.hWnd = _hwnd;
    v.uID = SIMGE_KIMLIGI;
    return v;
  }

  bool _ekle() {
    NOTIFYICONDATAW v = _veri();
    v.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    v.uCallbackMessage = SIMGE_ILETISI;
    v.hIcon = _simge;
    yaz(v.szTip, "Telvaru");
    return ::Shell_NotifyIconW(NIM_ADD, &v) != FALSE;
  }

  // On the icon's thread: the icon goes, then the window, which ends the loop.
  void _kaldir() {
    HWND p = nullptr;
    {
      std::lock_guard<std::mutex> k(_kilit);
      if (!_hwnd) return;
      NOTIFYICONDATAW v = _veri();
      ::Shell_NotifyIconW(NIM_DELETE, &v);
      p = _hwnd;
      _hwnd = nullptr;
    }
    ::DestroyWindow(p);
  }

  void _menu() {
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return;
    ::AppendMenuW(menu, MF_STRING, KOMUT_GOSTER, genis(GOSTER).c_str());
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, KOMUT_CIKIS, genis(CIKIS).c_str());
    ::SetMenuDefaultItem(menu, KOMUT_GOSTER, FALSE);
    POINT yer{};
    ::GetCursorPos(&yer);
    HWND p = _hwnd;
    // The menu closes when the user clicks elsewhere only while its owner is in front.
    ::SetForegroundWindow(p);
    const UINT secim = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, yer.x, yer.y, 0, p, nullptr));
    ::PostMessageW(p, WM_NULL, 0, 0);
    ::DestroyMenu(menu);
    if (secim != 0) _komut(secim);
  }

  void _komut(UINT_PTR komut) {
    // Each action runs the lifecycle's own boundary; nothing of it may end the icon's loop.
    try {
      if (komut == KOMUT_GOSTER && goster) goster();
      if (komut == KOMUT_CIKIS && cikis) cikis();
    } catch (...) {
      // The lifecycle logs its own failures; the icon goes on.
    }
  }

  static LRESULT CALLBACK _islem(HWND p, UINT ileti, WPARAM w, LPARAM l) {
    auto* t = reinterpret_cast<WindowsTepsi*>(::GetWindowLongPtrW(p, GWLP_USERDATA));
    if (ileti == WM_NCCREATE) {
      auto* olusum = reinterpret_cast<CREATESTRUCTW*>(l);
      ::SetWindowLongPtrW(p, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(olusum->lpCreateParams));
    } else if (t) {
      if (ileti == SIMGE_ILETISI) {
        switch (LOWORD(l)) {
          case WM_LBUTTONUP:
            t->_komut(KOMUT_GOSTER);
            return 0;
          case WM_RBUTTONUP:
          case WM_CONTEXTMENU:
            t->_menu();
            return 0;
          default:
            return 0;
        }
      }
      if (ileti == WM_COMMAND) {
        t->_komut(LOWORD(w));
        return 0;
      }
      if (ileti == KALDIR_ILETISI) {
        t->_kaldir();
        return 0;
      }
      if (ileti == t->_gorev_cubugu && t->_gorev_cubugu != 0) {
        std::lock_guard<std::mutex> k(t->_kilit);
        if (t->_hwnd) t->_ekle();  // Explorer restarted and forgot its icons
        return 0;
      }
      if (ileti == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
      }
    }
    return ::DefWindowProcW(p, ileti, w, l);
  }

  void _calis(std::promise<bool>& kuruldu) {
    is_adi_ver("tepsi");
    _simge = simge_yukle(simge_yolu);
    HINSTANCE modul = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW sinif{};
    sinif.cbSize = sizeof(sinif);
    sinif.lpfnWndProc = _islem;
    sinif.hInstance = modul;
    sinif.lpszClassName = SINIF;
    ::RegisterClassExW(&sinif);  // already registered by an earlier icon of this process: fine
    _gorev_cubugu = ::RegisterWindowMessageW(L"TaskbarCreated");
    HWND p = nullptr;
    if (_simge) {
      // A hidden top-level window rather than a message-only one: only those hear broadcasts.
      p = ::CreateWindowExW(WS_EX_TOOLWINDOW, SINIF, L"Telvaru", WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, modul, this);
    }
    bool tamam = false;
    if (p) {
      std::lock_guard<std::mutex> k(_kilit);
      _hwnd = p;
      tamam = _ekle();
      if (!tamam) _hwnd = nullptr;
    }
    if (!tamam) {
      if (p) ::DestroyWindow(p);
      if (_simge) ::DestroyIcon(_simge);
      _simge = nullptr;
      kuruldu.set_value(false);
      return;
    }
    kuruldu.set_value(true);
    MSG m;
    while (::GetMessageW(&m, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&m);
      ::DispatchMessageW(&m);
    }
    ::DestroyIcon(_simge);
    _simge = nullptr;
  }

  std::thread _is;
  std::mutex _kilit;       // guards _pencere (read by bildir and kaldir on other threads)
  HWND _hwnd = nullptr;    // the icon's window; set and cleared on the icon's thread
  HICON _simge = nullptr;  // owned by the icon's thread
  UINT _gorev_cubugu = 0;  // the "TaskbarCreated" message
};

}  // namespace

std::unique_ptr<Tepsi> tepsi_olustur(Tepsi::Islem goster, Tepsi::Islem cikis,
                                     std::filesystem::path simge_yolu) {
  return std::make_unique<WindowsTepsi>(std::move(goster), std::move(cikis), std::move(simge_yolu));
}

}  // namespace telvaru
