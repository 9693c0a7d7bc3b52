// POSIX sockets (Linux, macOS) for the loopback layer of soket.hpp.
#include "telvaru/platform/soket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace telvaru::soket {

namespace {

using Saat = std::chrono::steady_clock;

int fd(const Soket& s) { return static_cast<int>(s.tutamak()); }

bool bloklamasiz_yap(int f) {
  int bayraklar = ::fcntl(f, F_GETFL, 0);
  return bayraklar != -1 && ::fcntl(f, F_SETFL, bayraklar | O_NONBLOCK) != -1;
}

bool exec_kapat(int f) { return ::fcntl(f, F_SETFD, FD_CLOEXEC) != -1; }

// A new IPv4 stream socket, non-blocking, closed on exec, without SIGPIPE where that is a
// socket option (macOS; Linux uses MSG_NOSIGNAL on each send).
Soket yeni_soket() {
  Soket s{::socket(AF_INET, SOCK_STREAM, 0)};
  if (!s.gecerli()) return s;
  if (!exec_kapat(fd(s)) || !bloklamasiz_yap(fd(s))) return Soket{};
#if defined(SO_NOSIGPIPE)
  int bir = 1;
  if (::setsockopt(fd(s), SOL_SOCKET, SO_NOSIGPIPE, &bir, sizeof bir) != 0) return Soket{};
#endif
  return s;
}

sockaddr_in geri_dongu(std::uint16_t port) {
  sockaddr_in adres{};
  adres.sin_family = AF_INET;
  adres.sin_port = htons(port);
  adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return adres;
}

// Milliseconds left until `son`, at least 0; -1 when there is no limit.
int kalan_ms(std::optional<Saat::time_point> son) {
  if (!son) return -1;
  auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(*son - Saat::now()).count();
  return kalan < 0 ? 0 : static_cast<int>(kalan);
}

// poll on one descriptor for `olay`, retried after signals, within `son`.
Bekleme tekini_bekle(int f, short olay, int uyandirma, std::optional<Saat::time_point> son) {
  pollfd izlenen[2] = {{f, olay, 0}, {uyandirma, POLLIN, 0}};
  nfds_t sayi = uyandirma >= 0 ? 2 : 1;
  for (;;) {
    int sonuc = ::poll(izlenen, sayi, kalan_ms(son));
    if (sonuc < 0) {
      if (errno == EINTR) continue;
      return Bekleme::hata;
    }
    if (sonuc == 0) return Bekleme::sure_doldu;
    if (sayi == 2 && izlenen[1].revents != 0) return Bekleme::uyandirildi;
    if (izlenen[0].revents & POLLNVAL) return Bekleme::hata;
    // Readiness, a hang-up or an error: the next call on the socket tells which.
    return Bekleme::hazir;
  }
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
    ::close(static_cast<int>(_tutamak));  // errors (even EINTR) leave the descriptor closed
    _tutamak = GECERSIZ;
  }
}

Uyandirici::Uyandirici() {
  int uclar[2];
  if (::pipe(uclar) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  _okuma = uclar[0];
  _yazma = uclar[1];
  for (int f : uclar) {
    if (!exec_kapat(f) || !bloklamasiz_yap(f)) {
      int hata = errno;
      ::close(uclar[0]);
      ::close(uclar[1]);
      throw std::system_error(hata, std::generic_category(), "pipe");
    }
  }
}

Uyandirici::~Uyandirici() {
  ::close(static_cast<int>(_okuma));
  ::close(static_cast<int>(_yazma));
}

void Uyandirici::uyandir() noexcept {
  // The pipe is never drained, so one byte keeps it readable for good. A full pipe (EAGAIN)
  // is already signalled.
  char bayt = 1;
  while (::write(static_cast<int>(_yazma), &bayt, 1) < 0 && errno == EINTR) {
  }
}

bool Uyandirici::bekle(std::chrono::milliseconds sure) const {
  return tekini_bekle(static_cast<int>(_okuma), POLLIN, -1, Saat::now() + sure) == Bekleme::hazir;
}

Soket dinle(std::uint16_t port, int kuyruk) {
  Soket s = yeni_soket();
  if (!s.gecerli()) return s;
  // No SO_REUSEADDR: a second bind of the same port must fail, that failure is the lock.
  sockaddr_in adres = geri_dongu(port);
  if (::bind(fd(s), reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0) return Soket{};
  if (::listen(fd(s), kuyruk) != 0) return Soket{};
  return s;
}

Bekleme bekle(const Soket& s, const Uyandirici* uyandirici, std::chrono::milliseconds sure) {
  std::optional<Saat::time_point> son;
  if (sure.count() >= 0) son = Saat::now() + sure;
  int uyandirma = uyandirici ? static_cast<int>(uyandirici->_okuma) : -1;
  return tekini_bekle(fd(s), POLLIN, uyandirma, son);
}

Kabul kabul_et(const Soket& dinleyen) {
  Kabul sonuc;
  int yeni = ::accept(fd(dinleyen), nullptr, nullptr);
  if (yeni < 0) {
    switch (errno) {
      case EAGAIN:
#if EWOULDBLOCK != EAGAIN
      case EWOULDBLOCK:
#endif
      case EINTR:
      case ECONNABORTED:
      case EPROTO:
      case EPERM:
        sonuc.hata = KabulHatasi::gecici;
        break;
      case EMFILE:
      case ENFILE:
      case ENOBUFS:
      case ENOMEM:
        sonuc.hata = KabulHatasi::kaynak;
        break;
      default:
        sonuc.hata = KabulHatasi::kalici;
    }
    return sonuc;
  }
  sonuc.baglanti = Soket{yeni};
  // Accepted sockets inherit O_NONBLOCK on macOS but not on Linux; make both the same.
  if (!exec_kapat(yeni) || !bloklamasiz_yap(yeni)) return Kabul{Soket{}, KabulHatasi::kaynak};
#if defined(SO_NOSIGPIPE)
  int bir = 1;
  ::setsockopt(yeni, SOL_SOCKET, SO_NOSIGPIPE, &bir, sizeof bir);
#endif
  linger sifir{1, 0};
  ::setsockopt(yeni, SOL_SOCKET, SO_LINGER, &sifir, sizeof sifir);
  return sonuc;
}

std::optional<std::string> oku(const Soket& s, std::size_t en_cok) {
  std::string tampon(en_cok, '\0');
  for (;;) {
    ssize_t n = ::recv(fd(s), tampon.data(), tampon.size(), 0);
    if (n >= 0) {
      tampon.resize(static_cast<std::size_t>(n));
      return tampon;
    }
    if (errno != EINTR) return std::nullopt;
  }
}

Soket baglan(std::uint16_t port, std::chrono::milliseconds sure) {
  auto son = Saat::now() + sure;
  Soket s = yeni_soket();
  if (!s.gecerli()) return s;
  sockaddr_in adres = geri_dongu(port);
  if (::connect(fd(s), reinterpret_cast<const sockaddr*>(&adres), sizeof adres) == 0) return s;
  if (errno != EINPROGRESS && errno != EINTR) return Soket{};
  if (tekini_bekle(fd(s), POLLOUT, -1, son) != Bekleme::hazir) return Soket{};
  int hata = 0;
  socklen_t boy = sizeof hata;
  if (::getsockopt(fd(s), SOL_SOCKET, SO_ERROR, &hata, &boy) != 0 || hata != 0) return Soket{};
  return s;
}

bool gonder(const Soket& s, std::string_view veri, std::chrono::milliseconds sure) {
  auto son = Saat::now() + sure;
#if defined(MSG_NOSIGNAL)
  constexpr int BAYRAK = MSG_NOSIGNAL;
#else
  constexpr int BAYRAK = 0;
#endif
  while (!veri.empty()) {
    ssize_t n = ::send(fd(s), veri.data(), veri.size(), BAYRAK);
    if (n >= 0) {
      veri.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (tekini_bekle(fd(s), POLLOUT, -1, son) != Bekleme::hazir) return false;
  }
  return true;
}

std::uint16_t bos_port() {
  Soket s = yeni_soket();
  if (!s.gecerli()) return 0;
  sockaddr_in adres = geri_dongu(0);
  if (::bind(fd(s), reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0) return 0;
  socklen_t boy = sizeof adres;
  if (::getsockname(fd(s), reinterpret_cast<sockaddr*>(&adres), &boy) != 0) return 0;
  return ntohs(adres.sin_port);
}

}  // namespace telvaru::soket
