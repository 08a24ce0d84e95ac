#include "engine/math/random.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using engine::Random;

std::vector<int> Draws() {
  std::vector<int> draws;
  for (int i = 0; i < 16; ++i) draws.push_back(Random::Range(0, 1000));
  return draws;
}

TEST(Random, TheSameSeedGivesTheSameDrawsAndDerivedStreamsDependOnSeedAndName) {
  Random::Seed(42);
  std::vector<int> first = Draws();
  std::uint64_t networks = Random::Derive("ad networks");
  Random::Seed(42);
  EXPECT_EQ(Draws(), first);
  // A stream's seed does not move with how much the run itself has drawn.
  EXPECT_EQ(Random::Derive("ad networks"), networks);
  EXPECT_NE(Random::Derive("configuration reader"), networks);
  Random::Seed(43);
  EXPECT_NE(Draws(), first);
  EXPECT_NE(Random::Derive("ad networks"), networks);

  EXPECT_EQ(Random::Range(5, 5), 5);  // an empty range gives its minimum
  EXPECT_THROW((void)Random::Below(0), std::invalid_argument);
  Random::ResetClassState();
  EXPECT_EQ(Random::seed(), Random::kHeadlessSeed);
}

}  // namespace
