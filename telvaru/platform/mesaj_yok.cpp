// The early message box of systems that have none built in: the caller writes the text out.
#include "telvaru/platform/mesaj.hpp"

namespace telvaru::platform {

bool mesaj_kutusu(std::string_view) { return false; }

}  // namespace telvaru::platform
