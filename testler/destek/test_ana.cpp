// Test support: the main of the folder test executables (birim_testler, es_zamanli_testler,
// windows_testler). Every test file is still a CTest test of its own: it runs its folder's
// executable with --telvaru_dosya=NAME_test.cpp, and only the tests written in that file run (the
// file GoogleTest records for each test, so TEST_P and TYPED_TEST instances go with their file).
// The option may be given more than once; without it the executable runs like any GoogleTest
// program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view DOSYA_SECENEGI = "--telvaru_dosya=";

std::string_view dosya_adi(std::string_view yol) {
  const auto son = yol.find_last_of("/\\");
  return son == std::string_view::npos ? yol : yol.substr(son + 1);
}

// The tests of `dosya` as a GoogleTest filter ("Takim.Ad:Takim.Ad2"); empty when it has none.
std::string dosyanin_suzgeci(std::string_view dosya) {
  std::string suzgec;
  const auto& birim = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < birim.total_test_suite_count(); ++i) {
    const auto& takim = *birim.GetTestSuite(i);
    for (int j = 0; j < takim.total_test_count(); ++j) {
      const auto& test = *takim.GetTestInfo(j);
      if (test.file() == nullptr || dosya_adi(test.file()) != dosya) continue;
      if (!suzgec.empty()) suzgec += ':';
      suzgec += std::string(takim.name()) + '.' + test.name();
    }
  }
  return suzgec;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  std::string suzgec;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arguman = argv[i];
    if (arguman.substr(0, DOSYA_SECENEGI.size()) != DOSYA_SECENEGI) {
      std::cerr << "Bilinmeyen seçenek: " << arguman << '\n';
      return 2;
    }
    const auto dosya = arguman.substr(DOSYA_SECENEGI.size());
    const auto dosyanin = dosyanin_suzgeci(dosya);
    if (dosyanin.empty()) {
      std::cerr << "Bu programda " << dosya << " dosyasının testi yok\n";
      return 2;
    }
    suzgec += (suzgec.empty() ? "" : ":") + dosyanin;
  }
  if (!suzgec.empty()) {
    if (GTEST_FLAG_GET(filter) != "*") {
      std::cerr << "--telvaru_dosya ile --gtest_filter birlikte verilemez\n";
      return 2;
    }
    GTEST_FLAG_SET(filter, suzgec);
  }
  return RUN_ALL_TESTS();
}
