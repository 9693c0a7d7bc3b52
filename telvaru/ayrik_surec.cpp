// Detached start of a helper program: posix_spawn, then one short-lived background thread per
// child that reaps it. The thread touches nothing but the child's process id, so it may outlive
// the caller and end with the process.
#include "telvaru/ayrik_surec.hpp"

#include <system_error>

#if !defined(_WIN32)

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace telvaru {

long ayrik_baslat(const std::string& program, const std::vector<std::string>& argumanlar) {
  std::vector<std::string> kopya;
  kopya.reserve(argumanlar.size() + 1);
  kopya.push_back(program);
  kopya.insert(kopya.end(), argumanlar.begin(), argumanlar.end());
  std::vector<char*> argv;
  for (auto& a : kopya) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  int hata = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (hata != 0) throw std::system_error(hata, std::generic_category(), program);

  try {
    std::thread([pid] {
      int durum = 0;
      while (::waitpid(pid, &durum, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread for the reaper: the child stays a zombie until this process ends, which is
    // harmless for a one-off helper; the start itself succeeded.
  }
  return static_cast<long>(pid);
}

}  // namespace telvaru

#else

namespace telvaru {

long ayrik_baslat(const std::string& program, const std::vector<std::string>&) {
  throw std::system_error(std::make_error_code(std::errc::function_not_supported), program);
}

}  // namespace telvaru

#endif
