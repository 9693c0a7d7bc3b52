// The few WebView2 COM interfaces the Windows window uses, declared here because no package of the
// build machine carries Microsoft's WebView2.h. Each interface keeps every method of the released
// (non-prerelease) header up to the last one the window calls, in the header's order, so the
// vtable slots match; the methods the window never calls keep their place with loose parameter
// types. webview2_test.cpp checks the slot of every method the window calls.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <objbase.h>
#include <unknwn.h>

// COM interfaces have no virtual destructor: one would take a vtable slot of its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace telvaru::webview2 {

// An add_ method fills the token and the matching remove_ method takes it by value, so the struct
// must stay exactly one 64-bit integer. Another member would change its size and the way it is
// passed to the runtime.
struct Jeton {  // EventRegistrationToken
  __int64 deger;
};

// The handlers, the view and the argument objects name each other in their signatures. Only
// pointers are passed, so these incomplete types are enough until the definitions further down.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2Settings;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceResponse;

// COREWEBVIEW2_PROCESS_FAILED_KIND: the kinds that take the page with them. Later kinds (a
// frame's, the GPU's, a helper's process) are restarted by the runtime on its own.
enum SurecHatasiTuru : int {
  // The numbers are the runtime's own, as get_ProcessFailedKind reports them, so they must not be
  // renumbered. After 0 the controller is of no more use and a new one has to be made before a
  // page can be shown.
  TARAYICI_SURECI_BITTI = 0,  // BROWSER_PROCESS_EXITED: the view is gone
  // The controller and the view outlive this failure, so a Reload or a new Navigate can bring the
  // page back without creating them again.
  SAYFA_SURECI_BITTI = 1,     // RENDER_PROCESS_EXITED
  // The process still exists here and may recover, so the same failure can be reported more than
  // once for one hang.
  SAYFA_SURECI_YANITSIZ = 2,  // RENDER_PROCESS_UNRESPONSIVE
};

// COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL: a resource filter for requests of every kind.
inline constexpr int KAYNAK_BAGLAMI_HEPSI = 0;

// Interface ids of the released header.
inline constexpr IID IID_Ortam_Bitti = {  // CreateCoreWebView2EnvironmentCompletedHandler
    0x4e8a3389,
    0xc9d8,
    0x4bd2,
    {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
// COM matches ids bit for bit. A handler's QueryInterface has to answer to its own id and to
// IID_IUnknown, and add a reference when it does; for other ids it returns E_NOINTERFACE and sets
// the result to null.
inline constexpr IID IID_Denetci_Bitti = {  // CreateCoreWebView2ControllerCompletedHandler
    0x6c4819f3,
    0xc9b7,
    0x4260,
    {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
inline constexpr IID IID_Betik_Eklendi = {  // AddScriptToExecuteOnDocumentCreatedCompletedHandler
    0xb99369f3,
    0x9b11,
    0x47b5,
    {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
inline constexpr IID IID_Mesaj_Geldi = {  // WebMessageReceivedEventHandler
    0x57213f19,
    0x00e6,
    0x49fa,
    {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
inline constexpr IID IID_Gezinti_Basliyor = {  // NavigationStartingEventHandler
    0x9adbe429,
    0xf36d,
    0x432b,
    {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
inline constexpr IID IID_Yeni_Pencere = {  // NewWindowRequestedEventHandler
    0xd4c185fe,
    0xc81c,
    0x4989,
    {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
inline constexpr IID IID_Surec_Coktu = {  // ProcessFailedEventHandler
    0x79e0aea4,
    0x990b,
    0x42d9,
    {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};
inline constexpr IID IID_Kaynak_Istegi = {  // WebResourceRequestedEventHandler
    0xab00b74c,
    0x15f1,
    0x4646,
    {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
// From here on the ids name objects that the runtime implements. The structs carry no uuid
// attribute, so `__uuidof` and IID_PPV_ARGS cannot find an id from the type; a QueryInterface call
// must pair the constant and the pointer type by hand. A wrong pair compiles and then calls
// through the wrong vtable.
inline constexpr IID IID_ICoreWebView2Environment = {
    0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
inline constexpr IID IID_ICoreWebView2Controller = {
    0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
inline constexpr IID IID_ICoreWebView2 = {
    0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
// Asked for with QueryInterface on an ICoreWebView2. A runtime too old to have this extension
// answers E_NOINTERFACE, so a caller has to be able to go on without it.
inline constexpr IID IID_ICoreWebView2_19 = {
    0x6921f954, 0x79b0, 0x437f, {0xa9, 0x97, 0xc8, 0x58, 0x11, 0x89, 0x7c, 0x68}};
inline constexpr IID IID_ICoreWebView2Settings = {
    0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
inline constexpr IID IID_ICoreWebView2WebMessageReceivedEventArgs = {
    0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}};
inline constexpr IID IID_ICoreWebView2NavigationStartingEventArgs = {
    0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}};
inline constexpr IID IID_ICoreWebView2NewWindowRequestedEventArgs = {
    0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};
inline constexpr IID IID_ICoreWebView2ProcessFailedEventArgs = {
    0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}};
inline constexpr IID IID_ICoreWebView2WebResourceRequestedEventArgs = {
    0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}};
inline constexpr IID IID_ICoreWebView2WebResourceRequest = {
    0x97055cd4, 0x512c, 0x4264, {0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5}};
inline constexpr IID IID_ICoreWebView2WebResourceResponse = {
    0xaafcc94f, 0xfa27, 0x48fd, {0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9}};

// The handlers the window implements: one Invoke each after IUnknown.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  // IUnknown takes slots 0 to 2, so Invoke is slot 3, at byte 24 of a 64-bit vtable. Check `sonuc`
  // before touching `ortam`, which holds no usable object on failure. The pointer is lent for the
  // call: keeping it needs an AddRef.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT sonuc, ICoreWebView2Environment* ortam) = 0;
};
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  // The controller is lent for the call as well. Without an AddRef the runtime's reference is the
  // last one, and the new view goes away soon after Invoke returns.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT sonuc, ICoreWebView2Controller* denetci) = 0;
};
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  // `kimlik` is the id that RemoveScriptToExecuteOnDocumentCreated takes. The string belongs to
  // the runtime, so copy it if it is needed after the call.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT sonuc, LPCWSTR kimlik) = 0;
};
struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  // Called on the thread that created the view, through its message loop. Long work here holds up
  // the window and the events that come after this one.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* gonderen,
                                           ICoreWebView2WebMessageReceivedEventArgs* a) = 0;
};
struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  // The navigation waits for this call, so put_Cancel has to be called before Invoke returns. The
  // same handler type serves add_NavigationStarting and add_FrameNavigationStarting; register
  // separate objects if the page and its frames need different rules.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* gonderen,
                                           ICoreWebView2NavigationStartingEventArgs* a) = 0;
};
struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  // These arguments are declared without a way to defer the decision, so put_Handled must be
  // called before Invoke returns.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* gonderen,
                                           ICoreWebView2NewWindowRequestedEventArgs* a) = 0;
};
struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* gonderen,
                                           ICoreWebView2ProcessFailedEventArgs* a) = 0;
};

struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  // The response has to be set before Invoke returns; after that the request goes on its usual
  // way. This too runs on the view's thread, so slow reading of a body holds up the window.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* gonderen,
                                           ICoreWebView2WebResourceRequestedEventArgs* a) = 0;
};

// The method list may stop early because the program only calls objects the runtime made, and a
// call depends on nothing but the slots before it. The struct must not serve as the base of a
// later environment interface: the derived methods would land in slots that belong to the methods
// left out.
struct ICoreWebView2Environment : IUnknown {
  // The returned HRESULT says only whether the creation was started. The controller, or the reason
  // there is none, comes later through `isleyici`, so the thread that owns `ust` must keep pumping
  // messages until then.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND ust, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* isleyici) = 0;
  // `icerik` may be null (no body); `basliklar` holds "Name: value" lines separated by CRLF.
  virtual HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* icerik, int durum_kodu, LPCWSTR aciklama, LPCWSTR basliklar,
                            ICoreWebView2WebResourceResponse** cevap) = 0;
};

// Its methods fill slots 3 (get_IsVisible) to 25 (get_CoreWebView2). Removing or swapping one line
// shifts the calls below it to other functions, and the compiler cannot notice.
struct ICoreWebView2Controller : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL*) = 0;
  // Hiding the parent window does not change this flag. It has to be set along with the window's
  // own state, so that a hidden view stops drawing and a shown one starts again.
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL gorunur) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT*) = 0;
  // The rectangle is relative to the parent's client area, and the view does not follow the
  // parent's size by itself. When the client area becomes 800 by 600, {0, 0, 800, 600} has to be
  // sent for the view to fill it.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT sinir) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double) = 0;
  // IUnknown* stands in for the real handler type here and in the other loosely typed methods. Any
  // COM pointer has the same size, so the slot stays right, but the compiler would then accept any
  // handler. Declare the exact type before starting to call such a method.
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT, double) = 0;
  // The int takes the place of an enum of the same size, which leaves the call's layout unchanged.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(int) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND) = 0;
  // A move of the parent changes no bounds, so the runtime has to be told of it for things it
  // places in screen coordinates, such as drop-down lists, to appear in the right spot.
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  // Shuts the view down without waiting for the last reference to go. Later calls on the
  // controller or its view fail, so call it last, before releasing them.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  // Hands out a reference that the caller must release, as COM getters for interfaces do.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** gorunum) = 0;
};

// A setting changed after a page has started to load counts from the next navigation, so set them
// before the first Navigate.
struct ICoreWebView2Settings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL acik) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL*) = 0;
  // With FALSE, messages stop in both directions: the page can no longer post to the program, and
  // PostWebMessageAsJson fails.
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL*) = 0;
  // Governs whether the user can open the developer tools from the context menu or the keyboard.
  // It is independent of the context menu setting below.
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL acik) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL acik) = 0;
};

// The base interface fills slots 3 to 60, and ICoreWebView2_2 goes on at 61. A method missing or
// added here would therefore also move the memory target call at the far end of the chain.
struct ICoreWebView2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** ayarlar) = 0;
  // A string returned through LPWSTR* is allocated by the callee, and the caller frees it with
  // CoTaskMemFree. This holds for the other getters of this shape too, among them get_Uri and
  // TryGetWebMessageAsString.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR*) = 0;
  // Returns before the page has loaded. S_OK means only that the address was accepted; a failed
  // load is reported through the navigation events.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR adres) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR) = 0;
  // Reports navigations of the top-level page only. Those of embedded frames come through
  // add_FrameNavigationStarting, so a rule for both needs both registrations.
  virtual HRESULT STDMETHODCALLTYPE
  add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* isleyici, Jeton* jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* isleyici, Jeton* jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(Jeton) = 0;
  // Raised for every kind of process failure, so the handler must read the kind before it decides
  // to rebuild or reload.
  virtual HRESULT STDMETHODCALLTYPE
  add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* isleyici, Jeton* jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(Jeton) = 0;
  // The script runs in each document created from then on, frames included, before the document's
  // own scripts. Registration is asynchronous: wait for `bitti` before the first Navigate, or the
  // first page can load without the script.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR betik, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* bitti) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) = 0;
  // `bitti` may be null when the result is not wanted. A handler passed here must really be the
  // runtime's ExecuteScript completion type, because IUnknown* hides a mistake from the compiler.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR betik, IUnknown* bitti) = 0;
  virtual HRESULT STDMETHODCALLTYPE CapturePreview(int, IUnknown*, IUnknown*) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  // `json` must be valid JSON text or the call fails. The page receives the parsed value: {"id":7}
  // arrives as an object whose id is 7, not as a string.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR) = 0;
  // Messages posted before the handler is registered are not kept for it, so register before
  // navigating.
  virtual HRESULT STDMETHODCALLTYPE
  add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* isleyici, Jeton* jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, IUnknown*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR, IUnknown**) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  // Raised when the page wants a new window, for instance through window.open or a link with
  // target _blank. Without a handler the runtime opens a window of its own.
  virtual HRESULT STDMETHODCALLTYPE
  add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* isleyici, Jeton* jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR*) = 0;
  // The void* keeps the place of a VARIANT*, which has the same size.
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, void*) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL*) = 0;
  // Registering alone brings no events: they come only for requests that match an address and a
  // context added with AddWebResourceRequestedFilter.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* isleyici, Jeton* jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(Jeton) = 0;
  // `baglam`: COREWEBVIEW2_WEB_RESOURCE_CONTEXT (KAYNAK_BAGLAMI_HEPSI).
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR adres, int baglam) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR, int) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(Jeton) = 0;
};

// The extensions of ICoreWebView2 up to _19, each adding its methods after its parent's in the
// released header's order. Only _19's memory target is called; the rest hold their slots.
struct ICoreWebView2_2 : ICoreWebView2 {
  // Slot 61, the first after ICoreWebView2. Each extension derives from the one before it and from
  // nothing else, so they share one vtable and one pointer serves the whole chain.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(IUnknown*) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CookieManager(IUnknown**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment**) = 0;
};
struct ICoreWebView2_3 : ICoreWebView2_2 {
  // Suspending differs from the low memory target: it pauses the page's scripts and works only
  // while the view is invisible.
  virtual HRESULT STDMETHODCALLTYPE TrySuspend(IUnknown*) = 0;
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(LPCWSTR, LPCWSTR, int) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR) = 0;
};
struct ICoreWebView2_4 : ICoreWebView2_3 {
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(Jeton) = 0;
};
struct ICoreWebView2_5 : ICoreWebView2_4 {
  virtual HRESULT STDMETHODCALLTYPE add_ClientCertificateRequested(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ClientCertificateRequested(Jeton) = 0;
};
struct ICoreWebView2_6 : ICoreWebView2_5 {
  virtual HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() = 0;
};
struct ICoreWebView2_7 : ICoreWebView2_6 {
  virtual HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR, IUnknown*, IUnknown*) = 0;
};
struct ICoreWebView2_8 : ICoreWebView2_7 {
  virtual HRESULT STDMETHODCALLTYPE add_IsMutedChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_IsDocumentPlayingAudioChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_IsDocumentPlayingAudioChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL*) = 0;
};
struct ICoreWebView2_9 : ICoreWebView2_8 {
  virtual HRESULT STDMETHODCALLTYPE add_IsDefaultDownloadDialogOpenChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_IsDefaultDownloadDialogOpenChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() = 0;
  virtual HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogCornerAlignment(int*) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogCornerAlignment(int) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT*) = 0;
  // POINT is passed by value, and its real type is kept rather than a pointer, so that the
  // signature still matches the header's.
  virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT) = 0;
};
struct ICoreWebView2_10 : ICoreWebView2_9 {
  virtual HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_BasicAuthenticationRequested(Jeton) = 0;
};
struct ICoreWebView2_11 : ICoreWebView2_10 {
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(LPCWSTR, LPCWSTR, LPCWSTR,
                                                                         IUnknown*) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(Jeton) = 0;
};
struct ICoreWebView2_12 : ICoreWebView2_11 {
  virtual HRESULT STDMETHODCALLTYPE add_StatusBarTextChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_StatusBarTextChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_StatusBarText(LPWSTR*) = 0;
};
struct ICoreWebView2_13 : ICoreWebView2_12 {
  virtual HRESULT STDMETHODCALLTYPE get_Profile(IUnknown**) = 0;
};
struct ICoreWebView2_14 : ICoreWebView2_13 {
  virtual HRESULT STDMETHODCALLTYPE add_ServerCertificateErrorDetected(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ServerCertificateErrorDetected(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearServerCertificateErrorActions(IUnknown*) = 0;
};
struct ICoreWebView2_15 : ICoreWebView2_14 {
  virtual HRESULT STDMETHODCALLTYPE add_FaviconChanged(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FaviconChanged(Jeton) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FaviconUri(LPWSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFavicon(int, IUnknown*) = 0;
};
struct ICoreWebView2_16 : ICoreWebView2_15 {
  virtual HRESULT STDMETHODCALLTYPE Print(IUnknown*, IUnknown*) = 0;
  virtual HRESULT STDMETHODCALLTYPE ShowPrintUI(int) = 0;
  virtual HRESULT STDMETHODCALLTYPE PrintToPdfStream(IUnknown*, IUnknown*) = 0;
};
struct ICoreWebView2_17 : ICoreWebView2_16 {
  virtual HRESULT STDMETHODCALLTYPE PostSharedBufferToScript(IUnknown*, int, LPCWSTR) = 0;
};
struct ICoreWebView2_18 : ICoreWebView2_17 {
  virtual HRESULT STDMETHODCALLTYPE add_LaunchingExternalUriScheme(IUnknown*, Jeton*) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LaunchingExternalUriScheme(Jeton) = 0;
};

// COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL
enum BellekHedefi : int {
  // The runtime does not return to this level by itself when the view becomes visible, so whoever
  // lowers the target has to set it back before the page is used again.
  BELLEK_NORMAL = 0,
  BELLEK_DUSUK = 1,  // LOW: an inactive view gives memory back; its scripts go on running
};

// The extensions _2 to _18 take slots 61 to 118, so the getter is slot 119 and the setter slot
// 120, at byte 960 of a 64-bit vtable. One method too few anywhere above would make the setter's
// call run whatever stands in slot 121 minus two, the getter.
struct ICoreWebView2_19 : ICoreWebView2_18 {
  virtual HRESULT STDMETHODCALLTYPE get_MemoryUsageTargetLevel(int* hedef) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MemoryUsageTargetLevel(int hedef) = 0;  // BellekHedefi
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  // The address of the document that posted the message. It can differ from the page first
  // navigated to, so it is what tells whose message this is.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR*) = 0;
  // Succeeds only if the page posted a string: postMessage("a") gives a, while postMessage({x: 1})
  // makes it fail and is readable only through get_WebMessageAsJson. Check the result before using
  // `metin`.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* metin) = 0;
};

// A server redirect raises the event again with the new address, so a check of get_Uri covers each
// hop and not just the first address.
struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* adres) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders(IUnknown**) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL*) = 0;
  // TRUE stops the navigation and leaves the current page in place.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL iptal) = 0;
};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* adres) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2*) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2**) = 0;
  // TRUE without a put_NewWindow means no window is opened at all; FALSE lets the runtime open its
  // own popup.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL islendi) = 0;
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  // Kinds above 2 are delivered here too and match no enumerator of SurecHatasiTuru. The enum has
  // int as its fixed underlying type, so converting such a value is well defined, but a switch
  // needs a default branch.
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(int* tur) = 0;  // SurecHatasiTuru
};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** istek) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse**) = 0;
  // The given response answers the request without the network. If none is set, the request is
  // carried out as usual.
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* cevap) = 0;
};

// The address is the only part of the request declared, being the first slot after IUnknown; the
// method, body and headers would have to be added after it in the header's order.
struct ICoreWebView2WebResourceRequest : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* adres) = 0;
};

// Made by the environment and handed to put_Response as it is; no method of it is called.
struct ICoreWebView2WebResourceResponse : IUnknown {};

// The documented export of WebView2Loader.dll.
using OrtamOlusturFn = HRESULT(STDMETHODCALLTYPE*)(
    LPCWSTR tarayici_klasoru, LPCWSTR veri_klasoru, IUnknown* secenekler,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* bitti);
// The runtime's own entry in EmbeddedBrowserWebView.dll, which the loader itself calls (the open
// loaders call it with true and 0 for an installed runtime).
using IcOrtamOlusturFn = HRESULT(STDMETHODCALLTYPE*)(
    bool ozel_yukleyici, int calisma_turu, LPCWSTR veri_klasoru, IUnknown* secenekler,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* bitti);

}  // namespace telvaru::webview2

#pragma GCC diagnostic pop
