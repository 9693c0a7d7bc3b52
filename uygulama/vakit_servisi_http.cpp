// The HTTP layer of telvaru-vakit-servisi over Boost.Beast: an asynchronous server on a few
// threads, keep-alive, a 5-second limit on every wait for a client, limits on the request's size,
// and the service's JSON error body for every request it can't parse.
#include "vakit_servisi.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace telvaru {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr auto BEKLEME = std::chrono::seconds(5);  // for each read and write of a client
constexpr std::uint32_t BASLIK_SINIRI = 8192;      // request line and headers
constexpr std::uint64_t GOVDE_SINIRI = 1024;
constexpr int EN_COK_BAGLANTI = 2048;

class Oturum : public std::enable_shared_from_this<Oturum> {
 public:
  Oturum(tcp::socket soket, VakitServisi& servis, std::atomic<int>& baglanti)
      : _akis(std::move(soket)), _servis(servis), _baglanti(baglanti) {
    ++_baglanti;
    beast::error_code hata;
    auto uc = _akis.socket().remote_endpoint(hata);
    if (!hata) _adres = uc.address().to_string();
  }
  ~Oturum() { --_baglanti; }

  void baslat() {
    asio::dispatch(_akis.get_executor(), [self = shared_from_this()] {
      if (self->_baglanti > EN_COK_BAGLANTI) {
        self->_yaz(hata_yaniti(503, "yogun", "Sunucu şu an çok yoğun; biraz sonra tekrar deneyin."),
                   11, true, false);
      } else {
        self->_oku();
      }
    });
  }

 private:
  void _oku() {
    _ayristirici.emplace();
    _ayristirici->header_limit(BASLIK_SINIRI);
    _ayristirici->body_limit(GOVDE_SINIRI);
    _akis.expires_after(BEKLEME);
    http::async_read(_akis, _tampon, *_ayristirici,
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
        return _yaz(hata_yaniti(414, "uzun_adres", "İstek adresi çok uzun."), 11, true, false);
      }
      if (hata == http::error::body_limit) {
        return _yaz(hata_yaniti(413, "buyuk_istek", "İstek çok büyük."), 11, true, false);
      }
      return _yaz(hata_yaniti(400, "gecersiz_istek", "Geçersiz istek."), 11, true, false);
    }
    const auto& istek = _ayristirici->get();
    KaynakYaniti yanit;
    try {
      const auto yontem = istek.method_string();
      const auto hedef = istek.target();
      yanit = _servis.yanitla({yontem.data(), yontem.size()}, {hedef.data(), hedef.size()}, _adres);
    } catch (const std::exception&) {
      yanit = hata_yaniti(500, "sunucu", "Sunucu hatası.");
    }
    _yaz(std::move(yanit), istek.version(), !istek.keep_alive(),
         istek.method() == http::verb::head);
  }

  void _yaz(KaynakYaniti yanit, unsigned surum, bool kapat, bool yalniz_baslik) {
    _yanit.emplace(static_cast<http::status>(yanit.durum), surum);
    _yanit->set(http::field::content_type, "application/json; charset=utf-8");
    if (yanit.durum == 405) _yanit->set(http::field::allow, "GET, HEAD");
    if (yanit.durum == 429 || yanit.durum == 503) _yanit->set(http::field::retry_after, "1");
    _yanit->keep_alive(!kapat);
    _yanit->body() = std::move(yanit.govde);
    _yanit->prepare_payload();
    if (yalniz_baslik) _yanit->body().clear();
    _akis.expires_after(BEKLEME);
    http::async_write(_akis, *_yanit,
                      [self = shared_from_this(), kapat](beast::error_code hata, std::size_t) {
                        if (hata || kapat) return self->_kapat();
                        self->_oku();
                      });
  }

  void _kapat() {
    beast::error_code yok;
    _akis.socket().shutdown(tcp::socket::shutdown_send, yok);
    _akis.socket().close(yok);
  }

  beast::tcp_stream _akis;
  beast::flat_buffer _tampon;
  std::optional<http::request_parser<http::string_body>> _ayristirici;
  std::optional<http::response<http::string_body>> _yanit;
  VakitServisi& _servis;
  std::atomic<int>& _baglanti;
  std::string _adres;
};

class Dinleyici : public std::enable_shared_from_this<Dinleyici> {
 public:
  Dinleyici(asio::io_context& io, tcp::acceptor kabul, VakitServisi& servis)
      : _io(io), _kabul(std::move(kabul)), _servis(servis) {}

  void baslat() {
    _kabul.async_accept(asio::make_strand(_io),
                        beast::bind_front_handler(&Dinleyici::_kabul_edildi, shared_from_this()));
  }

 private:
  void _kabul_edildi(beast::error_code hata, tcp::socket soket) {
    if (!hata) {
      beast::error_code yok;
      soket.set_option(tcp::no_delay(true), yok);
      std::make_shared<Oturum>(std::move(soket), _servis, _baglanti)->baslat();
    }
    baslat();  // a failed accept (no descriptors left, say) does not end the server
  }

  asio::io_context& _io;
  tcp::acceptor _kabul;
  VakitServisi& _servis;
  std::atomic<int> _baglanti{0};
};

}  // namespace

bool http_dinle(VakitServisi& servis, const std::string& makine, int port, int is_parcacigi,
                const std::function<void(int)>& hazir) {
  asio::io_context io(is_parcacigi);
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
  std::make_shared<Dinleyici>(io, std::move(kabul), servis)->baslat();
  hazir(bagli);

  std::vector<std::thread> isciler;
  for (int i = 1; i < is_parcacigi; ++i) isciler.emplace_back([&io] { io.run(); });
  io.run();
  for (auto& t : isciler) t.join();
  return true;
}

}  // namespace telvaru
