// Where the focus goes from a widget for each direction, on small layouts of screen rectangles
// (pixels, y up).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "NamedCases.h"
#include "platform/FocusNavigation.h"

using engine::FocusDirection;
using engine::ScreenRect;

namespace {

using named_cases::PrintTo;

// A widget of the given size centred at (x, y).
ScreenRect At(float x, float y, float w = 100, float h = 40) { return {{x - w / 2, y - h / 2}, {x + w / 2, y + h / 2}}; }

struct FocusCase {
  const char* name;
  std::vector<ScreenRect> widgets;
  size_t from;
  FocusDirection direction;
  std::optional<size_t> expected;
};

class NextFocusCases : public ::testing::TestWithParam<FocusCase> {};

TEST_P(NextFocusCases, PicksTheNearestWidgetThatLiesThatWay) {
  const FocusCase& c = GetParam();
  EXPECT_EQ(engine::NextFocus(c.widgets, c.from, c.direction), c.expected);
}

// A column of three menu entries; a row of two buttons under a window's text; a grid of tiles.
const std::vector<ScreenRect> kColumn = {At(500, 500), At(500, 400), At(500, 300)};
const std::vector<ScreenRect> kRow = {At(300, 200), At(700, 200)};
const std::vector<ScreenRect> kGrid = {At(100, 300), At(250, 300), At(400, 300),   // top row
                                       At(100, 150), At(250, 150), At(400, 150)};  // bottom row

INSTANTIATE_TEST_SUITE_P(
    Layouts, NextFocusCases,
    ::testing::Values(
        FocusCase{"UpInAColumnGoesToTheEntryAbove", kColumn, 1, FocusDirection::Up, 0},
        FocusCase{"DownInAColumnGoesToTheEntryBelow", kColumn, 1, FocusDirection::Down, 2},
        FocusCase{"UpFromTheTopEntryFindsNothing", kColumn, 0, FocusDirection::Up, std::nullopt},
        FocusCase{"DownFromTheTopEntrySkipsNoneOnTheWay", kColumn, 0, FocusDirection::Down, 1},
        FocusCase{"SidewaysInAColumnFindsNothing", kColumn, 1, FocusDirection::Left, std::nullopt},
        FocusCase{"RightInARowGoesToTheOtherButton", kRow, 0, FocusDirection::Right, 1},
        FocusCase{"LeftFromTheFirstOfARowFindsNothing", kRow, 0, FocusDirection::Left, std::nullopt},
        FocusCase{"UpInAGridStaysInTheColumn", kGrid, 4, FocusDirection::Up, 1},
        FocusCase{"RightInAGridStaysInTheRow", kGrid, 3, FocusDirection::Right, 4},
        FocusCase{"DownFromTheTopRightTileGoesStraightDown", kGrid, 2, FocusDirection::Down, 5},
        FocusCase{"AFocusThatIsNoWidgetMovesNowhere", kRow, 7, FocusDirection::Right, std::nullopt},
        // A wide button under two narrow ones: up goes to the one whose span it shares most nearly.
        FocusCase{"UpFromAWideButtonPrefersTheNearerCentre",
                  {At(200, 300), At(600, 300), At(250, 100, 500, 60)}, 2, FocusDirection::Up, 0},
        // An entry far off to the side loses to one straight above, even a little farther away.
        FocusCase{"InLineBeatsNearerOffToTheSide", {At(500, 100), At(500, 260), At(900, 200)}, 0, FocusDirection::Up, 1},
        // With nothing in line, the nearest one that way still takes the focus (a page arrow
        // beside a grid, a close button in a corner).
        FocusCase{"NothingInLineStillFindsTheNearestThatWay", {At(500, 100), At(100, 400), At(900, 700)}, 0,
                  FocusDirection::Up, 1},
        // Level with the focus is neither above nor below it.
        FocusCase{"AWidgetLevelWithTheFocusIsNotAbove", {At(100, 200), At(400, 200)}, 0, FocusDirection::Up,
                  std::nullopt}),
    named_cases::ByName());

}  // namespace
