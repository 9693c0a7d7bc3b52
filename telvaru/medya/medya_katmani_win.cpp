// The real Windows layer under WindowsArka: the system's media sessions through the Windows
// Runtime (Windows.Media.Control, declared in winrt_medya_win.hpp), the default output device's
// master volume and audio sessions through Core Audio, and the media key through keybd_event.
//
// Threads: every call except the construction comes from the scheduler thread, after it called
// is_parcacigi_hazirla. The construction decides once, on a short-lived thread of its own that
// it joins, whether the media-session interface can be loaded, so that the constructing thread's
// COM state (the window's thread) is never touched. The objects behind the handles are agile or
// free-threaded, so releasing the last copy of a handle elsewhere is harmless.
#include "telvaru/medya/windows.hpp"
#include "telvaru/medya/winrt_medya_win.hpp"
#include "telvaru/ortak/kodlama.hpp"

#include <windows.h>
// After windows.h:
#include <asyncinfo.h>
#include <audiopolicy.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <objbase.h>
#include <roapi.h>
#include <winstring.h>
#include <wrl/client.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace telvaru::medya {

namespace {

using Microsoft::WRL::ComPtr;
namespace winrt = telvaru::platform::winrt;

// How long one asynchronous Windows Runtime call may take before it is cancelled.
constexpr auto BEKLEME_SINIRI = std::chrono::seconds(5);
constexpr auto BEKLEME_ADIMI = std::chrono::milliseconds(5);

// A failed system call: its name and the HRESULT, for example "GetDefaultAudioEndpoint:
// 0x80070490". The text reaches the activity log.
class WindowsHatasi : public std::runtime_error {
 public:
  WindowsHatasi(const char* islem, HRESULT hr) : std::runtime_error(metin(islem, hr)) {}
  explicit WindowsHatasi(const std::string& metin) : std::runtime_error(metin) {}

 private:
  static std::string metin(const char* islem, HRESULT hr) {
    char kod[16];
    std::snprintf(kod, sizeof kod, "0x%08lX", static_cast<unsigned long>(hr));
    return std::string(islem) + ": " + kod;
  }
};

void denetle(HRESULT hr, const char* islem) {
  if (FAILED(hr)) throw WindowsHatasi(islem, hr);
}

template <class T>
void** adres(ComPtr<T>& p) {
  return reinterpret_cast<void**>(p.ReleaseAndGetAddressOf());
}

// An HSTRING that this code owns.
class HMetin {
 public:
  HMetin() = default;
  HMetin(const HMetin&) = delete;
  HMetin& operator=(const HMetin&) = delete;
  ~HMetin() {
    if (_h) WindowsDeleteString(_h);
  }
  HSTRING* adres() { return &_h; }
  HSTRING deger() const { return _h; }
  std::string utf8_metin() const {
    UINT32 n = 0;
    const wchar_t* ham = WindowsGetStringRawBuffer(_h, &n);
    return dar(std::wstring_view(ham, n));
  }

 private:
  HSTRING _h = nullptr;
};

// The activation factory of the session manager, with its statics interface.
ComPtr<winrt::IYoneticiFabrikasi> yonetici_fabrikasi() {
  HMetin sinif;
  denetle(WindowsCreateString(winrt::YONETICI_SINIFI,
                              static_cast<UINT32>(wcslen(winrt::YONETICI_SINIFI)), sinif.adres()),
          "WindowsCreateString");
  ComPtr<winrt::IYoneticiFabrikasi> fabrika;
  denetle(RoGetActivationFactory(sinif.deger(), winrt::IYoneticiFabrikasi::KIMLIK, adres(fabrika)),
          "RoGetActivationFactory");
  if (!fabrika) throw WindowsHatasi("RoGetActivationFactory: boş yanıt");
  return fabrika;
}

// Waits on this thread until the asynchronous operation has finished, at most BEKLEME_SINIRI;
// raises unless it completed. `islem` is any IAsyncOperation.
void bekle(IUnknown* islem, const char* ad) {
  ComPtr<IAsyncInfo> bilgi;
  denetle(islem->QueryInterface(__uuidof(IAsyncInfo), adres(bilgi)), ad);
  const auto son = std::chrono::steady_clock::now() + BEKLEME_SINIRI;
  AsyncStatus durum = ::Started;
  for (;;) {
    denetle(bilgi->get_Status(&durum), ad);
    if (durum != ::Started) break;
    if (std::chrono::steady_clock::now() >= son) {
      bilgi->Cancel();
      throw WindowsHatasi(std::string(ad) + ": zaman aşımı");
    }
    std::this_thread::sleep_for(BEKLEME_ADIMI);
  }
  if (durum == ::Completed) return;
  if (durum == ::Error) {
    HRESULT hr = E_FAIL;
    bilgi->get_ErrorCode(&hr);
    throw WindowsHatasi(ad, hr);
  }
  throw WindowsHatasi(std::string(ad) + ": iptal edildi");
}

// A boolean asynchronous answer, waited for.
bool bool_sonucu(const ComPtr<winrt::IAsyncOperationBool>& islem, const char* ad) {
  if (!islem) throw WindowsHatasi(std::string(ad) + ": boş yanıt");
  bekle(islem.Get(), ad);
  boolean sonuc = 0;
  denetle(islem->GetResults(&sonuc), ad);
  return sonuc != 0;
}

template <class T>
Tutamac tutamac_yap(ComPtr<T> nesne) {
  return Tutamac(nesne.Detach(), [](void* p) {
    if (p) static_cast<T*>(p)->Release();
  });
}

winrt::IOturum* medya_oturumu(const Tutamac& t) {
  if (!t) throw std::invalid_argument("medya oturumu yok");
  return static_cast<winrt::IOturum*>(t.get());
}

// One audio session of the output device, with the two interfaces the layer calls on it.
struct SesOturumu {
  ComPtr<IAudioSessionControl2> denetim;
  ComPtr<ISimpleAudioVolume> ses;
};

SesOturumu& ses_oturumu(const Tutamac& t) {
  if (!t) throw std::invalid_argument("ses oturumu yok");
  return *static_cast<SesOturumu*>(t.get());
}

// Whether the media-session interface can be loaded, tried on a thread of its own.
bool medya_arayuzu_yuklenir_mi() {
  bool var = false;
  std::thread deneme([&var] {
    HRESULT hr = CoInitializeEx(nullptr, 0);
    try {
      yonetici_fabrikasi();
      var = true;
    } catch (...) {
      // Any failure (under Wine: 0x80040154, class not registered) means no interface.
    }
    if (SUCCEEDED(hr)) CoUninitialize();
  });
  deneme.join();
  return var;
}

class GercekKatman : public WindowsKatmani {
 public:
  GercekKatman() : _medya_var(medya_arayuzu_yuklenir_mi()) {}

  void is_parcacigi_hazirla() override {
    // Never undone: the scheduler thread keeps COM until the process ends.
    denetle(CoInitializeEx(nullptr, 0), "CoInitializeEx");
  }

  bool medya_oturumlari_var() const override { return _medya_var; }

  MedyaOturumlari medya_oturumlari() override {
    ComPtr<winrt::IAsyncOperationYonetici> istek;
    denetle(yonetici_fabrikasi()->RequestAsync(istek.ReleaseAndGetAddressOf()), "RequestAsync");
    if (!istek) throw WindowsHatasi("RequestAsync: boş yanıt");
    bekle(istek.Get(), "RequestAsync");
    ComPtr<winrt::IYonetici> yonetici;
    denetle(istek->GetResults(yonetici.ReleaseAndGetAddressOf()), "RequestAsync");
    if (!yonetici) throw WindowsHatasi("RequestAsync: boş yanıt");

    MedyaOturumlari sonuc;
    ComPtr<winrt::IOturum> guncel;
    denetle(yonetici->GetCurrentSession(guncel.ReleaseAndGetAddressOf()), "GetCurrentSession");
    if (guncel) sonuc.guncel = tutamac_yap(std::move(guncel));

    ComPtr<winrt::IOturumListesi> liste;
    denetle(yonetici->GetSessions(liste.ReleaseAndGetAddressOf()), "GetSessions");
    if (!liste) return sonuc;
    UINT32 sayi = 0;
    denetle(liste->get_Size(&sayi), "GetSessions");
    for (UINT32 i = 0; i < sayi; ++i) {
      ComPtr<winrt::IOturum> oturum;
      denetle(liste->GetAt(i, oturum.ReleaseAndGetAddressOf()), "GetSessions");
      if (oturum) sonuc.liste.push_back(tutamac_yap(std::move(oturum)));
    }
    return sonuc;
  }

  std::optional<std::string> oturum_kimligi(const Tutamac& oturum) override {
    HMetin kimlik;
    denetle(medya_oturumu(oturum)->get_SourceAppUserModelId(kimlik.adres()),
            "SourceAppUserModelId");
    if (!kimlik.deger()) return std::nullopt;
    return kimlik.utf8_metin();
  }

  bool oturum_caliyor(const Tutamac& oturum) override {
    ComPtr<winrt::IOynatmaBilgisi> bilgi;
    denetle(medya_oturumu(oturum)->GetPlaybackInfo(bilgi.ReleaseAndGetAddressOf()),
            "GetPlaybackInfo");
    if (!bilgi) return false;
    winrt::OynatmaDurumu durum = winrt::OynatmaDurumu::Closed;
    denetle(bilgi->get_PlaybackStatus(&durum), "PlaybackStatus");
    return durum == winrt::OynatmaDurumu::Playing;
  }

  bool duraklatmayi_dene(const Tutamac& oturum) override {
    ComPtr<winrt::IAsyncOperationBool> islem;
    denetle(medya_oturumu(oturum)->TryPauseAsync(islem.ReleaseAndGetAddressOf()), "TryPauseAsync");
    return bool_sonucu(islem, "TryPauseAsync");
  }

  bool oynatmayi_dene(const Tutamac& oturum) override {
    ComPtr<winrt::IAsyncOperationBool> islem;
    denetle(medya_oturumu(oturum)->TryPlayAsync(islem.ReleaseAndGetAddressOf()), "TryPlayAsync");
    return bool_sonucu(islem, "TryPlayAsync");
  }

  double ana_seviye() override {
    float seviye = 0;
    denetle(_ana_ses_arayuzu()->GetMasterVolumeLevelScalar(&seviye), "GetMasterVolumeLevelScalar");
    return seviye;
  }

  void ana_seviye_ayarla(double seviye) override {
    denetle(_ana_ses_arayuzu()->SetMasterVolumeLevelScalar(static_cast<float>(seviye), nullptr),
            "SetMasterVolumeLevelScalar");
  }

  bool ana_sessiz() override {
    BOOL sessiz = FALSE;
    denetle(_ana_ses_arayuzu()->GetMute(&sessiz), "GetMute");
    return sessiz != FALSE;
  }

  void ana_sessiz_ayarla(bool sessiz) override {
    denetle(_ana_ses_arayuzu()->SetMute(sessiz ? TRUE : FALSE, nullptr), "SetMute");
  }

  std::vector<Tutamac> ses_oturumlari() override {
    ComPtr<IAudioSessionManager2> yonetici;
    denetle(_varsayilan_aygit()->Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr,
                                          adres(yonetici)),
            "IMMDevice::Activate");
    ComPtr<IAudioSessionEnumerator> sayici;
    denetle(yonetici->GetSessionEnumerator(sayici.ReleaseAndGetAddressOf()),
            "GetSessionEnumerator");
    int sayi = 0;
    denetle(sayici->GetCount(&sayi), "IAudioSessionEnumerator::GetCount");
    std::vector<Tutamac> sonuc;
    for (int i = 0; i < sayi; ++i) {
      ComPtr<IAudioSessionControl> denetim;
      denetle(sayici->GetSession(i, denetim.ReleaseAndGetAddressOf()),
              "IAudioSessionEnumerator::GetSession");
      auto oturum = std::make_shared<SesOturumu>();
      denetle(denetim->QueryInterface(__uuidof(IAudioSessionControl2), adres(oturum->denetim)),
              "IAudioSessionControl2");
      denetle(denetim->QueryInterface(__uuidof(ISimpleAudioVolume), adres(oturum->ses)),
              "ISimpleAudioVolume");
      sonuc.push_back(std::move(oturum));
    }
    return sonuc;
  }

  std::optional<std::string> ses_oturumu_programi(const Tutamac& oturum) override {
    DWORD pid = 0;
    // AUDCLNT_S_NO_SINGLE_PROCESS is a success code; the id is then of one of the processes.
    denetle(ses_oturumu(oturum).denetim->GetProcessId(&pid), "GetProcessId");
    if (pid == 0) return std::nullopt;
    HANDLE surec = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!surec) {
      DWORD hata = GetLastError();
      // The process has ended and its session not yet expired: no process any more.
      if (hata == ERROR_INVALID_PARAMETER) return std::nullopt;
      throw WindowsHatasi("OpenProcess", HRESULT_FROM_WIN32(hata));
    }
    std::wstring yol(32768, L'\0');
    DWORD uzunluk = static_cast<DWORD>(yol.size());
    BOOL tamam = QueryFullProcessImageNameW(surec, 0, yol.data(), &uzunluk);
    DWORD hata = GetLastError();
    CloseHandle(surec);
    if (!tamam) throw WindowsHatasi("QueryFullProcessImageNameW", HRESULT_FROM_WIN32(hata));
    yol.resize(uzunluk);
    auto ayrac = yol.find_last_of(L"\\/");
    std::wstring ad = ayrac == std::wstring::npos ? yol : yol.substr(ayrac + 1);
    return dar(ad);
  }

  bool ses_oturumu_sessiz(const Tutamac& oturum) override {
    BOOL sessiz = FALSE;
    denetle(ses_oturumu(oturum).ses->GetMute(&sessiz), "ISimpleAudioVolume::GetMute");
    return sessiz != FALSE;
  }

  void ses_oturumu_sessiz_ayarla(const Tutamac& oturum, bool sessiz) override {
    denetle(ses_oturumu(oturum).ses->SetMute(sessiz ? TRUE : FALSE, nullptr),
            "ISimpleAudioVolume::SetMute");
  }

  void tus_olayi(std::uint8_t tus, std::uint32_t bayrak) override {
    keybd_event(tus, 0, static_cast<DWORD>(bayrak), 0);
  }

 private:
  static ComPtr<IMMDevice> _varsayilan_aygit() {
    ComPtr<IMMDeviceEnumerator> sayici;
    denetle(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                             __uuidof(IMMDeviceEnumerator), adres(sayici)),
            "MMDeviceEnumerator");
    ComPtr<IMMDevice> aygit;
    denetle(sayici->GetDefaultAudioEndpoint(eRender, eMultimedia, aygit.ReleaseAndGetAddressOf()),
            "GetDefaultAudioEndpoint");
    return aygit;
  }

  // Asked afresh for every master-volume call, so that a change of the default output device
  // takes effect at the next call.
  static ComPtr<IAudioEndpointVolume> _ana_ses_arayuzu() {
    ComPtr<IAudioEndpointVolume> ses;
    denetle(_varsayilan_aygit()->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                          adres(ses)),
            "IMMDevice::Activate");
    return ses;
  }

  const bool _medya_var;
};

}  // namespace

std::unique_ptr<WindowsKatmani> windows_katmani_olustur() {
  return std::make_unique<GercekKatman>();
}

}  // namespace telvaru::medya
