// The self-pipe on POSIX systems: while an object lives, each of its signals makes the handler
// write one byte into a pipe, and a poll() loop on the reading end does the work outside the
// handler. Used by the console's input (SIGINT, SIGTERM) and the end request (SIGTERM, SIGINT,
// SIGHUP). SIGPIPE is ignored meanwhile, so that a peer that went away shows as a failed write.
#pragma once

#include <initializer_list>
#include <vector>

#include <signal.h>

namespace telvaru::platform {

class SinyalBorusu {
 public:
  // Catches `sinyaller` from here on. A signal that another living object catches already is a
  // logic_error; a pipe that cannot be made is a system_error.
  explicit SinyalBorusu(std::initializer_list<int> sinyaller);
  // Gives the signals back (if not yet done) and closes the pipe.
  ~SinyalBorusu();
  SinyalBorusu(const SinyalBorusu&) = delete;
  SinyalBorusu& operator=(const SinyalBorusu&) = delete;

  // The reading end, for poll(); non-blocking.
  int okuma_ucu() const { return _boru[0]; }
  // Reads everything that has arrived; whether any signal had.
  bool bosalt();
  // Stops catching the signals: their earlier handling is back from here on (SIGPIPE stays
  // ignored until the object dies, for the writes still under way).
  void birak();

 private:
  struct Eski {
    int sinyal;
    struct sigaction eylem;
  };
  int _boru[2] = {-1, -1};
  std::vector<Eski> _eski;
  struct sigaction _eski_pipe {};
  bool _birakildi = false;
};

}  // namespace telvaru::platform
