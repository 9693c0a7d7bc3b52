// macOS: the times client speaks HTTPS through the system's libcurl, linked with the program.
#include "telvaru/vakit/ag_tasima.hpp"

#include "telvaru/vakit/sunucu_curl.hpp"

namespace telvaru::platform {

std::shared_ptr<Tasima> ag_tasimasi() {
  return std::make_shared<CurlTasima>(kok_sertifika_dosyasi());
}

}  // namespace telvaru::platform
