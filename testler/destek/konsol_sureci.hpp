// Test support: a child process with pipes on its standard input, output and error, for talking to
// telvaru-konsol line by line. Every wait has a time-out; the destructor kills and reaps a child
// that is still running.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace telvaru::test {

class KonsolSureci {
 public:
  // Starts `program` with `argumanlar`; `ortam` is added to (or replaces in) this process's
  // environment. Throws std::system_error when it cannot be started.
  KonsolSureci(const std::string& program, const std::vector<std::string>& argumanlar,
               const std::map<std::string, std::string>& ortam);
  ~KonsolSureci();
  KonsolSureci(const KonsolSureci&) = delete;
  KonsolSureci& operator=(const KonsolSureci&) = delete;

  // Writes raw bytes to the child's standard input; false when it cannot (the child has gone).
  bool yaz(const std::string& bayt);
  // Writes one line (a line feed is added).
  bool satir_yaz(const std::string& satir) { return yaz(satir + "\n"); }
  // Closes the child's standard input (the end of input for it).
  void girdiyi_kapat();

  // The next line of the child's standard output, without its line feed; nothing when none came
  // within `sure` or the output ended.
  std::optional<std::string> satir_oku(std::chrono::milliseconds sure);
  // Writes a line and reads the answer line (10 seconds at most).
  std::optional<std::string> sor(const std::string& satir);

  void sinyal(int numara);
  // Waits for the child to end: its exit status (128 + the signal number when a signal ended it),
  // or nothing after `sure`.
  std::optional<int> bitisi_bekle(std::chrono::milliseconds sure);
  // What the child wrote to its standard error so far (read without blocking).
  std::string hata_ciktisi();

  long pid() const { return _pid; }

 private:
  bool _oku(int fd, std::string& tampon, std::chrono::milliseconds sure);

  long _pid = -1;
  int _girdi = -1;
  int _cikti = -1;
  int _hata = -1;
  std::string _cikti_tamponu;
  std::string _hata_tamponu;
  std::optional<int> _durum;
};

}  // namespace telvaru::test
