// Child processes: run a tool with an argument vector (never through a shell), capture what it
// writes and wait at most a time-out; start one without waiting for it; or start one with chosen
// descriptors and keep it as an owned child (the window process). Used for osascript and pgrep by
// the macOS backend, for /usr/bin/open by the shell and for telvaru-pencere on Linux. POSIX systems
// (surec_posix.cpp); elsewhere every call fails with SurecHatasi.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace telvaru::platform {

// The child could not be started, or it did not end within its time-out (it was then killed).
class SurecHatasi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SurecSonucu {
  // Exit status; 128 + the signal number when the child ended by a signal.
  int cikis_kodu = 0;
  std::string cikti;       // standard output, as written
  std::string hata_cikti;  // standard error, as written
};

// Each captured stream keeps at most this many bytes; the rest is read and dropped, so that a
// talkative child never blocks on a full pipe.
inline constexpr std::size_t SUREC_CIKTI_SINIRI = 1 << 20;

// Runs `program` (a path, not looked up in PATH) with `argumanlar` (argv[1..]), standard input from
// /dev/null. Waits at most `zaman_asimi` seconds; on time-out the child and everything it started
// in its process group is killed and reaped, and SurecHatasi is raised. Also raises SurecHatasi
// when the program cannot be started. A non-zero exit status is not an error here.
// `durdu`, when given, is asked at least every 50 ms: once it answers true the child and its
// process group are killed and reaped and SurecHatasi is raised (the caller's stop, for example a
// quitting program that cannot wait for a long fade).
using DurmaDenetimi = std::function<bool()>;
SurecSonucu surec_calistir(const std::string& program, const std::vector<std::string>& argumanlar,
                           double zaman_asimi, const DurmaDenetimi& durdu = nullptr);

// Starts `program` with `argumanlar` and returns as soon as it has been started, without waiting
// for it to end; it is not our child afterwards, so it never lingers as a zombie. Raises
// SurecHatasi when it cannot be started.
void surec_baslat(const std::string& program, const std::vector<std::string>& argumanlar);

// One descriptor handed to a child: our `kaynak` becomes the child's `hedef` (0, 1, 2, 3...).
// The child gets these and no other of our descriptors that are closed on exec.
struct AktarilanTanimlayici {
  int kaynak = -1;
  int hedef = -1;
};

// Whether the child leads a process group of its own, so that killing it reaches everything it
// started (a tool run with a time-out), or stays in ours (the window process).
enum class SurecGrubu { BIZIM, KENDI };

// A started child, owned until it has been reaped. Dropped before that, it is killed (with its
// process group when it leads one) and reaped, so it never lingers as a zombie. Move-only.
class Cocuk {
 public:
  Cocuk() = default;
  Cocuk(int kimlik, SurecGrubu grup) : _kimlik(kimlik), _grup(grup) {}
  ~Cocuk() { oldur(); }
  Cocuk(Cocuk&& o) noexcept : _kimlik(o._kimlik), _grup(o._grup) { o._kimlik = -1; }
  Cocuk& operator=(Cocuk&& o) noexcept;
  Cocuk(const Cocuk&) = delete;
  Cocuk& operator=(const Cocuk&) = delete;

  // The process id while it has not been reaped; -1 afterwards.
  int kimlik() const { return _kimlik; }
  // The exit status (as SurecSonucu::cikis_kodu) once the child has ended and been reaped;
  // nothing while it still runs.
  std::optional<int> bitti_mi();
  // Waits up to `sure` for the child to end, then kills it; it is reaped either way.
  void topla(std::chrono::milliseconds sure);
  // Kills the child (and its group when it leads one) and reaps it.
  void oldur();

 private:
  int _kimlik = -1;
  SurecGrubu _grup = SurecGrubu::BIZIM;
};

// The one way this program starts a child: `argv` (argv[0] is the program's path, not looked up
// in PATH), the descriptors in `tanimlayicilar` and no other of ours that close on exec, the
// signal mask emptied and the signals whose handling this program changes (SIGPIPE, SIGINT,
// SIGQUIT, SIGTERM, SIGHUP, SIGCHLD) back to their defaults. Raises SurecHatasi when it cannot
// be started.
Cocuk surec_dogur(const std::vector<std::string>& argv,
                  const std::vector<AktarilanTanimlayici>& tanimlayicilar, SurecGrubu grup);

}  // namespace telvaru::platform
