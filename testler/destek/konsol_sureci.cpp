// Test support: an interactive child process over pipes (posix_spawn, poll with time-outs).
#include "destek/konsol_sureci.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

// Runs a child program with its three standard streams on pipes and talks to it with deadlines.
// The constructor builds the environment and arguments, spawns the child and keeps the parent's
// pipe ends. Output passes through _oku into a buffer, from which satir_oku cuts lines; error
// output gathers in a second buffer. Once bitisi_bekle has reaped the child, _durum is set and the
// process number is no longer signalled or waited for.
extern char** environ;

namespace telvaru::test {

namespace {

using Saat = std::chrono::steady_clock;

void hata_at(int no, const char* ne) { throw std::system_error(no, std::generic_category(), ne); }

// Both ends close on exec, so the child keeps only the copies that dup2 puts on 0, 1 and 2. An
// inherited write end of its own input would keep it from seeing the end of input.
void boru(int fd[2]) {
  if (::pipe(fd) != 0) hata_at(errno, "pipe");
  ::fcntl(fd[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fd[1], F_SETFD, FD_CLOEXEC);
}

void kapat(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

KonsolSureci::KonsolSureci(const std::string& program, const std::vector<std::string>& argumanlar,
                           const std::map<std::string, std::string>& ortam) {
  int g[2], c[2], h[2];
  boru(g);
  boru(c);
  boru(h);

  std::map<std::string, std::string> tum;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    // Splits at the first '=', so A=b=c becomes A with the value b=c.
    auto esit = s.find('=');
    if (esit != std::string::npos) tum[s.substr(0, esit)] = s.substr(esit + 1);
  }
  for (const auto& [ad, deger] : ortam) tum[ad] = deger;
  std::vector<std::string> ortam_metni;
  for (const auto& [ad, deger] : tum) ortam_metni.push_back(ad + "=" + deger);
  // The pointers are taken only after ortam_metni is full, since a growing vector would move its
  // strings.
  std::vector<char*> envp;
  for (auto& s : ortam_metni) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> args{program};
  args.insert(args.end(), argumanlar.begin(), argumanlar.end());
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t eylemler;
  posix_spawn_file_actions_init(&eylemler);
  posix_spawn_file_actions_adddup2(&eylemler, g[0], 0);
  posix_spawn_file_actions_adddup2(&eylemler, c[1], 1);
  posix_spawn_file_actions_adddup2(&eylemler, h[1], 2);
  pid_t pid = 0;
  const int sonuc =
      ::posix_spawn(&pid, program.c_str(), &eylemler, nullptr, argv.data(), envp.data());
  // The child's ends are closed whether or not the start worked: while the parent held a write
  // end, the child's exit would not end the output.
  posix_spawn_file_actions_destroy(&eylemler);
  ::close(g[0]);
  ::close(c[1]);
  ::close(h[1]);
  if (sonuc != 0) {
    ::close(g[1]);
    ::close(c[0]);
    ::close(h[0]);
    // posix_spawn returns its error number, so errno is not consulted.
    hata_at(sonuc, "posix_spawn");
  }
  _pid = pid;
  _girdi = g[1];
  _cikti = c[0];
  _hata = h[0];
  ::fcntl(_cikti, F_SETFL, O_NONBLOCK);
  ::fcntl(_hata, F_SETFL, O_NONBLOCK);
  // A child that has gone must not end the test through SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
}

KonsolSureci::~KonsolSureci() {
  kapat(_girdi);
  if (!_durum && _pid > 0) {
    ::kill(static_cast<pid_t>(_pid), SIGKILL);
    int d = 0;
    ::waitpid(static_cast<pid_t>(_pid), &d, 0);
  }
  kapat(_cikti);
  kapat(_hata);
}

// write may take only part of the text, so the loop goes on from yazilan. With SIGPIPE ignored, a
// vanished child shows up as an error and gives false.
bool KonsolSureci::yaz(const std::string& bayt) {
  std::size_t yazilan = 0;
  while (yazilan < bayt.size()) {
    auto n = ::write(_girdi, bayt.data() + yazilan, bayt.size() - yazilan);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    yazilan += static_cast<std::size_t>(n);
  }
  return true;
}

void KonsolSureci::girdiyi_kapat() { kapat(_girdi); }

bool KonsolSureci::_oku(int fd, std::string& tampon, std::chrono::milliseconds sure) {
  pollfd p{fd, POLLIN, 0};
  const int hazir = ::poll(&p, 1, static_cast<int>(sure.count()));
  if (hazir <= 0) return false;
  char b[65536];
  auto n = ::read(fd, b, sizeof b);
  if (n <= 0) return false;
  tampon.append(b, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> KonsolSureci::satir_oku(std::chrono::milliseconds sure) {
  const auto son = Saat::now() + sure;
  for (;;) {
    // The buffer is searched before the clock is checked, so a line already received is returned
    // even with no time left. An unfinished line stays in the buffer for a later call.
    auto lf = _cikti_tamponu.find('\n');
    if (lf != std::string::npos) {
      std::string satir = _cikti_tamponu.substr(0, lf);
      _cikti_tamponu.erase(0, lf + 1);
      return satir;
    }
    auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(son - Saat::now());
    if (kalan.count() <= 0) return std::nullopt;
    if (!_oku(_cikti, _cikti_tamponu, kalan)) {
      // Either the time ran out or the output ended; in the latter case do not spin.
      pollfd p{_cikti, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) {
        return std::nullopt;
      }
    }
  }
}

std::optional<std::string> KonsolSureci::sor(const std::string& satir) {
  if (!satir_yaz(satir)) return std::nullopt;
  return satir_oku(std::chrono::seconds(10));
}

void KonsolSureci::sinyal(int numara) {
  if (!_durum) ::kill(static_cast<pid_t>(_pid), numara);
}

std::optional<int> KonsolSureci::bitisi_bekle(std::chrono::milliseconds sure) {
  const auto son = Saat::now() + sure;
  while (!_durum) {
    int d = 0;
    const pid_t r = ::waitpid(static_cast<pid_t>(_pid), &d, WNOHANG);
    if (r == static_cast<pid_t>(_pid)) {
      // An exit code passes through unchanged, while an end by signal 9 gives 128 + 9 = 137.
      _durum = WIFEXITED(d) ? WEXITSTATUS(d) : 128 + WTERMSIG(d);
      break;
    }
    if (Saat::now() >= son) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return _durum;
}

std::string KonsolSureci::hata_ciktisi() {
  // The buffer is not emptied, so each call returns the whole error text since the start.
  while (_oku(_hata, _hata_tamponu, std::chrono::milliseconds(0))) {
  }
  return _hata_tamponu;
}

}  // namespace telvaru::test
