// The headless console's line protocol: one JSON array per input line (an operation's name, then
// its positional arguments), exactly one compact JSON answer line per input line. Bytes are split
// into lines, each line is read and checked, and the loop serves lines until the input ends, a stop
// signal arrives or a quit is asked for. Reading the operating system's input and signals is
// platform/konsol_girdisi's business (KonsolGirdisi); calling the bridge is the caller's.
#pragma once

#include "telvaru/ortak/json.hpp"
#include "telvaru/platform/konsol_girdisi.hpp"

#include <cstddef>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace telvaru {

// Longest input line in bytes, line break excluded; a longer line is answered with an error and
// its bytes are dropped as they arrive.
inline constexpr std::size_t SATIR_SINIRI = 1 << 20;
// Deepest nesting of arrays and objects accepted in a line (the outer array counts as 1).
inline constexpr int DERINLIK_SINIRI = 32;

inline constexpr std::string_view KONSOL_JSON_DEGIL =
    "Satır JSON olarak okunamadı. Her satır bir JSON dizisi olmalı, örneğin [\"durum\"].";
inline constexpr std::string_view KONSOL_DIZI_DEGIL =
    "Satır, ilk öğesi işlem adı olan bir JSON dizisi olmalı, örneğin [\"ilceler\", \"539\"].";
inline constexpr std::string_view KONSOL_COK_UZUN = "Satır çok uzun (en çok 1048576 bayt).";
inline constexpr std::string_view KONSOL_COK_DERIN =
    "Satırdaki JSON çok derin iç içe geçmiş (en çok 32 düzey).";
inline constexpr std::string_view KONSOL_BILINMEYEN = "Bilinmeyen işlem. Geçerli işlemler: ";

// One input line. A line past SATIR_SINIRI arrives with `cok_uzun` set and without its text.
struct Satir {
  std::string metin;
  bool cok_uzun = false;
};

// Splits a byte stream into lines at line feeds; a carriage return before the line feed is
// dropped. Holds at most SATIR_SINIRI bytes of an unfinished line.
class SatirBolucu {
 public:
  // Adds the next bytes of the stream.
  void ekle(std::string_view parca);
  // The next complete line, or nothing.
  std::optional<Satir> al();
  // At the end of the stream: the unfinished last line, or nothing when there is none.
  std::optional<Satir> son();

 private:
  std::deque<Satir> _hazir;  // complete lines not yet handed out
  std::string _tampon;       // the unfinished line
  bool _tasiyor = false;     // the unfinished line has passed the limit; its bytes are dropped
};

// A line read as a call: the operation's name and its arguments (a JSON array).
struct KonsolIstegi {
  std::string islem;
  Json argumanlar = Json::array();
};

// Reads a line as a call, or gives the error answer for it (`ok` false with a Turkish `mesaj`).
std::variant<KonsolIstegi, Json> konsol_cozumle(const Satir& satir);

// Calls an operation by name; nothing when the name is no operation.
using KonsolCagrisi = std::function<std::optional<Json>(std::string_view, const Json&)>;

// The answer to one line: the operation's answer, or `ok` false with a Turkish `mesaj` for a line
// that is no call or names no operation (`islemler`, the valid names joined by ", ", ends that
// message).
Json konsol_cevabi(const Satir& satir, const KonsolCagrisi& cagir, std::string_view islemler);

enum class KonsolSonu { GIRDI_BITTI, SINYAL, CIKIS, CIKTI_KAPANDI };

// Serves lines on the calling thread: every complete line is answered through `cevapla` with
// exactly one line on `cikti`, flushed. Returns when the input ends (after answering an unfinished
// last line), when a stop signal arrives, when `cikis_istendi` is true after an answer, or when
// `cikti` fails.
KonsolSonu konsol_calistir(const std::function<Json(const Satir&)>& cevapla,
                           const std::function<bool()>& cikis_istendi, KonsolGirdisi& girdi,
                           std::ostream& cikti);

}  // namespace telvaru
