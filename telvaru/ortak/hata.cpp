// The text of a caught exception.
#include "telvaru/ortak/hata.hpp"

namespace telvaru {

std::string hata_metni(std::exception_ptr hata) noexcept {
  try {
    try {
      if (hata) std::rethrow_exception(hata);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
    }
    return "bilinmeyen hata";
  } catch (...) {
    // Building the text ran out of memory: nothing is left to say.
    return {};
  }
}

}  // namespace telvaru
