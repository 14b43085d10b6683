/*
 * Pins the order NaturalLess gives level file names under std::sort: runs of digits compare by
 * value, so 2 comes before 007 and 007 before 10.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/LevelPack.h"

namespace {

TEST(LevelPackTest, LevelsAreListedInTheOrderTheirNumbersCount) {
  std::vector<std::string> names = {"10.gamesave", "b.gamesave", "2.gamesave", "a10.gamesave",
                                    "a9.gamesave", "1.gamesave", "007.gamesave", "a.gamesave"};
  std::sort(names.begin(), names.end(), NaturalLess);
  EXPECT_EQ(names, (std::vector<std::string>{"1.gamesave", "2.gamesave", "007.gamesave", "10.gamesave", "a.gamesave",
                                             "a9.gamesave", "a10.gamesave", "b.gamesave"}));
}

TEST(LevelPackTest, NamesThatDifferOnlyInLeadingZerosStillHaveOneOrder) {
  // Exactly one direction may be true. If both were false, a sort could leave the two names either
  // way round.
  EXPECT_NE(NaturalLess("01.gamesave", "1.gamesave"), NaturalLess("1.gamesave", "01.gamesave"));
  EXPECT_FALSE(NaturalLess("1.gamesave", "1.gamesave"));
}

}  // namespace
