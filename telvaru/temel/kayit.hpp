// The activity log kayit.txt: one line per event, "13.10 14:05:09  message", in the data folder,
// moved aside to kayit.txt.1 once it has grown past KAYIT_SINIRI.
#pragma once

#include "telvaru/temel/zaman.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace telvaru {

inline constexpr std::string_view KAYIT_DOSYASI = "kayit.txt";
inline constexpr std::uintmax_t KAYIT_SINIRI = 524288;  // bytes; a larger log is moved aside

// Writes one line to the activity log; never fails.
using KayitIslevi = std::function<void(std::string_view mesaj)>;

// The line of the activity log for a message written at `an`: "13.10 14:05:09  message".
std::string kayit_satiri(Zaman an, std::string_view mesaj);

class Kayit {
 public:
  // The log kayit.txt inside `klasor`.
  explicit Kayit(const std::filesystem::path& klasor);
  Kayit(const Kayit&) = delete;
  Kayit& operator=(const Kayit&) = delete;

  // Appends one line stamped with the computer's wall clock, moving a file past KAYIT_SINIRI
  // aside first. Any thread; never fails: a line that cannot be written is lost.
  void yaz(std::string_view mesaj) noexcept;

 private:
  const std::filesystem::path _dosya;  // kayit.txt
  const std::filesystem::path _eski;   // kayit.txt.1
  // Serialises the size check, the rotation and the append of a line; the line itself is composed
  // before it is taken.
  std::mutex _kilit;
};

}  // namespace telvaru
