// Our WebView2 declarations against Microsoft's released header: every method the window calls
// sits at the vtable slot the header gives it (IUnknown's three counted), and every interface id
// is the released one. A method left out or added before another shifts its slot and fails here.
#include "telvaru/masaustu/ekran/webview2_win.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace telvaru::webview2 {
namespace {

// The vtable slot of a virtual method, read from its member pointer: under the Itanium C++ ABI
// that MinGW's GCC uses, a virtual method's pointer holds 1 + its byte offset in the vtable.
template <class T, class F>
long yuva(F T::*uye) {
  // In this ABI a member pointer is two words: the first holds either a function address or the
  // vtable offset plus one, the second the adjustment of the object pointer. Only the first is
  // read here.
  struct {
    std::uintptr_t isaret;
    std::ptrdiff_t kayma;
  } ham;
  // The copy below takes sizeof(ham) bytes out of uye, so the two must be equally large. A
  // compiler with another member pointer layout size stops here at compile time and does not go on
  // to read past the pointer or misread it.
  static_assert(sizeof(uye) == sizeof(ham));
  std::memcpy(&ham, &uye, sizeof(ham));
  // A plain function's address is even, so the low bit separates the two cases. The answer -1
  // matches no expected slot, all of which are zero or more, so a method that loses its virtual
  // fails its row.
  if ((ham.isaret & 1) == 0) return -1;  // not a virtual method
  // With 8-byte pointers, slot 3 is stored as 1 + 3 * 8 = 25, and (25 - 1) / 8 gives 3 again.
  // Dividing by sizeof(void*) keeps the result right for 32-bit builds too, where the same slot is
  // stored as 13.
  return static_cast<long>((ham.isaret - 1) / sizeof(void*));
}

// The slots of the numbered interfaces run on from one another: ICoreWebView2 is checked up to 60,
// ICoreWebView2_2 at 67 and ICoreWebView2_3 at 68. A method missing from a base therefore also
// shifts the rows of the interfaces derived from it, and the first failing slot is the place to
// start looking.
TEST(WebView2Yuvalari, ResmiBaslikIleAyni) {
  struct Durum {
    const char* ad;
    // What yuva read from our declaration, or -1 for a method that is not virtual.
    long bulunan;
    // The zero-based slot in the released header. The first method after IUnknown's three is at 3,
    // so no row is lower than that.
    long beklenen;
  };
  const Durum durumlar[] = {
      {"Environment::CreateCoreWebView2Controller",
       yuva(&ICoreWebView2Environment::CreateCoreWebView2Controller), 3},
      {"Controller::put_IsVisible", yuva(&ICoreWebView2Controller::put_IsVisible), 4},
      {"Controller::put_Bounds", yuva(&ICoreWebView2Controller::put_Bounds), 6},
      {"Controller::Close", yuva(&ICoreWebView2Controller::Close), 24},
      {"Controller::get_CoreWebView2", yuva(&ICoreWebView2Controller::get_CoreWebView2), 25},
      {"ICoreWebView2::get_Settings", yuva(&ICoreWebView2::get_Settings), 3},
      {"ICoreWebView2::Navigate", yuva(&ICoreWebView2::Navigate), 5},
      {"ICoreWebView2::add_NavigationStarting", yuva(&ICoreWebView2::add_NavigationStarting), 7},
      {"ICoreWebView2::add_FrameNavigationStarting",
       yuva(&ICoreWebView2::add_FrameNavigationStarting), 17},
      {"ICoreWebView2::add_ProcessFailed", yuva(&ICoreWebView2::add_ProcessFailed), 25},
      {"ICoreWebView2::AddScriptToExecuteOnDocumentCreated",
       yuva(&ICoreWebView2::AddScriptToExecuteOnDocumentCreated), 27},
      {"ICoreWebView2::ExecuteScript", yuva(&ICoreWebView2::ExecuteScript), 29},
      {"ICoreWebView2::PostWebMessageAsJson", yuva(&ICoreWebView2::PostWebMessageAsJson), 32},
      {"ICoreWebView2::add_WebMessageReceived", yuva(&ICoreWebView2::add_WebMessageReceived), 34},
      {"ICoreWebView2::add_NewWindowRequested", yuva(&ICoreWebView2::add_NewWindowRequested), 44},
      {"ICoreWebView2::add_WebResourceRequested", yuva(&ICoreWebView2::add_WebResourceRequested),
       55},
      {"ICoreWebView2::AddWebResourceRequestedFilter",
       yuva(&ICoreWebView2::AddWebResourceRequestedFilter), 57},
      {"Environment::CreateWebResourceResponse",
       yuva(&ICoreWebView2Environment::CreateWebResourceResponse), 4},
      {"WebResourceRequestedEventArgs::get_Request",
       yuva(&ICoreWebView2WebResourceRequestedEventArgs::get_Request), 3},
      {"WebResourceRequestedEventArgs::put_Response",
       yuva(&ICoreWebView2WebResourceRequestedEventArgs::put_Response), 5},
      {"WebResourceRequest::get_Uri", yuva(&ICoreWebView2WebResourceRequest::get_Uri), 3},
      {"WebResourceRequestedEventHandler::Invoke",
       yuva(&ICoreWebView2WebResourceRequestedEventHandler::Invoke), 3},
      {"ICoreWebView2::remove_WindowCloseRequested",
       yuva(&ICoreWebView2::remove_WindowCloseRequested), 60},
      {"ICoreWebView2_2::get_Environment", yuva(&ICoreWebView2_2::get_Environment), 67},
      {"ICoreWebView2_3::TrySuspend", yuva(&ICoreWebView2_3::TrySuspend), 68},
      {"ICoreWebView2_8::get_IsDocumentPlayingAudio",
       yuva(&ICoreWebView2_8::get_IsDocumentPlayingAudio), 87},
      {"ICoreWebView2_13::get_Profile", yuva(&ICoreWebView2_13::get_Profile), 105},
      {"ICoreWebView2_18::remove_LaunchingExternalUriScheme",
       yuva(&ICoreWebView2_18::remove_LaunchingExternalUriScheme), 118},
      {"ICoreWebView2_19::get_MemoryUsageTargetLevel",
       yuva(&ICoreWebView2_19::get_MemoryUsageTargetLevel), 119},
      {"ICoreWebView2_19::put_MemoryUsageTargetLevel",
       yuva(&ICoreWebView2_19::put_MemoryUsageTargetLevel), 120},
      {"Settings::put_IsScriptEnabled", yuva(&ICoreWebView2Settings::put_IsScriptEnabled), 4},
      {"Settings::put_AreDevToolsEnabled", yuva(&ICoreWebView2Settings::put_AreDevToolsEnabled),
       12},
      {"Settings::put_AreDefaultContextMenusEnabled",
       yuva(&ICoreWebView2Settings::put_AreDefaultContextMenusEnabled), 14},
      {"WebMessageReceivedEventArgs::get_Source",
       yuva(&ICoreWebView2WebMessageReceivedEventArgs::get_Source), 3},
      {"WebMessageReceivedEventArgs::TryGetWebMessageAsString",
       yuva(&ICoreWebView2WebMessageReceivedEventArgs::TryGetWebMessageAsString), 5},
      {"NavigationStartingEventArgs::get_Uri",
       yuva(&ICoreWebView2NavigationStartingEventArgs::get_Uri), 3},
      {"NavigationStartingEventArgs::put_Cancel",
       yuva(&ICoreWebView2NavigationStartingEventArgs::put_Cancel), 8},
      {"NewWindowRequestedEventArgs::put_Handled",
       yuva(&ICoreWebView2NewWindowRequestedEventArgs::put_Handled), 6},
      {"ProcessFailedEventArgs::get_ProcessFailedKind",
       yuva(&ICoreWebView2ProcessFailedEventArgs::get_ProcessFailedKind), 3},
      {"EnvironmentCompletedHandler::Invoke",
       yuva(&ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke), 3},
      {"ControllerCompletedHandler::Invoke",
       yuva(&ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke), 3},
      {"WebMessageReceivedEventHandler::Invoke",
       yuva(&ICoreWebView2WebMessageReceivedEventHandler::Invoke), 3},
      {"NavigationStartingEventHandler::Invoke",
       yuva(&ICoreWebView2NavigationStartingEventHandler::Invoke), 3},
      {"NewWindowRequestedEventHandler::Invoke",
       yuva(&ICoreWebView2NewWindowRequestedEventHandler::Invoke), 3},
      {"ProcessFailedEventHandler::Invoke", yuva(&ICoreWebView2ProcessFailedEventHandler::Invoke),
       3},
  };
  // EXPECT lets the loop go on after a mismatch, so one run names every shifted method. The name
  // is streamed because many rows share the same number, such as 3.
  for (const auto& d : durumlar) EXPECT_EQ(d.bulunan, d.beklenen) << d.ad;
  // The failure kinds that the window answers, as the released header numbers them.
  EXPECT_EQ(TARAYICI_SURECI_BITTI, 0);
  // These values cross the COM boundary as bare numbers, so the enumerators may have names of our
  // own but not numbers of our own.
  EXPECT_EQ(SAYFA_SURECI_BITTI, 1);
  EXPECT_EQ(SAYFA_SURECI_YANITSIZ, 2);
  EXPECT_EQ(KAYNAK_BAGLAMI_HEPSI, 0);  // COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL
  // COREWEBVIEW2_MEMORY_USAGE_TARGET_LEVEL_NORMAL and _LOW.
  EXPECT_EQ(BELLEK_NORMAL, 0);
  EXPECT_EQ(BELLEK_DUSUK, 1);
  // The reading itself: IUnknown's AddRef and Release are slots 1 and 2.
  EXPECT_EQ(yuva(&IUnknown::AddRef), 1);
  // These two rest on IUnknown alone, whose order is fixed by COM. If they fail, the fault is in
  // how yuva reads the pointer and the table's results above mean nothing.
  EXPECT_EQ(yuva(&IUnknown::Release), 2);
}

// Writes an id in the form the table below uses: lower-case hex, no braces, groups of 8-4-4-4-12
// digits. Data4's eight bytes are split, two into the fourth group and six into the last.
std::string metin(const IID& k) {
  // The text is 32 digits and 4 hyphens, 36 characters, and the closing zero makes 37.
  char s[40];
  // The widths pad with zeros, without which a part such as 0319 would come out as 319 and the
  // comparison would fail for a correct id. Data1 is cast so that its type matches %lx whatever
  // IID declares it as.
  std::snprintf(s, sizeof(s), "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(k.Data1), k.Data2, k.Data3, k.Data4[0], k.Data4[1],
                k.Data4[2], k.Data4[3], k.Data4[4], k.Data4[5], k.Data4[6], k.Data4[7]);
  // The return type is std::string, so the characters are copied before the local buffer goes
  // away.
  return s;
}

// A wrong id compiles without complaint and shows only at run time, when QueryInterface is asked
// for an interface the other side does not know. Comparing text and not bytes makes a failure
// print both ids readably.
TEST(WebView2Kimlikleri, YayimlanmisBaslikIleAyni) {
  struct Durum {
    // A reference to the declared constant, so the row checks the very object and not a copy.
    const IID& kimlik;
    const char* beklenen;
  };
  const Durum durumlar[] = {
      {IID_ICoreWebView2Environment, "b96d755e-0319-4e92-a296-23436f46a1fc"},
      {IID_ICoreWebView2Controller, "4d00c0d1-9434-4eb6-8078-8697a560334f"},
      {IID_ICoreWebView2, "76eceacb-0462-4d94-ac83-423a6793775e"},
      {IID_ICoreWebView2_19, "6921f954-79b0-437f-a997-c85811897c68"},
      {IID_ICoreWebView2Settings, "e562e4f0-d7fa-43ac-8d71-c05150499f00"},
      {IID_Ortam_Bitti, "4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d"},
      {IID_Denetci_Bitti, "6c4819f3-c9b7-4260-8127-c9f5bde7f68c"},
      {IID_Betik_Eklendi, "b99369f3-9b11-47b5-bc6f-8e7895fcea17"},
      {IID_Mesaj_Geldi, "57213f19-00e6-49fa-8e07-898ea01ecbd2"},
      {IID_ICoreWebView2WebMessageReceivedEventArgs, "0f99a40c-e962-4207-9e92-e3d542eff849"},
      {IID_Gezinti_Basliyor, "9adbe429-f36d-432b-9ddc-f8881fbd76e3"},
      {IID_ICoreWebView2NavigationStartingEventArgs, "5b495469-e119-438a-9b18-7604f25f2e49"},
      {IID_Yeni_Pencere, "d4c185fe-c81c-4989-97af-2d3fa7ab5651"},
      {IID_ICoreWebView2NewWindowRequestedEventArgs, "34acb11c-fc37-4418-9132-f9c21d1eafb9"},
      {IID_Surec_Coktu, "79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1"},
      {IID_ICoreWebView2ProcessFailedEventArgs, "8155a9a4-1474-4a86-8cae-151b0fa6b8ca"},
      {IID_Kaynak_Istegi, "ab00b74c-15f1-4646-80e8-e76341d25d71"},
      {IID_ICoreWebView2WebResourceRequestedEventArgs, "453e667f-12c7-49d4-be6d-ddbe7956f57a"},
      {IID_ICoreWebView2WebResourceRequest, "97055cd4-512c-4264-8b5f-e3f446cea6a5"},
      {IID_ICoreWebView2WebResourceResponse, "aafcc94f-fa27-48fd-97df-830ef75aaec9"},
  };
  // No label is streamed: the expected id printed by a failure already singles out the row.
  for (const auto& d : durumlar) EXPECT_EQ(metin(d.kimlik), d.beklenen);
}

}  // namespace
}  // namespace telvaru::webview2
