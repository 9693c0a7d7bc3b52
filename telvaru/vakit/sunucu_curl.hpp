// The real HTTPS transport of the times service client, over libcurl: redirects followed,
// certificates and host names verified against the platform's trust store plus the bundle of
// public root certificates shipped with the program, a time-out per wait, cancellation from any
// thread.
#pragma once

#include "telvaru/vakit/sunucu.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>

namespace telvaru {

class CurlTasima : public Tasima {
 public:
  // `kok_dosyasi`: the PEM bundle added to the platform's store (the shipped one is
  // kok_sertifika_dosyasi(), ag_tasima.hpp). An empty path, or a bundle that can't be read or
  // parsed, leaves the platform's store alone in use.
  explicit CurlTasima(std::filesystem::path kok_dosyasi);
  CurlTasima(const CurlTasima&) = delete;
  CurlTasima& operator=(const CurlTasima&) = delete;

  Yanit gonder(std::string_view yontem, const std::string& adres, const Basliklar& basliklar,
               const std::optional<std::string>& govde, double zaman_asimi) override;
  void iptal() override;

 private:
  const std::filesystem::path _kok_dosyasi;
  std::atomic<bool> _iptal{false};
  // The exchanges in progress (their curl multi handles), so that iptal can wake them. Written by
  // the calling threads of gonder, read by iptal; guarded by _kilit.
  std::mutex _kilit;
  std::set<void*> _etkin;
};

}  // namespace telvaru
