// The in-process web view's own readings: the window's colour. (What it may show and the bridge's
// messages are every shell's rules: sayfa_adresi_test.cpp, kopru_iletisi_test.cpp.)
#include "telvaru/masaustu/ekran/gorunum_takimi.hpp"

#include <gtest/gtest.h>

namespace telvaru {
namespace {

TEST(GorunumRengi, YalnizcaAltiHaneliOnaltilikOkunur) {
  const auto r = renk_coz("#0E1F1B");
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->kirmizi, 14 / 255.0);
  EXPECT_DOUBLE_EQ(r->yesil, 31 / 255.0);
  EXPECT_DOUBLE_EQ(r->mavi, 27 / 255.0);
  EXPECT_TRUE(renk_coz("#ffFFff"));
  for (const char* bozuk : {"0E1F1B", "#0E1F1", "#0E1F1B0", "#0G1F1B", "#0E1F1 ", ""}) {
    EXPECT_FALSE(renk_coz(bozuk)) << bozuk;
  }
}

}  // namespace
}  // namespace telvaru
