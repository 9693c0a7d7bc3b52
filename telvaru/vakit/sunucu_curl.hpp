// The real HTTPS transport of the times service client, over libcurl: redirects followed,
// certificates and host names verified against the platform's trust store plus the bundle of
// public root certificates shipped with the program, a time-out per wait, cancellation from any
// thread.
#pragma once

#include "telvaru/vakit/sunucu.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

namespace telvaru {

// The shipped bundle: kaynaklar/kok_sertifikalar.pem beside the executable (or in the macOS
// bundle's Resources), else in the source tree; empty when none is found.
std::filesystem::path kok_sertifika_dosyasi();

class CurlTasima : public Tasima {
 public:
  // `kok_dosyasi`: the PEM bundle added to the platform's store; by default the shipped one. A
  // bundle that can't be read or parsed leaves the platform's store alone in use.
  explicit CurlTasima(std::optional<std::filesystem::path> kok_dosyasi = std::nullopt);
  CurlTasima(const CurlTasima&) = delete;
  CurlTasima& operator=(const CurlTasima&) = delete;

  Yanit gonder(std::string_view yontem, const std::string& adres, const Basliklar& basliklar,
               const std::optional<std::string>& govde, double zaman_asimi) override;
  void iptal() override;

 private:
  const std::optional<std::filesystem::path> _kok_dosyasi;
  std::atomic<bool> _iptal{false};
  // The exchanges in progress (their curl multi handles), so that iptal can wake them. Written by
  // the calling threads of gonder, read by iptal; guarded by _kilit.
  std::mutex _kilit;
  std::set<void*> _etkin;
};

}  // namespace telvaru
