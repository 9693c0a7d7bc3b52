// The few Windows Runtime interfaces of Windows.Media.Control that the media layer calls, declared
// by hand at the binary interface: MinGW-w64 ships no declarations for this namespace and no
// C++/WinRT. Each interface lists its methods in the system's slot order after the six slots of
// IUnknown and IInspectable; methods that the layer never calls keep their slot with a pointer
// argument. Only the layer (medya_katmani_win.cpp) includes this file.
//
// The ids of the parameterised instances (IAsyncOperation<...>, IVectorView<...>) are derived by
// scripts/winrt_iid.py; its test reads the ids below marked "pinterface:" and compares them.
// MinGW's own templates for IAsyncOperation<boolean> and IVectorView<HSTRING> are not used: their
// GetResults signature and one id do not match the system's.
#pragma once

#include <inspectable.h>
#include <windows.h>
#include <winstring.h>

// A COM interface has no destructor slot: objects are released through IUnknown::Release, and a
// virtual destructor would shift every slot below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace telvaru::platform::winrt {

inline constexpr wchar_t YONETICI_SINIFI[] =
    L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";

// GlobalSystemMediaTransportControlsSessionPlaybackStatus. Playing is 4 here, not 3 as in the older
// Windows.Media.MediaPlaybackStatus.
enum class OynatmaDurumu : int {
  Closed = 0,
  Opened = 1,
  Changing = 2,
  Stopped = 3,
  Playing = 4,
  Paused = 5,
};

struct IYonetici;
struct IOturum;

// IGlobalSystemMediaTransportControlsSessionPlaybackInfo
struct IOynatmaBilgisi : IInspectable {
  static constexpr GUID KIMLIK = {
      0x94b4b6cf, 0xe8ba, 0x51ad, {0x87, 0xa7, 0xc1, 0x0a, 0xde, 0x10, 0x61, 0x27}};
  virtual HRESULT STDMETHODCALLTYPE get_Controls(IInspectable** denetimler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(OynatmaDurumu* durum) = 0;
};

// pinterface: IAsyncOperation<boolean>
struct IAsyncOperationBool : IInspectable {
  static constexpr GUID KIMLIK = {
      0xcdb5efb3, 0x5788, 0x509d, {0x9b, 0xe1, 0x71, 0xcc, 0xb8, 0xa3, 0x36, 0x2a}};
  virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown* isleyici) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown** isleyici) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults(boolean* sonuc) = 0;
};

// IGlobalSystemMediaTransportControlsSession
struct IOturum : IInspectable {
  static constexpr GUID KIMLIK = {
      0x7148c835, 0x9b14, 0x5ae2, {0xab, 0x85, 0xdc, 0x9b, 0x1c, 0x14, 0xe1, 0xa8}};
  virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* kimlik) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(IInspectable** islem) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTimelineProperties(IInspectable** ozellikler) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPlaybackInfo(IOynatmaBilgisi** bilgi) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryPlayAsync(IAsyncOperationBool** islem) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryPauseAsync(IAsyncOperationBool** islem) = 0;
  // Further slots (TryStopAsync, ..., the event pairs) are never called.
};

// pinterface: IVectorView<GlobalSystemMediaTransportControlsSession>
struct IOturumListesi : IInspectable {
  static constexpr GUID KIMLIK = {
      0x9b2672da, 0x5088, 0x5a1d, {0xac, 0xd9, 0xa3, 0xfc, 0x5e, 0xf1, 0xcf, 0xa4}};
  virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 sira, IOturum** oturum) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* boyut) = 0;
  virtual HRESULT STDMETHODCALLTYPE IndexOf(IOturum* oturum, UINT32* sira, boolean* bulundu) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 ilk, UINT32 kapasite, IOturum** oturumlar,
                                            UINT32* sayi) = 0;
};

// IGlobalSystemMediaTransportControlsSessionManager
struct IYonetici : IInspectable {
  static constexpr GUID KIMLIK = {
      0xcace8eac, 0xe86e, 0x504a, {0xab, 0x31, 0x5f, 0xf8, 0xff, 0x1b, 0xce, 0x49}};
  virtual HRESULT STDMETHODCALLTYPE GetCurrentSession(IOturum** oturum) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSessions(IOturumListesi** oturumlar) = 0;
  // Further slots (add/remove CurrentSessionChanged, add/remove SessionsChanged) are never called.
};

// pinterface: IAsyncOperation<GlobalSystemMediaTransportControlsSessionManager>
struct IAsyncOperationYonetici : IInspectable {
  static constexpr GUID KIMLIK = {
      0x3eec115e, 0x7346, 0x5c27, {0x8c, 0x5f, 0xda, 0x78, 0x51, 0x4a, 0x27, 0x7b}};
  virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown* isleyici) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown** isleyici) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults(IYonetici** sonuc) = 0;
};

// IGlobalSystemMediaTransportControlsSessionManagerStatics
struct IYoneticiFabrikasi : IInspectable {
  static constexpr GUID KIMLIK = {
      0x2050c4ee, 0x11a0, 0x57de, {0xae, 0xd7, 0xc9, 0x7c, 0x70, 0x33, 0x82, 0x45}};
  virtual HRESULT STDMETHODCALLTYPE RequestAsync(IAsyncOperationYonetici** islem) = 0;
};

}  // namespace telvaru::platform::winrt

#pragma GCC diagnostic pop
