#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "mechanics/MoveVectors.h"

// Log lines carry positions in this text, and replays compare the lines: every coordinate must read
// as the general float formatting writes it, whole cells included.
TEST(VectorTextTest, WritesEachCoordinateAsTheGeneralFormatting) {
  const float cases[] = {0.0f,     -0.0f,   1.0f,   -1.0f,       9.0f,     10.0f,   -2.5f,     0.1f,
                         1e-5f,    999999.0f, 1e6f, -1e6f,      16777216.0f, 1e20f, 123456.5f, 0.075f,
                         std::numeric_limits<float>::infinity(), std::nanf(""),
                         -std::numeric_limits<float>::max(), -std::numeric_limits<float>::denorm_min(),
                         -1.17549435e-38f};
  for (float v : cases) {
    SCOPED_TRACE(v);
    EXPECT_EQ(move_vectors::VectorText({v, 1.0f, v}), fmt::format("({}, {}, {})", v, 1.0f, v));
  }
  EXPECT_EQ(move_vectors::VectorText({1.0f, 0.0f, -2.5f}), "(1, 0, -2.5)");
}

TEST(VectorTextTest, FollowsTheLinesOpeningWords) {
  EXPECT_EQ(move_vectors::VectorText({2.0f, -7.0f, 0.5f}, "standard move "), "standard move (2, -7, 0.5)");
}

