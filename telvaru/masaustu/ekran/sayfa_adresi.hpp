// The page-address rule of every window shell (GTK, the in-process view of macOS, WebView2): which
// address the web view may show, what it may fetch for the page, and from which document a bridge
// message may come. Only files
// below the page's own folder qualify, and for showing also the blank page. An address is read as
// the web view may write it: its %XX escapes decoded first, then its path normalised, then
// compared segment by segment with the folder. Whatever could climb out of the folder or name
// another one is refused, in every spelling: "..", "%2e%2e", "..%2f", "%2F..", an encoded NUL, a
// backslash, a look-alike folder ("arayuz2/", "arayuz-kopya/"), another host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telvaru {

// How the path's letters compare: Windows compares ASCII letters without regard to case (the
// drive letter and the path alike); the others compare bytes.
enum class HarfDuyarliligi { DUYARLI, DUYARSIZ };

// The decoded path that a file address of this machine names ("file:///x", "file://localhost/x"),
// its query and fragment left off: "/opt/telvaru/arayuz/index.html", "/C:/Users/.../index.html".
// Nothing for any other address, a broken escape, an encoded or raw NUL, or a backslash.
std::optional<std::string> adresin_yolu(std::string_view adres);

// Whether the view may show `adres`: the blank page, or a file below `klasor` (an absolute path in
// UTF-8, with "/" or, on Windows, "\" between its parts: "/opt/telvaru/arayuz", "C:\...\arayuz").
bool sayfa_adresi_izinli(std::string_view adres, std::string_view klasor,
                         HarfDuyarliligi harf = HarfDuyarliligi::DUYARLI);

// Whether the view may fetch `adres` for the page (any request of any kind: a script, an image, a
// frame, a fetch): a file below `klasor`, the blank page, or an inline data: address, whose
// content is the address itself. Everything else (the network, other files) is refused.
bool kaynak_istegi_izinli(std::string_view adres, std::string_view klasor,
                          HarfDuyarliligi harf = HarfDuyarliligi::DUYARLI);

// Whether a bridge message sent from the document at `adres` may reach the program: a file below
// `klasor` only. The blank page, shown while the window starts or after a failure, has nothing to
// ask.
bool kopru_gondereni_izinli(std::string_view adres, std::string_view klasor,
                            HarfDuyarliligi harf = HarfDuyarliligi::DUYARLI);

}  // namespace telvaru
