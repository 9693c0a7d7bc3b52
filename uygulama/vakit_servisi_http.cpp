// The HTTP layer of telvaru-vakit-servisi over Boost.Beast: an asynchronous server on a few
// threads, keep-alive, a 5-second limit on every wait for a client, limits on the request's size
// and on the connections in all and per client address, a short pause after a failed accept, and
// the service's JSON error body for every request it can't parse. Request bodies are never read:
// the service has none to take.
#include "vakit_servisi.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <cerrno>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace telvaru {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr auto BEKLEME = std::chrono::seconds(5);             // for each read and write of a client
constexpr auto KAPANIS_BEKLEMESI = std::chrono::seconds(1);   // reading what a client still sends
constexpr std::size_t KAPANIS_SINIRI = 64 * 1024;             // ... and how much of it at most
constexpr auto KABUL_ARASI = std::chrono::milliseconds(100);  // after accept ran out of resources
constexpr std::uint32_t BASLIK_SINIRI = 8192;                 // request line and headers

KaynakYaniti yogun_yaniti() {
  return hata_yaniti(503, "yogun", "Sunucu şu an çok yoğun; biraz sonra tekrar deneyin.");
}

// How a connection ends after its last answer.
enum class Kapanis {
  hemen,     // the client has sent nothing more that matters
  okuyarak,  // the client may still be sending a body: it is read and dropped for a moment, so
             // that closing with unread input (a reset) does not destroy the answer
};

class Oturum : public std::enable_shared_from_this<Oturum> {
 public:
  Oturum(tcp::socket soket, VakitServisi& servis, BaglantiSayaci& sayac)
      : _akis(std::move(soket)), _servis(servis), _sayac(sayac) {
    beast::error_code hata;
    auto uc = _akis.socket().remote_endpoint(hata);
    if (!hata) _adres = uc.address().to_string();
    _sayildi = _sayac.ekle(_adres);
  }
  ~Oturum() {
    if (_sayildi) _sayac.cikar(_adres);
  }

  void baslat() {
    asio::dispatch(_akis.get_executor(), [self = shared_from_this()] {
      if (!self->_sayildi) {
        self->_yaz(yogun_yaniti(), 11, Kapanis::hemen, false);
      } else {
        self->_oku();
      }
    });
  }

 private:
  // Reads the request line and the headers only; a body is never read.
  void _oku() {
    _ayristirici.emplace();
    _ayristirici->header_limit(BASLIK_SINIRI);
    // Bodies are not read (a request with one is refused below), so any announced length passes
    // here. (Not boost::none: Boost 1.74 then refuses every Content-Length, even 0.)
    _ayristirici->body_limit(std::numeric_limits<std::uint64_t>::max());
    _akis.expires_after(BEKLEME);
    http::async_read_header(_akis, _tampon, *_ayristirici,
                            beast::bind_front_handler(&Oturum::_okundu, shared_from_this()));
  }

  void _okundu(beast::error_code hata, std::size_t) {
    if (hata) {
      // A request that could not be parsed gets its answer; a closed, reset or silent
      // connection is simply closed.
      if (hata.category() != http::make_error_code(http::error::bad_target).category() ||
          hata == http::error::end_of_stream || hata == http::error::partial_message) {
        return _kapat();
      }
      if (hata == http::error::header_limit) {
        return _yaz(hata_yaniti(414, "uzun_adres", "İstek adresi çok uzun."), 11, Kapanis::okuyarak,
                    false);
      }
      return _yaz(hata_yaniti(400, "gecersiz_istek", "Geçersiz istek."), 11, Kapanis::okuyarak,
                  false);
    }
    const auto& istek = _ayristirici->get();
    const bool yalniz_baslik = istek.method() == http::verb::head;
    // The headers announce a body (a length above zero or chunks): it stays unread, the answer
    // is sent and the connection closed.
    const bool govdeli = !_ayristirici->is_done();
    if (govdeli && (istek.method() == http::verb::get || istek.method() == http::verb::head)) {
      return _yaz(hata_yaniti(400, "gecersiz_istek", "GET ve HEAD isteklerinin gövdesi olamaz."),
                  istek.version(), Kapanis::okuyarak, yalniz_baslik);
    }
    KaynakYaniti yanit;
    try {
      const auto yontem = istek.method_string();
      const auto hedef = istek.target();
      yanit = _servis.yanitla({yontem.data(), yontem.size()}, {hedef.data(), hedef.size()}, _adres);
    } catch (const std::exception&) {
      yanit = hata_yaniti(500, "sunucu", "Sunucu hatası.");
    }
    std::optional<Kapanis> kapanis;
    if (govdeli) {
      kapanis = Kapanis::okuyarak;
    } else if (!istek.keep_alive()) {
      kapanis = Kapanis::hemen;
    }
    _yaz(std::move(yanit), istek.version(), kapanis, yalniz_baslik);
  }

  // Sends `yanit`; then closes the connection when `kapanis` says how, or reads the next request.
  void _yaz(KaynakYaniti yanit, unsigned surum, std::optional<Kapanis> kapanis,
            bool yalniz_baslik) {
    _yanit.emplace(static_cast<http::status>(yanit.durum), surum);
    _yanit->set(http::field::content_type, "application/json; charset=utf-8");
    if (yanit.durum == 405) _yanit->set(http::field::allow, "GET, HEAD");
    if (yanit.durum == 429 || yanit.durum == 503) _yanit->set(http::field::retry_after, "1");
    _yanit->keep_alive(!kapanis);
    _yanit->body() = std::move(yanit.govde);
    _yanit->prepare_payload();
    if (yalniz_baslik) _yanit->body().clear();
    _akis.expires_after(BEKLEME);
    http::async_write(_akis, *_yanit,
                      [self = shared_from_this(), kapanis](beast::error_code hata, std::size_t) {
                        if (hata || kapanis == Kapanis::hemen) return self->_kapat();
                        if (kapanis == Kapanis::okuyarak) return self->_okuyarak_kapat();
                        self->_oku();
                      });
  }

  void _okuyarak_kapat() {
    beast::error_code yok;
    _akis.socket().shutdown(tcp::socket::shutdown_send, yok);
    _akis.expires_after(KAPANIS_BEKLEMESI);
    _at();
  }

  // Reads and drops what the client still sends, until it closes, a second passes or too much
  // came.
  void _at() {
    _akis.async_read_some(asio::buffer(_atik),
                          [self = shared_from_this()](beast::error_code hata, std::size_t n) {
                            self->_atilan += n;
                            if (hata || self->_atilan > KAPANIS_SINIRI) return self->_kapat();
                            self->_at();
                          });
  }

  void _kapat() {
    beast::error_code yok;
    _akis.socket().shutdown(tcp::socket::shutdown_send, yok);
    _akis.socket().close(yok);
  }

  beast::tcp_stream _akis;
  beast::flat_buffer _tampon;
  std::optional<http::request_parser<http::empty_body>> _ayristirici;
  std::optional<http::response<http::string_body>> _yanit;
  std::array<char, 4096> _atik;
  std::size_t _atilan = 0;
  VakitServisi& _servis;
  BaglantiSayaci& _sayac;
  std::string _adres;
  bool _sayildi = false;
};

// Failures of accept that mean the process or the system is out of descriptors or memory: the
// listening socket stays readable, so accepting again at once would only spin.
bool kaynak_tukendi(const beast::error_code& hata) {
  if (hata.category() != boost::system::system_category()) return false;
  const int kod = hata.value();
  return kod == EMFILE || kod == ENFILE || kod == ENOBUFS || kod == ENOMEM;
}

class Dinleyici : public std::enable_shared_from_this<Dinleyici> {
 public:
  Dinleyici(asio::io_context& io, tcp::acceptor kabul, VakitServisi& servis, BaglantiSayaci& sayac)
      : _io(io), _kabul(std::move(kabul)), _servis(servis), _sayac(sayac), _ara(io) {}

  void baslat() {
    _kabul.async_accept(asio::make_strand(_io),
                        beast::bind_front_handler(&Dinleyici::_kabul_edildi, shared_from_this()));
  }

 private:
  void _kabul_edildi(beast::error_code hata, tcp::socket soket) {
    if (!hata) {
      beast::error_code yok;
      soket.set_option(tcp::no_delay(true), yok);
      std::make_shared<Oturum>(std::move(soket), _servis, _sayac)->baslat();
    } else if (kaynak_tukendi(hata)) {
      // Closing connections free descriptors; accepting resumes after a short pause.
      _ara.expires_after(KABUL_ARASI);
      _ara.async_wait([self = shared_from_this()](beast::error_code) { self->baslat(); });
      return;
    }
    baslat();  // no failed accept ends the server
  }

  asio::io_context& _io;
  tcp::acceptor _kabul;
  VakitServisi& _servis;
  BaglantiSayaci& _sayac;
  asio::steady_timer _ara;  // only touched by the accept chain, one step at a time
};

}  // namespace

bool http_dinle(VakitServisi& servis, const std::string& makine, int port,
                const HttpSecenekleri& secenekler, const std::function<void(int)>& hazir) {
  asio::io_context io(secenekler.is_parcacigi);
  tcp::acceptor kabul(io);
  try {
    tcp::endpoint uc(asio::ip::make_address(makine), static_cast<unsigned short>(port));
    kabul.open(uc.protocol());
    kabul.set_option(asio::socket_base::reuse_address(true));
    kabul.bind(uc);
    kabul.listen(asio::socket_base::max_listen_connections);
  } catch (const boost::system::system_error&) {
    return false;
  }
  const int bagli = kabul.local_endpoint().port();
  BaglantiSayaci sayac(EN_COK_BAGLANTI, secenekler.adres_basina_baglanti);
  std::make_shared<Dinleyici>(io, std::move(kabul), servis, sayac)->baslat();
  hazir(bagli);

  std::vector<std::thread> isciler;
  for (int i = 1; i < secenekler.is_parcacigi; ++i) isciler.emplace_back([&io] { io.run(); });
  io.run();
  for (auto& t : isciler) t.join();
  return true;
}

}  // namespace telvaru
