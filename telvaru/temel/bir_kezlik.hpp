// A piece of work that runs at most once in an object's life, such as the program's clean-up
// before it ends: the first caller runs it, a later caller does not run it again, and whoever must
// know it is finished waits for it. Any thread may use it.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace telvaru {

class BirKezlik {
 public:
  // Runs `is` if no caller has begun it yet and returns true once it has ended (also when it
  // throws: the exception goes on to this caller and the work counts as done). A later caller
  // returns false at once, even while the first is still at work, so that a thread the work
  // itself waits for cannot be held up by it.
  bool calistir(const std::function<void()>& is);

  // Returns once the work is done; at once when it was never begun.
  void bekle();

 private:
  std::mutex _kilit;
  std::condition_variable _degisti;
  bool _basladi = false;  // guarded by _kilit
  bool _bitti = false;    // guarded by _kilit
};

}  // namespace telvaru
