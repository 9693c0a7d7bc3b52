// Test support: ICU's default locale of the test process, where the program links ICU (Linux,
// macOS). On Windows the case mapping uses the system's icu.dll, whose default is the system's and
// is not ours to set; there both calls do nothing.
#pragma once

#include <string>

namespace telvaru::test {

// Sets ICU's default locale and gives the previous one's name.
std::string icu_yereli_koy(const std::string& ad);

}  // namespace telvaru::test
