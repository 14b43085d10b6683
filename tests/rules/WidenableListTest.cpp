/*
 * Checks a list that starts with room for four items in place and can be given more with Widen. A
 * table of fillings covers widening while empty, partly filled and full, and the single tests
 * cover copying, assignment and the board of the play scene.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "../NamedCases.h"
#include "mechanics/BoardState.h"
#include "mechanics/PlayState.h"
#include "platform/World.h"

namespace {

using List = WidenableList<int32_t, 4>;

// Iterators are not int32_t values, so the braces copy the range instead of making a list of two
// items.
std::vector<int32_t> Items(const List& list) { return {list.begin(), list.end()}; }

// Fills a list given `room` (none: left as it is made) with `offered` items, widening it after
// `widenAfter` of them.
struct Filling {
  const char* name;
  size_t room;
  int32_t offered;
  // Counted before the push: 4 means the fifth item is the first to meet the new room.
  int32_t widenAfter;
  // The larger of 4 and `room` in each row; `offered` must reach it, since the list is expected to
  // end full.
  size_t kept;
};
using named_cases::PrintTo;

// Third row: 0 to 30 fill the four places, Widen(7) makes room for 40, 50 and 60, and 70 to 90 are
// refused.
const Filling kFillings[] = {
    {"AListLeftAsMadeKeepsItsInPlaceRoomOnly", 0, 6, 0, 4},
    {"AListWidenedWhileEmptyTakesAsManyAsItsNewRoom", 9, 12, 0, 9},
    {"AListWidenedWhenFullKeepsWhatItHeldAndTakesMore", 7, 10, 4, 7},
    {"AListWidenedPartlyFilledKeepsItsOrder", 6, 6, 2, 6},
    {"AListIsNeverNarrowed", 2, 6, 0, 4},
};

class WidenableListFilling : public ::testing::TestWithParam<Filling> {};

TEST_P(WidenableListFilling, KeepsTheItemsItHasRoomForInTheOrderTheyCame) {
  const Filling& f = GetParam();
  List list;
  // Holds what push_back said it took, so its answer is checked against the contents.
  std::vector<int32_t> taken;
  for (int32_t i = 0; i < f.offered; ++i) {
    if (i == f.widenAfter && f.room > 0) list.Widen(f.room);
    if (list.push_back(i * 10)) taken.push_back(i * 10);
  }
  EXPECT_EQ(list.size(), f.kept);
  EXPECT_TRUE(list.full());
  EXPECT_EQ(Items(list), taken);
  std::vector<int32_t> expected;
  for (size_t i = 0; i < f.kept; ++i) expected.push_back(static_cast<int32_t>(i) * 10);
  EXPECT_EQ(taken, expected);
}

INSTANTIATE_TEST_SUITE_P(Fillings, WidenableListFilling, ::testing::ValuesIn(kFillings), named_cases::ByName());

TEST(WidenableList, ACopyOfAWidenedListIsItsOwn) {
  List list;
  list.Widen(8);
  for (int32_t i = 0; i < 6; ++i) list.push_back(i);
  List copy = list;
  copy[0] = 99;
  // Moves the later items down: 99, 1, 2, 3, 4, 5 becomes 99, 2, 3, 4, 5.
  copy.erase_at(1);
  EXPECT_EQ(Items(list), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Items(copy), (std::vector<int32_t>{99, 2, 3, 4, 5}));
  EXPECT_EQ(copy.capacity(), 8u);
}

TEST(WidenableList, AListCopiedOverAWidenedOneTakesItsRoomToo) {
  List wide;
  wide.Widen(8);
  for (int32_t i = 0; i < 6; ++i) wide.push_back(i);
  List narrow;
  narrow.push_back(7);
  // Assignment may shrink the room, here from 8 to 4, which Widen does not do.
  wide = narrow;
  EXPECT_EQ(Items(wide), (std::vector<int32_t>{7}));
  EXPECT_EQ(wide.capacity(), 4u);
}

TEST(WidenableList, ThePlaySceneBoardHoldsACubeInEveryCellOfTheLargestStage) {
  engine::World world;
  PlayState* play = world.CreateObject("PlayState")->AddComponent<PlayState>();
  for (size_t i = 0; i < BoardState::kMaxCells; ++i) ASSERT_TRUE(play->board.cubes.push_back(CubeState{})) << i;
  EXPECT_TRUE(play->board.cubes.full());
  // Keeps the test telling: the pushes above must go beyond kMaxCubes.
  EXPECT_GT(BoardState::kMaxCells, BoardState::kMaxCubes);
}

}  // namespace
