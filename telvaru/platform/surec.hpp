// Child processes: run a tool with an argument vector (never through a shell), capture what it
// writes and wait at most a time-out; or start one without waiting for it. Used for osascript and
// pgrep by the macOS backend and for /usr/bin/open by the shell. POSIX systems (surec_posix.cpp);
// elsewhere every call fails with SurecHatasi.
#pragma once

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
SurecSonucu surec_calistir(const std::string& program, const std::vector<std::string>& argumanlar,
                           double zaman_asimi);

// Starts `program` with `argumanlar` and returns as soon as it has been started, without waiting
// for it to end; it is not our child afterwards, so it never lingers as a zombie. Raises
// SurecHatasi when it cannot be started.
void surec_baslat(const std::string& program, const std::vector<std::string>& argumanlar);

}  // namespace telvaru::platform
