// The Windows window's decisions that need no system call, kept apart so they are tested on every
// system: how the page's file address is written, and where the installed WebView2 runtime is
// looked for from what the registry holds. Which addresses the page may open and how its bridge
// messages are read are every shell's rules (sayfa_adresi.hpp, kopru_iletisi.hpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvaru::webview {

// The file: address of a local file or folder as the web view writes it: forward slashes, and
// every byte of the UTF-8 path outside letters, digits and "-._~/:" written as %XX.
std::string dosya_adresi(const std::filesystem::path& yol);

// What the registry says of the runtime under one root (HKLM's 32-bit view, HKLM, HKCU): the
// installed version `pv` and the location `location` of the client key, and the folder
// `EBWebView` of its client-state key; each absent when the value is missing.
struct CalismaOrtamiKaydi {
  std::optional<std::wstring> pv;
  std::optional<std::wstring> konum;
  std::optional<std::wstring> ebwebview;
};

// A version that names an installed runtime: four dot-separated whole numbers, not all zero
// (an uninstalled runtime may leave "0.0.0.0" or an empty `pv` behind).
bool surum_gecerli(std::wstring_view pv);

// The runtime libraries to try, best first, from the roots in the order given: for each root with
// a valid version, its EBWebView folder, then its location joined with the version; each folder
// gives EBWebView\<mimari>\EmbeddedBrowserWebView.dll. No duplicates.
std::vector<std::filesystem::path> calisma_ortami_adaylari(
    const std::vector<CalismaOrtamiKaydi>& kayitlar, std::wstring_view mimari);

}  // namespace telvaru::webview
