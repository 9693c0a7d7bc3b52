// Child processes over POSIX calls: one posix_spawn for every child (surec_dogur), pipes for
// output, poll with a deadline, killing the child's process group at the time-out and reaping it
// with waitpid; a double fork for starting a program without waiting.
#include "telvaru/platform/surec.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace telvaru::platform {

namespace {

std::string baslatilamadi(const std::string& program, int hata_no) {
  return program + " başlatılamadı: " + std::error_code(hata_no, std::generic_category()).message();
}

// Seconds as the shortest text that reads back the same number ("0.5", "45"), in any locale.
std::string sayi_yazi(double d) {
  std::array<char, 32> tampon{};
  auto [son, hata] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), d);
  if (hata != std::errc{}) return "?";
  return std::string(tampon.data(), son);
}

// One owned file descriptor, closed at the end of its life.
class Tanimlayici {
 public:
  Tanimlayici() = default;
  ~Tanimlayici() { kapat(); }
  Tanimlayici(const Tanimlayici&) = delete;
  Tanimlayici& operator=(const Tanimlayici&) = delete;

  int& fd() { return _fd; }
  void kapat() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }

 private:
  int _fd = -1;
};

// A pipe whose two ends are closed on exec, so that no other child inherits them.
void boru_ac(Tanimlayici& okuma, Tanimlayici& yazma, const std::string& program) {
  int uc[2];
#if defined(__linux__)
  if (::pipe2(uc, O_CLOEXEC) != 0) throw SurecHatasi(baslatilamadi(program, errno));
#else
  if (::pipe(uc) != 0) throw SurecHatasi(baslatilamadi(program, errno));
  ::fcntl(uc[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(uc[1], F_SETFD, FD_CLOEXEC);
#endif
  okuma.fd() = uc[0];
  yazma.fd() = uc[1];
}

// argv for exec: the program, then the arguments, then a null pointer. The texts stay owned by the
// caller's vectors.
std::vector<char*> arguman_dizisi(const std::string& program,
                                  const std::vector<std::string>& argumanlar) {
  std::vector<char*> dizi;
  dizi.reserve(argumanlar.size() + 2);
  dizi.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : argumanlar) dizi.push_back(const_cast<char*>(a.c_str()));
  dizi.push_back(nullptr);
  return dizi;
}

constexpr long long DURMA_YOKLAMA_MS = 50;

// Signals whose handling a child must not inherit from this program.
constexpr std::array VARSAYILAN_SINYALLER{SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD};

int durum_kodu(int durum) {
  if (WIFEXITED(durum)) return WEXITSTATUS(durum);
  if (WIFSIGNALED(durum)) return 128 + WTERMSIG(durum);
  return -1;
}

// Spawn attributes and file actions, released at the end of their life.
struct SpawnAyarlari {
  posix_spawn_file_actions_t eylemler;
  posix_spawnattr_t nitelikler;
  SpawnAyarlari() {
    posix_spawn_file_actions_init(&eylemler);
    posix_spawnattr_init(&nitelikler);
  }
  ~SpawnAyarlari() {
    posix_spawn_file_actions_destroy(&eylemler);
    posix_spawnattr_destroy(&nitelikler);
  }
  SpawnAyarlari(const SpawnAyarlari&) = delete;
  SpawnAyarlari& operator=(const SpawnAyarlari&) = delete;
};

void ekle(std::string& hedef, const char* veri, std::size_t n) {
  if (hedef.size() >= SUREC_CIKTI_SINIRI) return;
  hedef.append(veri, std::min(n, SUREC_CIKTI_SINIRI - hedef.size()));
}

// Copies of the handed descriptors, closed once the child has been started.
struct Kopyalar {
  std::vector<int> fd;
  Kopyalar() = default;
  ~Kopyalar() {
    for (int k : fd) ::close(k);
  }
  Kopyalar(const Kopyalar&) = delete;
  Kopyalar& operator=(const Kopyalar&) = delete;
};

}  // namespace

Cocuk& Cocuk::operator=(Cocuk&& o) noexcept {
  if (this != &o) {
    oldur();
    _kimlik = o._kimlik;
    _grup = o._grup;
    o._kimlik = -1;
  }
  return *this;
}

std::optional<int> Cocuk::bitti_mi() {
  if (_kimlik <= 0) return -1;
  int durum = 0;
  pid_t w;
  do {
    w = ::waitpid(_kimlik, &durum, WNOHANG);
  } while (w < 0 && errno == EINTR);
  if (w == 0) return std::nullopt;
  _kimlik = -1;
  if (w < 0) return -1;  // already reaped elsewhere: nothing left to wait for
  return durum_kodu(durum);
}

void Cocuk::topla(std::chrono::milliseconds sure) {
  const auto son = std::chrono::steady_clock::now() + sure;
  while (_kimlik > 0) {
    if (bitti_mi()) return;
    if (std::chrono::steady_clock::now() >= son) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  oldur();
}

void Cocuk::oldur() {
  if (_kimlik <= 0) return;
  // A child that leads its own process group (set at spawn) keeps that group id until it is
  // reaped, so this reaches only what the child started.
  if (_grup == SurecGrubu::KENDI) ::kill(-_kimlik, SIGKILL);
  ::kill(_kimlik, SIGKILL);
  int durum = 0;
  while (::waitpid(_kimlik, &durum, 0) < 0 && errno == EINTR) {
  }
  _kimlik = -1;
}

Cocuk surec_dogur(const std::vector<std::string>& argv,
                  const std::vector<AktarilanTanimlayici>& tanimlayicilar, SurecGrubu grup) {
  if (argv.empty()) throw SurecHatasi("başlatılacak program verilmedi");
  const std::string& program = argv.front();
  // Each handed descriptor goes through a fresh copy numbered above every target: no copy sits on
  // another's target, and dup2 onto a different number always clears close-on-exec in the child.
  int en_buyuk = 2;
  for (const auto& t : tanimlayicilar) en_buyuk = std::max(en_buyuk, t.hedef);
  Kopyalar kopyalar;
  SpawnAyarlari ayar;
  for (const auto& t : tanimlayicilar) {
    const int k = ::fcntl(t.kaynak, F_DUPFD_CLOEXEC, en_buyuk + 1);
    if (k < 0) throw SurecHatasi(baslatilamadi(program, errno));
    kopyalar.fd.push_back(k);
    posix_spawn_file_actions_adddup2(&ayar.eylemler, k, t.hedef);
  }
  short bayraklar = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (grup == SurecGrubu::KENDI) bayraklar |= POSIX_SPAWN_SETPGROUP;
#if defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
  bayraklar |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
  posix_spawnattr_setflags(&ayar.nitelikler, bayraklar);
  posix_spawnattr_setpgroup(&ayar.nitelikler, 0);
  sigset_t maske;
  sigemptyset(&maske);
  posix_spawnattr_setsigmask(&ayar.nitelikler, &maske);
  sigset_t varsayilan;
  sigemptyset(&varsayilan);
  for (int s : VARSAYILAN_SINYALLER) sigaddset(&varsayilan, s);
  posix_spawnattr_setsigdefault(&ayar.nitelikler, &varsayilan);

  std::vector<char*> dizi;
  dizi.reserve(argv.size() + 1);
  for (const auto& a : argv) dizi.push_back(const_cast<char*>(a.c_str()));
  dizi.push_back(nullptr);
  pid_t pid = -1;
  const int hata =
      ::posix_spawn(&pid, program.c_str(), &ayar.eylemler, &ayar.nitelikler, dizi.data(), environ);
  if (hata != 0) throw SurecHatasi(baslatilamadi(program, hata));
  return Cocuk(static_cast<int>(pid), grup);
}

SurecSonucu surec_calistir(const std::string& program, const std::vector<std::string>& argumanlar,
                           double zaman_asimi, const DurmaDenetimi& durdu) {
  using Saat = std::chrono::steady_clock;
  const auto bitis =
      Saat::now() + std::chrono::duration_cast<Saat::duration>(
                        std::chrono::duration<double>(std::clamp(zaman_asimi, 0.0, 1e7)));
  const auto zaman_asimi_hatasi = [&] {
    return SurecHatasi(program + " " + sayi_yazi(zaman_asimi) +
                       " saniye içinde bitmedi; durduruldu");
  };
  // The caller's stop is looked at this often; without one, poll waits up to a minute.
  const long long en_uzun_bekleme = durdu ? DURMA_YOKLAMA_MS : 60000;
  const auto durma_hatasi = [&] { return SurecHatasi(program + " istek üzerine durduruldu"); };

  Tanimlayici cikti_oku, cikti_yaz, hata_oku, hata_yaz;
  boru_ac(cikti_oku, cikti_yaz, program);
  boru_ac(hata_oku, hata_yaz, program);

  Tanimlayici bos;
  bos.fd() = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (bos.fd() < 0) throw SurecHatasi(baslatilamadi(program, errno));
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), argumanlar.begin(), argumanlar.end());
  Cocuk cocuk = surec_dogur(argv, {{bos.fd(), 0}, {cikti_yaz.fd(), 1}, {hata_yaz.fd(), 2}},
                            SurecGrubu::KENDI);
  cikti_yaz.kapat();
  hata_yaz.kapat();

  SurecSonucu sonuc;
  std::array<pollfd, 2> izlenen{pollfd{cikti_oku.fd(), POLLIN, 0},
                                pollfd{hata_oku.fd(), POLLIN, 0}};
  std::array<std::string*, 2> hedef{&sonuc.cikti, &sonuc.hata_cikti};
  std::array<char, 4096> tampon{};
  while (izlenen[0].fd >= 0 || izlenen[1].fd >= 0) {
    auto kalan = std::chrono::ceil<std::chrono::milliseconds>(bitis - Saat::now()).count();
    if (kalan <= 0) throw zaman_asimi_hatasi();
    if (durdu && durdu()) throw durma_hatasi();  // the child's group is killed on the way out
    int r = ::poll(izlenen.data(), izlenen.size(),
                   static_cast<int>(std::min<long long>(kalan, en_uzun_bekleme)));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw SurecHatasi(program + " çıktısı okunamadı: " +
                        std::error_code(errno, std::generic_category()).message());
    }
    for (std::size_t i = 0; i < izlenen.size(); ++i) {
      if (izlenen[i].fd < 0 || izlenen[i].revents == 0) continue;
      ssize_t n = ::read(izlenen[i].fd, tampon.data(), tampon.size());
      if (n > 0) {
        ekle(*hedef[i], tampon.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        izlenen[i].fd = -1;  // end of this stream; poll skips negative descriptors
      }
    }
  }

  // Both streams are closed; the child may still be finishing.
  while (true) {
    if (auto durum = cocuk.bitti_mi()) {
      sonuc.cikis_kodu = *durum;
      return sonuc;
    }
    if (Saat::now() >= bitis) throw zaman_asimi_hatasi();
    if (durdu && durdu()) throw durma_hatasi();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void surec_baslat(const std::string& program, const std::vector<std::string>& argumanlar) {
  Tanimlayici hata_oku, hata_yaz;
  boru_ac(hata_oku, hata_yaz, program);
  // Everything the children use is prepared before fork: between fork and exec only
  // async-signal-safe calls are made.
  auto argv = arguman_dizisi(program, argumanlar);
  const char* yol = program.c_str();
  const int bildir = hata_yaz.fd();

  pid_t ara = ::fork();
  if (ara < 0) throw SurecHatasi(baslatilamadi(program, errno));
  if (ara == 0) {
    // The intermediate child starts the program and ends at once; the program is then adopted by
    // the system, which reaps it when it ends.
    ::setsid();
    pid_t torun = ::fork();
    if (torun == 0) {
      sigset_t maske;
      sigemptyset(&maske);
      ::sigprocmask(SIG_SETMASK, &maske, nullptr);
      for (int s : VARSAYILAN_SINYALLER) ::signal(s, SIG_DFL);
      int bos = ::open("/dev/null", O_RDONLY);
      if (bos >= 0 && bos != 0) {
        ::dup2(bos, 0);
        ::close(bos);
      }
      ::execve(yol, argv.data(), environ);
    }
    if (torun > 0) ::_exit(0);
    // Reached when fork or exec failed: report the error number through the pipe.
    int e = errno;
    [[maybe_unused]] auto yazilan = ::write(bildir, &e, sizeof e);
    ::_exit(127);
  }
  hata_yaz.kapat();
  int durum = 0;
  while (::waitpid(ara, &durum, 0) < 0 && errno == EINTR) {
  }
  // The pipe reaches end of file once exec has closed the program's copy of it.
  int e = 0;
  ssize_t n;
  do {
    n = ::read(hata_oku.fd(), &e, sizeof e);
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(sizeof e)) throw SurecHatasi(baslatilamadi(program, e));
}

}  // namespace telvaru::platform
