// One long-lived worker thread with its first-in first-out queue of jobs, for an owner that hands
// short jobs off its calling thread (the close button's hide, the menu-bar item's actions, the
// system's request to end the program): instead of a thread per job, one thread that is started
// with the first job and joined when the owner stops it or goes.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace telvaru {

class IsKuyrugu {
 public:
  using Is = std::function<void()>;
  // `ad`: the thread's name as the system's tools show it. `hata` takes the text of a job's
  // failure (any thread's); without it a failure is dropped, the next job still runs.
  explicit IsKuyrugu(std::string ad, std::function<void(std::string_view)> hata = {});
  // Runs what is queued, then joins the thread (bitir).
  ~IsKuyrugu();
  IsKuyrugu(const IsKuyrugu&) = delete;
  IsKuyrugu& operator=(const IsKuyrugu&) = delete;

  // Queues `is` to run on the worker thread after everything queued before it, starting the
  // thread with the first job; never waits for a job. Any thread, also one of the jobs. False
  // once bitir has been called (the job is dropped) or when the thread cannot be started.
  bool koy(Is is);
  // Takes no more jobs, lets the thread run what is queued and joins it. Later calls do nothing.
  // Never from one of this queue's own jobs (a thread cannot join itself).
  void bitir();

 private:
  void _govde();

  const std::string _ad;
  const std::function<void(std::string_view)> _hata;
  std::mutex _kilit;  // guards _isler, _bitiyor, _is
  std::condition_variable _var;
  std::deque<Is> _isler;
  bool _bitiyor = false;
  std::thread _is;  // started by the first koy, joined by bitir
};

}  // namespace telvaru
