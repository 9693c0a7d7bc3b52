// Windows: no ICU default locale of ours to set.
#include "destek/icu_yereli.hpp"

namespace telvaru::test {

std::string icu_yereli_koy(const std::string&) { return {}; }

}  // namespace telvaru::test
