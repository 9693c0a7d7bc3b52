// The system's request to end the program (SIGTERM, SIGINT and SIGHUP on POSIX systems, the
// last of which also comes when the session ends): while an object of this class lives, each
// such request calls its callback on a thread of its own instead of ending the process.
#pragma once

#include <functional>
#include <memory>

namespace telvaru {

class Sonlandirma {
 public:
  // Catches the signals from here on. One object at a time.
  explicit Sonlandirma(std::function<void()> istendi);
  // Stops catching and joins the thread (which may be inside the callback: that call finishes).
  ~Sonlandirma();
  Sonlandirma(const Sonlandirma&) = delete;
  Sonlandirma& operator=(const Sonlandirma&) = delete;

  struct Ic;

 private:
  std::unique_ptr<Ic> _ic;
};

}  // namespace telvaru
