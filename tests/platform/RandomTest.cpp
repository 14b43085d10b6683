/*
 * Checks that the shared random generator can be replayed, from a seed or from a saved state, and
 * that its results keep to their bounds. Each test seeds it first, so none depends on what ran
 * before.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/Random.h"

using namespace engine;

namespace {
std::vector<float> Draws(uint32_t seed) {
  Random::Seed(seed);
  std::vector<float> draws;
  // Adds a whole number and a fraction, so that both kinds of draw affect the comparison.
  for (int i = 0; i < 20; ++i) draws.push_back(Random::Range(0, 1000) + Random::Value());
  return draws;
}
}  // namespace

TEST(Random, SameSeedSameRun) {
  EXPECT_EQ(Draws(1), Draws(1));
  EXPECT_EQ(Draws(77), Draws(77));
  EXPECT_NE(Draws(1), Draws(2));
}

TEST(Random, RangesStayInsideTheirBounds) {
  Random::Seed(5);
  std::set<int> seen;
  for (int i = 0; i < 3000; ++i) {
    int n = Random::Range(0, 3);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);
    seen.insert(n);
    // The span here is 4294967295, more than an int holds, so the width can't be computed in int.
    int wide = Random::Range(-2147483647 - 1, 2147483647);
    ASSERT_LT(wide, 2147483647);
    float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    float f = Random::Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    // The float range may reach its upper bound, unlike the int one.
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
  // An empty or reversed range gives the lower bound.
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(4, 1), 4);
}

// The state handed out is shared between takers, so later draws must leave it as it was taken.
TEST(Random, TakenStateReplaysTheDrawsAfterIt) {
  Random::Seed(9);
  Random::Range(0, 10);
  const auto taken = Random::State();
  const auto again = Random::State();
  std::vector<int> after;
  for (int i = 0; i < 10; ++i) after.push_back(Random::Range(0, 1000));
  EXPECT_NE(*Random::State(), *taken);
  for (int round = 0; round < 2; ++round) {
    Random::Restore(round == 0 ? taken : again);
    std::vector<int> replayed;
    for (int i = 0; i < 10; ++i) replayed.push_back(Random::Range(0, 1000));
    EXPECT_EQ(replayed, after);
  }
}
