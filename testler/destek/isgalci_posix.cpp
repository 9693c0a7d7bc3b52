// The squatter of the single-instance tests over plain POSIX sockets: unlike the program's own
// socket layer, it closes connections in order (no reset), as any other program would.
#include "destek/isgalci.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

namespace telvaru::test {

namespace {

// Reads what arrives within two seconds, once.
void bir_kez_oku(int baglanti) {
  // Without a request the wait ends after 2000 ms, so a silent client cannot hold the serving
  // thread for ever.
  pollfd p{baglanti, POLLIN, 0};
  if (::poll(&p, 1, 2000) <= 0) return;
  char tampon[64];
  [[maybe_unused]] ssize_t n = ::recv(baglanti, tampon, sizeof tampon, 0);
}

}  // namespace

// Each early return leaves _soket at -1, which makes gecerli() false; pipe ends opened by then are
// closed by the destructor.
Isgalci::Isgalci(int port, IsgalciTuru tur) : _tur(tur) {
  if (::pipe(_boru) != 0) return;
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return;
  sockaddr_in adres{};
  adres.sin_family = AF_INET;
  adres.sin_port = htons(static_cast<std::uint16_t>(port));
  adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0 ||
      (tur != IsgalciTuru::dinlemez && ::listen(s, 4) != 0)) {
    ::close(s);
    return;
  }
  _soket = s;
  // The thread starts last because _hizmet polls _soket and _boru.
  if (tur != IsgalciTuru::dinlemez) _is = std::thread([this] { _hizmet(); });
}

Isgalci::~Isgalci() {
  if (_boru[1] >= 0) {
    [[maybe_unused]] ssize_t n = ::write(_boru[1], "x", 1);
  }
  // The byte in the pipe wakes poll. After the join no other thread touches _acik, so its sockets
  // can be closed here.
  if (_is.joinable()) _is.join();
  for (int b : _acik) ::close(b);
  if (_soket >= 0) ::close(_soket);
  for (int u : _boru) {
    if (u >= 0) ::close(u);
  }
}

void Isgalci::_hizmet() {
  for (;;) {
    pollfd p[2] = {{_soket, POLLIN, 0}, {_boru[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    // The pipe is checked before the socket, so a stop request wins over a waiting connection.
    if (p[1].revents != 0) return;
    int b = ::accept(_soket, nullptr, nullptr);
    if (b < 0) continue;
    ++_sayi;
    switch (_tur) {
      case IsgalciTuru::cop_yazar: {
        bir_kez_oku(b);
        constexpr std::string_view COP = "HTTP/1.0 400 Bad Request\r\n\r\n";
        [[maybe_unused]] ssize_t n = ::send(b, COP.data(), COP.size(), MSG_NOSIGNAL);
        _acik.push_back(b);
        break;
      }
      case IsgalciTuru::susar:
        _acik.push_back(b);
        break;
      case IsgalciTuru::kapatir:
      case IsgalciTuru::dinlemez:
        // Reading first matters: closing a socket with unread data can send a reset instead of an
        // orderly end.
        bir_kez_oku(b);
        ::close(b);
        break;
    }
  }
}

}  // namespace telvaru::test
