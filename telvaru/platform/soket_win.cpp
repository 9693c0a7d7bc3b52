// Winsock sockets for the loopback layer of soket.hpp. Waiting to read uses WSAEventSelect, so
// that one wait covers the socket and the wake-up event; connecting and sending use select().
#include "telvaru/platform/soket.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

#include <system_error>

namespace telvaru::soket {

namespace {

using Saat = std::chrono::steady_clock;

SOCKET sk(const Soket& s) { return static_cast<SOCKET>(s.tutamak()); }

// Winsock is started once per process and left running until the process ends.
bool winsock_hazir() {
  static const bool hazir = [] {
    WSADATA bilgi;
    return ::WSAStartup(MAKEWORD(2, 2), &bilgi) == 0;
  }();
  return hazir;
}

// A new IPv4 stream socket, not inherited by child processes, non-blocking.
Soket yeni_soket() {
  if (!winsock_hazir()) return Soket{};
  SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                          WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return Soket{};
  Soket sonuc{static_cast<std::intptr_t>(s)};
  u_long bir = 1;
  if (::ioctlsocket(s, FIONBIO, &bir) != 0) return Soket{};
  return sonuc;
}

sockaddr_in geri_dongu(std::uint16_t port) {
  sockaddr_in adres{};
  adres.sin_family = AF_INET;
  adres.sin_port = ::htons(port);
  adres.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  return adres;
}

DWORD kalan_ms(std::optional<Saat::time_point> son) {
  if (!son) return WSA_INFINITE;
  auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(*son - Saat::now()).count();
  return kalan < 0 ? 0 : static_cast<DWORD>(kalan);
}

// select() on one socket for reading (a connection waits, data or the peer's close) or for
// writing (a connect finished or failed), within `ms` milliseconds. Level-based, unlike the
// edge-recorded FD_CLOSE and FD_CONNECT events.
Bekleme secerek_bekle(SOCKET s, bool yazma, long ms) {
  fd_set okunan, yazilan, hatali;
  FD_ZERO(&okunan);
  FD_ZERO(&yazilan);
  FD_ZERO(&hatali);
  FD_SET(s, yazma ? &yazilan : &okunan);
  if (yazma) FD_SET(s, &hatali);
  timeval sure{ms / 1000, (ms % 1000) * 1000};
  int sonuc = ::select(0, &okunan, &yazilan, &hatali, &sure);
  if (sonuc == SOCKET_ERROR) return Bekleme::hata;
  return sonuc == 0 ? Bekleme::sure_doldu : Bekleme::hazir;
}

// Waits until `s` can be read or the wake-up event is set, within `son`. The socket's event
// association is removed again before returning; the socket stays non-blocking.
Bekleme okunur_bekle(SOCKET s, WSAEVENT uyandirma, std::optional<Saat::time_point> son) {
  WSAEVENT olay = ::WSACreateEvent();
  if (olay == WSA_INVALID_EVENT) return Bekleme::hata;
  Bekleme sonuc = Bekleme::hata;
  if (::WSAEventSelect(s, olay, FD_ACCEPT | FD_READ | FD_CLOSE) == 0) {
    // The wake-up event comes first, so it wins when both are set.
    WSAEVENT liste[2] = {uyandirma, olay};
    DWORD sayi = uyandirma ? 2 : 1;
    WSAEVENT* bas = uyandirma ? liste : liste + 1;
    DWORD cevap = ::WSAWaitForMultipleEvents(sayi, bas, FALSE, 0, FALSE);
    // A close that happened before the association may not have been recorded: ask select.
    if (cevap == WSA_WAIT_TIMEOUT && secerek_bekle(s, false, 0) == Bekleme::hazir) {
      cevap = WSA_WAIT_EVENT_0 + sayi - 1;
    }
    if (cevap == WSA_WAIT_TIMEOUT) {
      cevap = ::WSAWaitForMultipleEvents(sayi, bas, FALSE, kalan_ms(son), FALSE);
    }
    if (cevap == WSA_WAIT_TIMEOUT) {
      sonuc = Bekleme::sure_doldu;
    } else if (cevap >= WSA_WAIT_EVENT_0 && cevap < WSA_WAIT_EVENT_0 + sayi) {
      bool uyandi = uyandirma && cevap == WSA_WAIT_EVENT_0;
      sonuc = uyandi ? Bekleme::uyandirildi : Bekleme::hazir;
    }
    ::WSAEventSelect(s, nullptr, 0);
  }
  ::WSACloseEvent(olay);
  return sonuc;
}

long kalan_uzun(Saat::time_point son) {
  auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now()).count();
  return kalan < 0 ? 0L : static_cast<long>(kalan);
}

}  // namespace

Soket& Soket::operator=(Soket&& diger) noexcept {
  if (this != &diger) {
    kapat();
    _tutamak = diger._tutamak;
    diger._tutamak = GECERSIZ;
  }
  return *this;
}

void Soket::kapat() noexcept {
  if (_tutamak != GECERSIZ) {
    ::closesocket(static_cast<SOCKET>(_tutamak));
    _tutamak = GECERSIZ;
  }
}

Uyandirici::Uyandirici() {
  WSAEVENT olay = ::WSACreateEvent();  // manual reset: stays set once given
  if (olay == WSA_INVALID_EVENT) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "WSACreateEvent");
  }
  _okuma = reinterpret_cast<std::intptr_t>(olay);
}

Uyandirici::~Uyandirici() { ::WSACloseEvent(reinterpret_cast<WSAEVENT>(_okuma)); }

void Uyandirici::uyandir() noexcept { ::WSASetEvent(reinterpret_cast<WSAEVENT>(_okuma)); }

bool Uyandirici::bekle(std::chrono::milliseconds sure) const {
  WSAEVENT olay = reinterpret_cast<WSAEVENT>(_okuma);
  DWORD ms = sure.count() < 0 ? 0 : static_cast<DWORD>(sure.count());
  return ::WSAWaitForMultipleEvents(1, &olay, FALSE, ms, FALSE) == WSA_WAIT_EVENT_0;
}

Soket dinle(std::uint16_t port, int kuyruk) {
  Soket s = yeni_soket();
  if (!s.gecerli()) return s;
  // No other socket may bind this address while ours holds it; no address reuse is asked for.
  BOOL bir = TRUE;
  if (::setsockopt(sk(s), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&bir),
                   sizeof bir) != 0) {
    return Soket{};
  }
  sockaddr_in adres = geri_dongu(port);
  if (::bind(sk(s), reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0) return Soket{};
  if (::listen(sk(s), kuyruk) != 0) return Soket{};
  return s;
}

Bekleme bekle(const Soket& s, const Uyandirici* uyandirici, std::chrono::milliseconds sure) {
  std::optional<Saat::time_point> son;
  if (sure.count() >= 0) son = Saat::now() + sure;
  WSAEVENT uyandirma = uyandirici ? reinterpret_cast<WSAEVENT>(uyandirici->_okuma) : nullptr;
  return okunur_bekle(sk(s), uyandirma, son);
}

Kabul kabul_et(const Soket& dinleyen) {
  Kabul sonuc;
  SOCKET yeni = ::accept(sk(dinleyen), nullptr, nullptr);
  if (yeni == INVALID_SOCKET) {
    switch (::WSAGetLastError()) {
      case WSAEWOULDBLOCK:
      case WSAECONNRESET:
      case WSAEINTR:
        sonuc.hata = KabulHatasi::gecici;
        break;
      case WSAEMFILE:
      case WSAENOBUFS:
        sonuc.hata = KabulHatasi::kaynak;
        break;
      default:
        sonuc.hata = KabulHatasi::kalici;
    }
    return sonuc;
  }
  sonuc.baglanti = Soket{static_cast<std::intptr_t>(yeni)};
  ::SetHandleInformation(reinterpret_cast<HANDLE>(yeni), HANDLE_FLAG_INHERIT, 0);
  u_long bir = 1;
  if (::ioctlsocket(yeni, FIONBIO, &bir) != 0) return Kabul{Soket{}, KabulHatasi::kaynak};
  linger sifir{1, 0};
  ::setsockopt(yeni, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&sifir), sizeof sifir);
  return sonuc;
}

std::optional<std::string> oku(const Soket& s, std::size_t en_cok) {
  std::string tampon(en_cok, '\0');
  int n = ::recv(sk(s), tampon.data(), static_cast<int>(tampon.size()), 0);
  if (n == SOCKET_ERROR) return std::nullopt;
  tampon.resize(static_cast<std::size_t>(n));
  return tampon;
}

Soket baglan(std::uint16_t port, std::chrono::milliseconds sure) {
  auto son = Saat::now() + sure;
  Soket s = yeni_soket();
  if (!s.gecerli()) return s;
  sockaddr_in adres = geri_dongu(port);
  if (::connect(sk(s), reinterpret_cast<const sockaddr*>(&adres), sizeof adres) == 0) return s;
  if (::WSAGetLastError() != WSAEWOULDBLOCK) return Soket{};
  if (secerek_bekle(sk(s), true, kalan_uzun(son)) != Bekleme::hazir) return Soket{};
  int hata = 0;
  int boy = sizeof hata;
  if (::getsockopt(sk(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&hata), &boy) != 0 ||
      hata != 0) {
    return Soket{};
  }
  return s;
}

bool gonder(const Soket& s, std::string_view veri, std::chrono::milliseconds sure) {
  auto son = Saat::now() + sure;
  while (!veri.empty()) {
    int parca = veri.size() > 65536 ? 65536 : static_cast<int>(veri.size());
    int n = ::send(sk(s), veri.data(), parca, 0);
    if (n != SOCKET_ERROR) {
      veri.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return false;
    if (secerek_bekle(sk(s), true, kalan_uzun(son)) != Bekleme::hazir) return false;
  }
  return true;
}

std::uint16_t bos_port() {
  Soket s = yeni_soket();
  if (!s.gecerli()) return 0;
  sockaddr_in adres = geri_dongu(0);
  if (::bind(sk(s), reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0) return 0;
  int boy = sizeof adres;
  if (::getsockname(sk(s), reinterpret_cast<sockaddr*>(&adres), &boy) != 0) return 0;
  return ::ntohs(adres.sin_port);
}

}  // namespace telvaru::soket
