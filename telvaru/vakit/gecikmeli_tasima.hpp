// A transport made on its first exchange. On Linux the HTTPS transport's code (libcurl and the TLS
// libraries behind it) is loaded only when a times service is first asked (ag_tasima_linux.cpp),
// so that a program on the built-in source never maps it.
#pragma once

#include "telvaru/vakit/sunucu.hpp"

#include <functional>
#include <memory>
#include <mutex>

namespace telvaru {

class GecikmeliTasima : public Tasima {
 public:
  // `yap` makes the real transport, or throws AgHatasi (or gives nothing) when it can't; an
  // exchange that found it failing fails with an AgHatasi, and the next exchange tries again.
  explicit GecikmeliTasima(std::function<std::shared_ptr<Tasima>()> yap);

  Yanit gonder(std::string_view yontem, const std::string& adres, const Basliklar& basliklar,
               const std::optional<std::string>& govde, double zaman_asimi) override;
  // Cancels the real transport's exchanges when it is made; before that, only marks every later
  // exchange as failing, without making it.
  void iptal() override;

 private:
  std::shared_ptr<Tasima> _gercegi();

  const std::function<std::shared_ptr<Tasima>()> _yap;
  // Written by the threads of gonder and iptal; guarded by _kilit, never held across a call into
  // the real transport or `_yap`.
  std::mutex _kilit;
  std::shared_ptr<Tasima> _gercek;
  bool _iptal = false;
};

}  // namespace telvaru
