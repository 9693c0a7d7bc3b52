// The entry of the module telvaru-ag.so (Linux): makes the libcurl transport for the program,
// which loads the module on its first exchange with a times service (ag_tasima_linux.cpp).
#include "telvaru/vakit/sunucu_curl.hpp"

#include <new>

extern "C" __attribute__((visibility("default"))) telvaru::Tasima* telvaru_curl_tasimasi(
    const char* kok_dosyasi) noexcept {
  return new (std::nothrow) telvaru::CurlTasima(kok_dosyasi ? kok_dosyasi : "");
}
