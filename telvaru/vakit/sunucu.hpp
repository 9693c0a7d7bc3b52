// Client of the prayer-times service: the base address, the envelope of every exchange (headers,
// body form, how a status and body become a result or an error), the one error of the service and
// the network, SunucuHatasi, and the transport interface that carries one HTTP exchange.
#pragma once

#include "telvaru/ortak/json.hpp"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvaru {

// Deepest nesting of arrays and objects taken in an answer of the service (the outermost counts
// as 1); a deeper answer counts as invalid, since working with it later would need a deep
// recursion.
inline constexpr int SUNUCU_DERINLIK_SINIRI = 512;

// The base address of the service: TELVARU_API when set and not empty, else the build's default;
// every trailing slash removed.
std::string taban_adres();

// The error of the service and the network. Its text (what()) is `mesaj` when not empty, else
// `kod`.
class SunucuHatasi : public std::runtime_error {
 public:
  explicit SunucuHatasi(std::string kod, std::string mesaj = {}, int http = 0);

  const std::string kod;    // machine-readable reason ("baglanti", "sunucu", the service's own...)
  const std::string mesaj;  // human-readable detail, may be empty
  const int http;           // HTTP status of the response behind it; 0 without a response
};

// One header of a request: name and value.
using Basliklar = std::vector<std::pair<std::string, std::string>>;

// What came back from the server: the status (any, success or not) and the body bytes.
struct Yanit {
  int durum = 0;
  std::string govde;
};

// The exchange got no response: no connection, failed name look-up, failed TLS handshake or
// certificate check, time-out, malformed address, or it was cancelled. The text describes it.
class AgHatasi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Carries one HTTP exchange. Implementations follow redirects and return every status with its
// body; they throw AgHatasi when there is no response. Safe to call from several threads at once.
class Tasima {
 public:
  virtual ~Tasima() = default;

  // `yontem` is "GET" or "POST"; `govde` the request body, or nothing; `zaman_asimi` in seconds
  // bounds connecting and each wait for data, not the exchange as a whole.
  virtual Yanit gonder(std::string_view yontem, const std::string& adres,
                       const Basliklar& basliklar, const std::optional<std::string>& govde,
                       double zaman_asimi) = 0;

  // Cancels every exchange in progress at once and makes every later one fail with AgHatasi.
  // Called from any thread, typically when the program quits. The default does nothing.
  virtual void iptal() {}

  // Whether `adres` is answered inside the program, in a moment and without the network (the
  // built-in source), so that a caller may wait for it on any thread. The default: no.
  virtual bool yerinde(const std::string& adres) const {
    (void)adres;
    return false;
  }
};

// The real transport (yerel_tasima.cpp): telvaru://yerel addresses answered by the built-in source
// in the program, every other address over the platform's HTTPS transport (ag_tasima.hpp).
std::shared_ptr<Tasima> varsayilan_tasima();

// The client. Immutable after construction and cheap to copy (copies share the transport); calls
// from several threads at once need no lock.
class Sunucu {
 public:
  // A null `tasiyici` means the real transport, varsayilan_tasima.
  explicit Sunucu(std::string taban = taban_adres(), std::shared_ptr<Tasima> tasiyici = nullptr,
                  double zaman_asimi = 15.0);

  // The response's JSON value (never null), or throws SunucuHatasi.
  Json istek(std::string_view yontem, std::string_view yol,
             const std::optional<Json>& govde = std::nullopt) const;
  Json get(std::string_view yol) const { return istek("GET", yol); }
  Json post(std::string_view yol, const Json& govde) const { return istek("POST", yol, govde); }

  // Cancels the transport's exchanges for good (see Tasima::iptal); for quitting.
  void iptal() const { tasiyici->iptal(); }
  // Whether the service is answered inside the program without the network (Tasima::yerinde).
  bool yerinde() const { return tasiyici->yerinde(taban); }

  const std::string taban;  // base address, without trailing slashes
  const std::shared_ptr<Tasima> tasiyici;
  const double zaman_asimi;  // seconds
};

// The request body form: JSON on one line with one blank after every comma and colon, non-ASCII
// characters written as themselves (invalid UTF-8 in a text replaced), UTF-8 bytes.
std::string govde_metni(const Json& deger);

}  // namespace telvaru
