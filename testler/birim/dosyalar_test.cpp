#include "telvaru/dosyalar.hpp"
#include "destek/gecici_klasor.hpp"
#include <gtest/gtest.h>
TEST(Dosyalar, YerTutucu) { telvaru::test::GeciciKlasor k; EXPECT_EQ(telvaru::veri_klasoru(), k.yol()); }
