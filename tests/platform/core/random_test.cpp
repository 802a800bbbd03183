// The game's random numbers: one seed replays the same sequence; ranges hold their bounds.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/random.h"

namespace {

using platform::Random;

// Reseeds the one shared generator first, so two calls with the same seed give equal lists
// whatever was drawn before. Fifty values make a chance match between two different seeds very
// unlikely.
std::vector<float> draws(std::uint32_t seed) {
  Random::seed(seed);
  std::vector<float> values;
  for (int i = 0; i < 50; ++i) values.push_back(Random::value());
  return values;
}

TEST(Random, OneSeedReplaysTheSameSequenceAndAnotherDoesNot) {
  EXPECT_EQ(draws(42), draws(42));
  EXPECT_NE(draws(42), draws(43));
  Random::seed(7);
  EXPECT_EQ(Random::currentSeed(), 7u);
}

TEST(Random, RangesStayWithinTheirBounds) {
  Random::seed(1);
  bool sawLow = false;
  bool sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    const float v = Random::value();
    EXPECT_GE(v, 0.f);
    EXPECT_LT(v, 1.f);
    const float f = Random::range(-2.5f, 4.f);
    EXPECT_GE(f, -2.5f);
    EXPECT_LT(f, 4.f);
    const int n = Random::range(3, 5);
    EXPECT_GE(n, 3);
    EXPECT_LE(n, 5);
    // Each flag stays set once its end has come up. With three possible results and 2000 draws, a
    // flag still false means the range leaves that end out.
    sawLow = sawLow || n == 3;
    sawHigh = sawHigh || n == 5;
  }
  EXPECT_TRUE(sawLow && sawHigh) << "both ends of a whole-number range come up";
  EXPECT_EQ(Random::range(9, 9), 9);
  EXPECT_EQ(Random::range(9, 2), 9) << "an empty range gives its start";
}

}  // namespace
