#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NamedCases.h"
#include "progress/TempFolders.h"
#include "scenes/Replay.h"

namespace {

using named_cases::PrintTo;

using nlohmann::json;

// Also called in the case list below, outside any test, so it must not depend on anything the
// fixture sets up.
std::string Level(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests" / folder / (name + ".json")).string();
}

// A failed replay is recorded with its error text, but the function goes on, because a fatal check
// is not possible where a value is returned.
json Play(const std::string& level, const std::string& inputs) {
  ReplayOptions options;
  options.levelFile = level;
  options.inputs = inputs;
  std::ostringstream out, err;
  EXPECT_EQ(RunReplay(options, out, err), kReplayDone) << err.str();
  return json::parse(out.str());
}

// The position has to match in full, in the order x, y, z, and the same cube must have the type.
bool Holds(const json& report, const std::vector<int>& pos, const std::string& type) {
  for (const json& cube : report["cubes"])
    if (cube["pos"] == json(pos) && cube["type"] == type) return true;
  return false;
}

// The last field is the cell where a gold cube must stand once the inputs have been played.
struct UndoCase {
  const char* name;
  std::string level;
  std::string inputs;
  std::string result;
  int stepCount;
  std::vector<int> goldAt;
};

class UndoTest : public TempFolders, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoTest, TakesBackCountedPushes) {
  const UndoCase& c = GetParam();
  const json report = Play(c.level, c.inputs);
  EXPECT_EQ(report["result"], c.result);
  EXPECT_EQ(report["stepCount"], c.stepCount);
  EXPECT_TRUE(Holds(report, c.goldAt, "Gold")) << report.dump();
}

// ThenPlaysOn, traced: +y takes the gold to 0 3 0, -y back to 0 0 0, undo returns it to 0 3 0 with
// one step counted, and +x ends at 3 3 0 with two. In the won and lost cases the undo comes too
// late, so position, count and result stay.
INSTANTIATE_TEST_SUITE_P(
    Plays, UndoTest,
    ::testing::Values(UndoCase{"AtTheStartDoesNothing", Level("solver/levels", "detour"), "undo select undo", "playing", 0, {0, 0, 0}},
                      UndoCase{"OnePush", Level("solver/levels", "detour"), "select +z undo", "playing", 0, {0, 0, 0}},
                      UndoCase{"ThreeInARow", Level("solver/levels", "detour"), "select +y -y +y undo undo undo", "playing", 0, {0, 0, 0}},
                      UndoCase{"ThenPlaysOn", Level("solver/levels", "detour"), "select +y -y undo +x", "playing", 2, {3, 3, 0}},
                      UndoCase{"ByTheZKey", Level("solver/levels", "detour"), "select +z key:Z", "playing", 0, {0, 0, 0}},
                      UndoCase{"NotOnceWon", Level("solver/levels", "detour"), "select +z +x undo", "won", 2, {3, 0, 3}},
                      UndoCase{"NotOnceLost", Level("replay/levels", "countdown"), "+x select +y wait:3 undo", "lost", 1, {1, 3, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fire lit a cube that burnt an obstacle and turned block wood into wood: undone, all stand as
// before, while the level clock has run on.
TEST_F(TempFolders, UndoBringsBackWhatThePushBurnt) {
  const json burnt = Play(Level("replay/levels", "fire"), "select +x wait:5");
  // Proves that the fire really burnt the obstacle; otherwise finding it after the undo would show
  // nothing.
  ASSERT_FALSE(Holds(burnt, {3, 1, 0}, "Obastacle")) << burnt.dump();
  // The same script as above plus the undo, so the burning has had the same five seconds to
  // finish.
  const json undone = Play(Level("replay/levels", "fire"), "select +x wait:5 undo");
  EXPECT_EQ(undone["stepCount"], 0);
  EXPECT_TRUE(Holds(undone, {0, 0, 0}, "Gold")) << undone.dump();
  EXPECT_TRUE(Holds(undone, {1, 0, 0}, "FireNew")) << undone.dump();
  EXPECT_TRUE(Holds(undone, {3, 1, 0}, "Obastacle")) << undone.dump();
  EXPECT_TRUE(Holds(undone, {3, 0, 1}, "Blockwood")) << undone.dump();
  // Undo does not turn the clock back: time spent on a push that is taken back still counts.
  EXPECT_GE(undone["timer"].get<double>(), burnt["timer"].get<double>());
  // The whole grid is compared with a run that never pushed, which also catches cells the checks
  // above do not name.
  EXPECT_EQ(undone["grid"], Play(Level("replay/levels", "fire"), "select")["grid"]);
}

// The next push started while the fire of the one before was still on its way, or while the
// obstacle it set alight was still dissolving: undoing that push leaves what the fire did, as if the
// push had waited for it, and nothing stays half burnt.
TEST_F(TempFolders, UndoKeepsTheEffectsOfThePushBefore) {
  const json settled = Play(Level("replay/levels", "fire"), "select +x wait:5");
  for (const char* inputs : {"select +x +y undo", "select +x wait:1 +y undo", "select +x +y wait:1 undo"}) {
    SCOPED_TRACE(inputs);
    const json undone = Play(Level("replay/levels", "fire"), inputs);
    EXPECT_EQ(undone["stepCount"], 1);
    EXPECT_TRUE(Holds(undone, {3, 0, 0}, "Gold")) << undone.dump();
    EXPECT_TRUE(Holds(undone, {3, 0, 1}, "WoodNew")) << undone.dump();
    EXPECT_FALSE(Holds(undone, {3, 1, 0}, "Obastacle")) << undone.dump();
    EXPECT_EQ(undone["grid"], settled["grid"]);
  }
}

// Each push kept holds a copy of the board, so only the last thousand are kept: of 1,001 pushes
// (into the wall, each counted), undoing them all takes back all but the first.
TEST_F(TempFolders, UndoKeepsOnlyTheLastThousandPushes) {
  std::string inputs = "select";
  for (int i = 0; i < 1001; ++i) inputs += " -x";
  for (int i = 0; i < 1001; ++i) inputs += " undo";
  const json report = Play(Level("solver/levels", "stuck"), inputs);
  EXPECT_EQ(report["result"], "playing");
  EXPECT_EQ(report["stepCount"], 1);
}

// A limited gold cube gets its move back, and its count shows it.
TEST_F(TempFolders, UndoGivesALimitedCubeItsMoveBack) {
  const json used = Play(Level("solver/levels", "limited"), "select +y");
  const json undone = Play(Level("solver/levels", "limited"), "select +y undo");
  // Looks a cube up by its cell. A cube in the wrong place gives "none", so the comparisons below
  // check the position along with the count.
  auto label = [](const json& report, const std::vector<int>& pos) {
    for (const json& cube : report["cubes"])
      if (cube["pos"] == json(pos)) return cube["label"].get<std::string>();
    return std::string("none");
  };
  // The push up moves the cube from height 0 to 3 and lowers its count from 2 to 1; the undo has
  // to reverse both.
  EXPECT_EQ(label(used, {0, 3, 0}), "1");
  EXPECT_EQ(label(undone, {0, 0, 0}), "2");
  EXPECT_EQ(undone["stepCount"], 0);
}

}  // namespace
