// The self-pipe: one pipe per object, found by the handler through a lock-free table indexed by
// signal number.
#include "telvaru/platform/sinyal_borusu_posix.hpp"

#include <array>
#include <atomic>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace telvaru::platform {

namespace {

constexpr int SINYAL_SAYISI = 65;  // above every signal number caught here

// The pipe's writing end plus one for each caught signal; 0 while no object catches it.
std::array<std::atomic<int>, SINYAL_SAYISI> borular{};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free atomic");

extern "C" void sinyal_geldi(int sinyal) {
  const int onceki_errno = errno;
  const int fd = sinyal > 0 && sinyal < SINYAL_SAYISI ? borular[sinyal].load() - 1 : -1;
  if (fd >= 0) {
    const unsigned char b = static_cast<unsigned char>(sinyal);
    // A full pipe already holds a wake-up; losing this byte changes nothing.
    [[maybe_unused]] auto yazilan = ::write(fd, &b, 1);
  }
  errno = onceki_errno;
}

void ayarla(int fd, int bayrak_al, int bayrak_koy, int ek) {
  const int eski = ::fcntl(fd, bayrak_al);
  if (eski < 0 || ::fcntl(fd, bayrak_koy, eski | ek) < 0) {
    throw std::system_error(errno, std::generic_category(), "fcntl");
  }
}

}  // namespace

SinyalBorusu::SinyalBorusu(std::initializer_list<int> sinyaller) {
  for (int s : sinyaller) {
    if (s <= 0 || s >= SINYAL_SAYISI) throw std::logic_error("yakalanamayan sinyal");
    if (borular[s].load() != 0) throw std::logic_error("sinyal zaten yakalanıyor");
  }
  if (::pipe(_boru) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  try {
    for (int uc : _boru) {
      ayarla(uc, F_GETFL, F_SETFL, O_NONBLOCK);
      ayarla(uc, F_GETFD, F_SETFD, FD_CLOEXEC);
    }
  } catch (...) {
    ::close(_boru[0]);
    ::close(_boru[1]);
    throw;
  }
  struct sigaction sa {};
  sa.sa_handler = sinyal_geldi;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : sinyaller) {
    borular[s].store(_boru[1] + 1);
    Eski e{s, {}};
    ::sigaction(s, &sa, &e.eylem);
    _eski.push_back(e);
  }
  struct sigaction yok {};
  yok.sa_handler = SIG_IGN;
  sigemptyset(&yok.sa_mask);
  ::sigaction(SIGPIPE, &yok, &_eski_pipe);
}

SinyalBorusu::~SinyalBorusu() {
  birak();
  ::sigaction(SIGPIPE, &_eski_pipe, nullptr);
  ::close(_boru[0]);
  ::close(_boru[1]);
}

void SinyalBorusu::birak() {
  if (_birakildi) return;
  _birakildi = true;
  for (const auto& e : _eski) {
    ::sigaction(e.sinyal, &e.eylem, nullptr);
    borular[e.sinyal].store(0);
  }
}

bool SinyalBorusu::bosalt() {
  bool geldi = false;
  unsigned char b[64];
  while (::read(_boru[0], b, sizeof b) > 0) geldi = true;
  return geldi;
}

}  // namespace telvaru::platform
