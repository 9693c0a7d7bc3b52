// Linux and macOS: the times client speaks HTTPS through libcurl.
#include "telvaru/vakit/ag_tasima.hpp"

#include "telvaru/vakit/sunucu_curl.hpp"

namespace telvaru::platform {

std::shared_ptr<Tasima> ag_tasimasi() { return std::make_shared<CurlTasima>(); }

}  // namespace telvaru::platform
