// The page's bridge message, read once for every window shell (the GTK window process, the
// in-process view of macOS, the WebView2 window): the page's window.telvaru.cagir(islem, ...)
// posts the text {"id": N, "cagri": [islem, argumanlar...]} (arayuz/kopru.js). Reading it gives
// either a call to hand to the program or a refusal: with the refusal's answer when the message
// names its id, else only a reason for the log. A call's answer and what carries it back to the
// page are made here too.
#pragma once

#include "telvaru/kopru/konsol.hpp"
#include "telvaru/ortak/json.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace telvaru {

// Longest message read, in bytes: the console's line limit.
inline constexpr std::size_t KOPRU_ILETISI_SINIRI = 1 << 20;
// Deepest nesting of arrays and objects in a message (the message's object counts as 1), checked
// on the text before any value is built.
inline constexpr int KOPRU_DERINLIK_SINIRI = 32;

// A call of the page, to be answered with the console's answer to `cagri`.
struct KopruIstegi {
  long long id = 0;
  std::string islem;  // the operation's name; empty when `cagri` names none
  Json cagri;         // the call array as posted; the console's reading checks it
};

// A message that is not handed to the program. With `id`, the page waits for an answer and gets
// `cevap` (the console's refusal: no call, too long, too deep); without one it cannot be answered.
struct KopruReddi {
  std::optional<long long> id;
  Json cevap;
  std::string neden;  // for the log
};

// Reads one posted text. A message past KOPRU_ILETISI_SINIRI or KOPRU_DERINLIK_SINIRI is refused
// before it is parsed; its id is read from its start when it begins as the page writes it
// ({"id":N,...}), so that the page still gets its answer.
std::variant<KopruIstegi, KopruReddi> kopru_iletisi_oku(std::string_view metin);

// The answer to a call the page made: the call array answered exactly as the console answers a
// line (a call that names no operation or is no array gets the console's refusal, which lists the
// bridge's operations).
Json cagri_cevabi(const Json& cagri, const KonsolCagrisi& kopru);

// The answer when the program cannot be reached or is too busy to answer.
Json baglanti_yok_cevabi();

// The script that hands `cevap` for call `id` back to the page in the WebKit shells
// (window.__telvaru_cevap).
std::string cevap_betigi(long long id, const Json& cevap);
// The message that carries `cevap` for call `id` back to the page in WebView2:
// {"id": N, "cevap": {...}}.
std::string cevap_iletisi(long long id, const Json& cevap);

}  // namespace telvaru
