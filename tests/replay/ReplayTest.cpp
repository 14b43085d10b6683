/*
 * Feeds scripted inputs to RunReplay and judges the game by what comes back: a status code, a JSON
 * report on one stream and error text on another. Most tests go through Play, which runs a small
 * fixture level and packs the three results into an Outcome, whose report is then searched for
 * cubes by cell and kind. The token tests call the script parser alone, and the last test starts
 * the built command through a shell instead. Boards saved by one run are read back as levels by
 * the next. Files the tests write go under the rootDir() of the test's own fixture.
 */
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "NamedCases.h"
#include "progress/TempFolders.h"
#include "scenes/LevelSearch.h"
#include "scenes/Replay.h"

namespace {

using named_cases::PrintTo;
using nlohmann::json;

std::string Fixture(const std::string& name) {
  // CUBESHIFT_ASSET_DIR must have no trailing slash: parent_path() would then strip only the
  // slash, and the path would lead into the asset folder instead of beside it.
  return (std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests/replay/levels" / (name + ".json")).string();
}

// A hostile level of the fuzz targets' regression corpus.
std::string Hostile(const std::string& name) {
  return (std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests/fuzz/corpus/Level" / (name + ".json")).string();
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
  // Parses anew on each call and throws when `out` holds no JSON, as after a refused run. Keep the
  // result in a local before taking references into it.
  json report() const { return json::parse(out); }
};

class ReplayTest : public TempFolders {
 protected:
  // `level` is the bare name of a fixture, not a path. `options` is a copy, so a test can pass the
  // same one twice; its level file and inputs are overwritten here, while the save path, seed,
  // trace and level number stay as the caller set them.
  static Outcome Play(const std::string& level, const std::string& inputs, ReplayOptions options = {}) {
    options.levelFile = Fixture(level);
    options.inputs = inputs;
    std::ostringstream out, err;
    const int status = RunReplay(options, out, err);
    return {status, out.str(), err.str()};
  }

  // Matches on kind as well as cell, because a cube resting on a finishing point shares that cell
  // and both are listed. Gives a JSON null when nothing matches, so callers test is_null().
  static json CubeAt(const json& report, const std::vector<int>& pos, const std::string& type) {
    // The report must hold "cubes": on a const json, operator[] cannot add a missing key and its
    // result is undefined.
    for (const json& cube : report["cubes"])
      if (cube["pos"] == json(pos) && cube["type"] == type) return cube;
    return nullptr;
  }
};

TEST(ReplayTokens, ReadsEveryKindWithCommentsAndSeparators) {
  std::string error;
  // Spaces, commas, tabs, blank lines and both kinds of line end separate tokens here, and a
  // comment runs to the end of its line. What remains is +x, -y, select, wait:0.5, key:Space and
  // -z, hence six.
  auto tokens = ParseReplayTokens("+x,-y  select # pick it up\n\n wait:0.5\tkey:Space\r\n-z # the end", error);
  ASSERT_TRUE(tokens) << error;
  ASSERT_EQ(tokens->size(), 6u);
  EXPECT_EQ((*tokens)[0].kind, ReplayToken::Kind::Move);
  EXPECT_EQ((*tokens)[0].direction, glm::ivec3(1, 0, 0));
  EXPECT_EQ((*tokens)[1].direction, glm::ivec3(0, -1, 0));
  EXPECT_EQ((*tokens)[2].kind, ReplayToken::Kind::Select);
  EXPECT_EQ((*tokens)[3].kind, ReplayToken::Kind::Wait);
  EXPECT_FLOAT_EQ((*tokens)[3].seconds, 0.5f);
  EXPECT_EQ((*tokens)[4].key, engine::KeyCode::Space);
  EXPECT_EQ((*tokens)[5].direction, glm::ivec3(0, 0, -1));
  // A script with no tokens is still a valid one: the optional holds a value, unlike after a bad
  // token.
  ASSERT_TRUE(ParseReplayTokens("  # nothing but a comment\n", error));
}

TEST(ReplayTokens, ReadsClicksOnWidgetsAndTypedText) {
  std::string error;
  // Only the first colon ends the token's kind, so the widget name keeps its own: "level:12". A
  // comma ends typed text just as it ends the other tokens, and letters beyond ASCII come through
  // unchanged.
  auto tokens = ParseReplayTokens("click:level:12 text:héllo,click:PauseButton", error);
  ASSERT_TRUE(tokens) << error;
  ASSERT_EQ(tokens->size(), 3u);
  EXPECT_EQ((*tokens)[0].kind, ReplayToken::Kind::Click);
  EXPECT_EQ((*tokens)[0].text, "level:12");
  EXPECT_EQ((*tokens)[1].kind, ReplayToken::Kind::Text);
  EXPECT_EQ((*tokens)[1].text, "héllo");
  EXPECT_EQ((*tokens)[2].text, "PauseButton");
}

TEST(ReplayTokens, ReadsControllerButtonsByName) {
  std::string error;
  auto tokens = ParseReplayTokens("pad:A pad:Start,pad:DpadUp pad:LeftStickRight pad:RightTrigger", error);
  ASSERT_TRUE(tokens) << error;
  ASSERT_EQ(tokens->size(), 5u);
  EXPECT_EQ((*tokens)[0].kind, ReplayToken::Kind::Pad);
  const engine::PadButton expected[] = {engine::PadButton::A, engine::PadButton::Start, engine::PadButton::DpadUp,
                                        engine::PadButton::LeftStickRight, engine::PadButton::RightTrigger};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ((*tokens)[i].button, expected[i]) << i;
}

TEST(ReplayTokens, RefusesWhatItDoesNotKnow) {
  // Names are matched by exact case ("Select", "pad:a"), a prefix needs something after its colon,
  // and a wait must be a whole, finite, non-negative number within a limit. One bad token refuses
  // the entire script, as in "+x select jump". The byte \xff cannot occur in UTF-8, so that text
  // is refused too.
  for (const char* bad : {"x", "+w", "Select", "wait:", "wait:-1", "wait:abc", "wait:1s", "wait:nan", "wait:99999",
                          "key:", "key:Spacebar", "key:None", "+x select jump", "click:", "text:", "text:\xff", "pad:",
                          "pad:a", "pad:Space", "pad:DpadNorth"}) {
    std::string error;
    EXPECT_FALSE(ParseReplayTokens(bad, error)) << bad;
    EXPECT_NE(error.find("bad token"), std::string::npos) << bad << ": " << error;
  }
}

TEST_F(ReplayTest, WinsThroughAFinishingPoint) {
  // The first +x walks the cursor onto the cube, select picks it up and the second +x pushes it.
  // Walking is no step, so the count below is 1.
  const Outcome run = Play("finish", "+x select +x");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  EXPECT_EQ(report["result"], "won");
  EXPECT_EQ(report["stepCount"], 1);
  // A won level has no batch left to play and reports -1; the fire test, still in play, reports 0.
  EXPECT_EQ(report["batch"], -1);
  EXPECT_EQ(report["cursor"], json({3, 0, 0}));
  const json point = CubeAt(report, {3, 0, 0}, "FinishingPoint");
  ASSERT_FALSE(point.is_null()) << run.out;
  EXPECT_EQ(point["isEvent"], true);
  EXPECT_EQ(point["group"], "Goal");
  EXPECT_FALSE(CubeAt(report, {3, 0, 0}, "Gold").is_null()) << run.out;
  // The grid has one entry for the shared cell and it names the finishing point, not the gold cube
  // on it. Comparing the whole grid also proves that the cell the cube left was cleared.
  EXPECT_EQ(report["grid"], json::parse(R"([{"pos": [3, 0, 0], "type": "FinishingPoint"}])"));
  // The log is part of the report only when the trace option is set.
  EXPECT_FALSE(report.contains("log"));
}

TEST_F(ReplayTest, LosesWhenTheCountdownRunsOut) {
  const Outcome run = Play("countdown", "wait:3");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  EXPECT_EQ(report["result"], "lost");
  EXPECT_EQ(report["stepCount"], 0);
  EXPECT_FALSE(CubeAt(report, {1, 0, 0}, "Gold").is_null()) << run.out;
}

TEST_F(ReplayTest, FireBurnsWhatTheBurningCubeStopsBeside) {
  const Outcome run = Play("fire", "select +x");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  EXPECT_EQ(report["result"], "playing");
  EXPECT_EQ(report["batch"], 0);
  const json gold = CubeAt(report, {3, 0, 0}, "Gold");
  ASSERT_FALSE(gold.is_null()) << run.out;  // back to its own kind once it has burnt its neighbours
  // The burnt cube was a direct neighbour of (3, 0, 0). So is the cell (3, 0, 1), which must
  // nevertheless hold its WoodNew, while the Soil at (2, 2, 2) touches the burning cube on no
  // side.
  EXPECT_TRUE(CubeAt(report, {3, 1, 0}, "Obastacle").is_null()) << run.out;
  EXPECT_FALSE(CubeAt(report, {3, 0, 1}, "WoodNew").is_null()) << run.out;
  EXPECT_FALSE(CubeAt(report, {2, 2, 2}, "Soil").is_null()) << run.out;
}

TEST_F(ReplayTest, WaterRunsOnThroughTouchingWaterAndWashesGrime) {
  const Outcome run = Play("water", "select +x");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  EXPECT_FALSE(CubeAt(report, {1, 0, 0}, "Gold").is_null()) << run.out;
  // Looks at the whole board, since the water must be gone from every cell it ran through and not
  // only from the one the push hit.
  for (const json& cube : report["cubes"]) EXPECT_NE(cube["type"], "WaterNew") << run.out;
  EXPECT_FALSE(CubeAt(report, {3, 1, 1}, "Gold").is_null()) << run.out;  // grime over gold
  EXPECT_FALSE(CubeAt(report, {2, 0, 1}, "Soil").is_null()) << run.out;  // grime over nothing
}

TEST_F(ReplayTest, PortalSendsTheCubeOutOfItsTwin) {
  const Outcome run = Play("portal", "select +x");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  EXPECT_EQ(report["result"], "won");
  EXPECT_FALSE(CubeAt(report, {0, 3, 3}, "Gold").is_null()) << run.out;
}

// The cube in the twin's exit has stood there since the start: the portal is shut, and the pushed
// cube stops in front of the entry.
TEST_F(ReplayTest, CubeStandingInTheExitFromTheStartShutsThePortal) {
  const Outcome run = Play("portal_blocked", "select +x");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  EXPECT_EQ(report["result"], "playing");
  EXPECT_FALSE(CubeAt(report, {1, 0, 0}, "Gold").is_null()) << run.out;
  // A shut portal leaves the blocking cube where it was; it is not shoved out of the exit.
  EXPECT_FALSE(CubeAt(report, {0, 1, 3}, "Soil").is_null()) << run.out;
}

// A cube rests on the finishing point in the twin's exit, so the portal is shut: the pushed cube
// stops in front of the entry instead of walking the far side's path from there.
TEST_F(ReplayTest, CubeRestingOnAFinishingPointInTheExitShutsThePortal) {
  // From (0, 0, 0) the nine steps bring the cursor to (3, 3, 3). Select and +z push that cube to
  // (3, 3, 4), and the next select lets go of it, or the way back would drag it along. Four -z,
  // three -x and three -y return to (0, 0, 0) for the push into the portal.
  const Outcome run = Play("portal_exit_on_goal",
                           "+y +y +y +x +x +x +z +z +z select +z select "  // rest a cube on the goal
                           "-z -z -z -z -x -x -x -y -y -y select +x");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  EXPECT_FALSE(CubeAt(report, {3, 3, 4}, "Gold").is_null()) << run.out;
  EXPECT_FALSE(CubeAt(report, {1, 0, 0}, "Gold").is_null()) << run.out;
  for (const json& cube : report["cubes"])
    for (const json& coordinate : cube["pos"]) {
      // Cells run from 0 to 4 on each axis, so a cube that walked on past its stop would show up
      // here.
      EXPECT_GE(coordinate, 0) << cube;
      EXPECT_LT(coordinate, 5) << cube;
    }
}

// While the game is paused the move engine stands still, so a push started then never ends.
// Where each cube stands and what it is, in report order.
std::vector<json> Board(const json& report) {
  // Keeps cell, kind and group and drops the other fields of a cube. The sort makes two boards
  // equal whatever order their reports list the cubes in.
  std::vector<json> cubes;
  for (const json& cube : report["cubes"]) cubes.push_back({cube["pos"], cube["type"], cube["group"]});
  std::sort(cubes.begin(), cubes.end());
  return cubes;
}

// A board played to some point and saved is a level that starts where the first one stopped.
TEST_F(ReplayTest, SavedBoardStartsWhereThePlayStopped) {
  ReplayOptions options;
  options.saveLevel = (rootDir() / "burnt.json").string();
  const Outcome played = Play("fire", "select +x", options);
  ASSERT_EQ(played.status, kReplayDone) << played.err;
  // No inputs are set, so the second report shows the loaded level as it starts.
  ReplayOptions saved;
  saved.levelFile = *options.saveLevel;
  std::ostringstream out, err;
  ASSERT_EQ(RunReplay(saved, out, err), kReplayDone) << err.str();
  EXPECT_EQ(Board(json::parse(out.str())), Board(played.report()));

  // The parent of this path is the regular file just saved, so it cannot be opened whatever rights
  // the test runs with; a write-protected folder would not stop root.
  options.saveLevel = (rootDir() / "burnt.json" / "x.json").string();
  const Outcome unwritable = Play("fire", "select +x", options);
  EXPECT_EQ(unwritable.status, kReplayBadArguments);
  EXPECT_NE(unwritable.err.find("cannot write the level file"), std::string::npos) << unwritable.err;
  EXPECT_EQ(unwritable.report(), played.report()) << "the report comes first";
}

// The drop must not take the cell the knocked water cube is sliding into: the water would vanish
// there and clear the grid under the dropped cube, which the next push then runs into.
TEST_F(ReplayTest, RandomCubeIsNeverDroppedWhereAMoveIsGoing) {
  ReplayOptions options;
  options.seed = 1;  // draws the cell the water slides into, first of all
  const Outcome run = Play("random_water", "select +x wait:1 +x wait:1", options);
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  // JSON values have an order, so a cell can serve as the key; emplace then reports a second cube
  // on the same cell by returning false.
  std::map<json, json> standing;  // cell: kind
  for (const json& cube : report["cubes"]) {
    // A cube may rest on a finishing point, so that pair is no collision.
    if (cube["type"] == "FinishingPoint") continue;
    EXPECT_TRUE(standing.emplace(cube["pos"], cube["type"]).second) << "two cubes at " << cube["pos"] << run.out;
  }
  for (const auto& [cell, kind] : standing) {
    const bool inGrid = std::any_of(report["grid"].begin(), report["grid"].end(),
                                    [&](const json& filled) { return filled["pos"] == cell; });
    // Checks the other direction: a cube that is listed but has no grid entry could be walked
    // through by a later push.
    EXPECT_TRUE(inGrid) << kind << " at " << cell << " is missing from the grid" << run.out;
  }
}

// The countdown runs out while the cube still slides: the level ends under the push, which then
// stands still for good, and the loss is the result.
TEST_F(ReplayTest, LossByTheCountdownDuringAPushIsAResult) {
  const Outcome run = Play("countdown_push", "select wait:0.8 +x");
  // The push is cut off for good, yet the status is that of a finished run and not
  // kReplayPushNeverEnded, because the level already has a result. The broken push adds no step.
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  const json report = run.report();
  EXPECT_EQ(report["result"], "lost");
  EXPECT_EQ(report["stepCount"], 0);
}

// A shipped level played part of the way by its solution and saved.
struct SavedCase {
  const char* name;
  int level;
  const char* played;   // the first part of the level's solution
  const char* rest;     // the part that wins from there
  // Directions in `rest` that move a held cube; walks and selects do not count. For level 19, "-z
  // select -z select -x +z" begins with the cube in hand: push, let go, walk, pick up, push, push,
  // which makes 3.
  int pushesLeft;
};

class SavedLevelTest : public TempFolders, public ::testing::WithParamInterface<SavedCase> {};

std::string Shipped(int level) {
  return (std::filesystem::path(CUBESHIFT_ASSET_DIR) / "Levels(Release)" / (std::to_string(level) + ".json")).string();
}

// The saved level is the position it was saved from: the rest of the solution wins it, and the
// solver finds a win in no more pushes than the rest has.
TEST_P(SavedLevelTest, PlaysOnAsThePositionItWasSavedFrom) {
  const SavedCase& c = GetParam();
  ReplayOptions played;
  played.levelFile = Shipped(c.level);
  // The number matters besides the file: the same level starts the tutorial as number 1 but not as
  // number 2.
  played.levelNumber = c.level;
  played.inputs = c.played;
  played.saveLevel = (rootDir() / "saved.json").string();
  std::ostringstream out, err;
  ASSERT_EQ(RunReplay(played, out, err), kReplayDone) << err.str();
  // If the first part had already won or lost, the rest would prove nothing about the saved
  // position.
  ASSERT_EQ(json::parse(out.str())["result"], "playing");

  ReplayOptions rest;
  rest.levelFile = *played.saveLevel;
  rest.levelNumber = c.level;
  // Several of these start without a select, such as "-x +y -z -y +x" for level 17, so the saved
  // file has to carry which cube is held.
  rest.inputs = c.rest;
  std::ostringstream restOut, restErr;
  ASSERT_EQ(RunReplay(rest, restOut, restErr), kReplayDone) << restErr.str();
  EXPECT_EQ(json::parse(restOut.str())["result"], "won") << restOut.str();

  std::ifstream file(*played.saveLevel);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SearchLimits limits;
  limits.maxPushes = c.pushesLeft;
  ReplayOptions search;
  search.levelNumber = c.level;
  const SearchResult solved = SearchLevel(saved, limits, search);
  // Two different failures: `loaded` is false when the text is no usable level, while empty
  // `tokens` mean the search found no win within its limits.
  ASSERT_TRUE(solved.loaded) << solved.error;
  EXPECT_TRUE(solved.tokens) << "no win within " << c.pushesLeft << " pushes";
}

// Each pair of strings is one solution cut in two, so a change to a shipped level may call for a
// new cut and a new push count.
INSTANTIATE_TEST_SUITE_P(
    ShippedSolutions, SavedLevelTest,
    ::testing::Values(
        SavedCase{"CubeHeldAfterItsOneMove", 6, "+x +x +x select -x select +x +x +y select -y wait:6",
                  "-x -x select +x +z", 2},
        SavedCase{"CursorOverTheCubeToPickUp", 13, "+x +x +y +y +y",
                  "select +z -y wait:0.08 +y wait:0.08 -y wait:0.08 +y wait:0.08", 5},
        SavedCase{"WoodInTheBeam", 17, "+x +x +x +y +y +z +z select -y wait:1", "-x +y -z -y +x", 5},
        SavedCase{"CountdownHalfRun", 19, "+x +x +z +z +z select -z +y select -y +z +z +z select +y",
                  "-z select -z select -x +z", 3},
        SavedCase{"RandomCubesToCome", 20, "+y +y +y +y +z +z select +x",
                  "select +x +x +z +z select -x -y select +y +y -z -z select -y", 3},
        SavedCase{"GrimeBurntForTheCleanCount", 21, "+x +x +x +y +y +z select -x -y wait:0.08 +y wait:0.5",
                  "-y wait:0.08 +x wait:0.08 +x", 3},
        SavedCase{"FirstTaskDone", 22, "+x +x +x +z select -x +y wait:0.5", "-y +y +z", 3},
        SavedCase{"WoodInTowBesideTheBeam", 29, "+y +y +z +z select -x +y -y wait:0.5", "+x +y +z -y", 4}),
    named_cases::ByName());

TEST_F(ReplayTest, ASavedBoardIsNeverWrittenOverAPipe) {
  const auto fifo = rootDir() / "pipe";
  // Opening a pipe for writing blocks until someone reads it, so the refusal must come before the
  // open or this test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const auto link = rootDir() / "link.json";
  // The second target reaches the same pipe through a link, so looking only at the link itself
  // would not be enough to refuse it.
  std::filesystem::create_symlink(fifo, link);
  for (const auto& target : {fifo, link}) {
    SCOPED_TRACE(target.string());
    ReplayOptions options;
    options.saveLevel = target.string();
    const Outcome run = Play("fire", "select +x", options);
    EXPECT_EQ(run.status, kReplayBadArguments);
    EXPECT_NE(run.err.find("is a pipe, not a file the game may write over"), std::string::npos) << run.err;
    // The pipe must still be a pipe afterwards, neither removed nor replaced by a regular file
    // under its name.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(ReplayTest, PushThatNeverEndsIsReported) {
  // Escape pauses the game before the push begins. The run then gives up with its own status but
  // still prints the report, in which the level is undecided.
  const Outcome run = Play("finish", "+x key:Escape select +x");
  EXPECT_EQ(run.status, kReplayPushNeverEnded);
  EXPECT_NE(run.err.find("had not ended after 30 s"), std::string::npos) << run.err;
  EXPECT_EQ(run.report()["result"], "playing");
}

TEST_F(ReplayTest, SameRunGivesTheSameReport) {
  ReplayOptions options;
  options.trace = true;
  const Outcome first = Play("fire", "select +x wait:0.5 -z", options);
  const Outcome second = Play("fire", "select +x wait:0.5 -z", options);
  ASSERT_EQ(first.status, kReplayDone) << first.err;
  // Compares the raw text, so the order of cubes and log lines and the form of numbers must repeat
  // too.
  EXPECT_EQ(first.out, second.out);
  // Without this, two reports with empty logs would pass as equal and the trace would go
  // unchecked.
  EXPECT_FALSE(first.report()["log"].empty());
}

TEST_F(ReplayTest, TheFirstLevelRunsTheTutorial) {
  ReplayOptions options;
  options.levelNumber = 1;
  options.trace = true;
  const Outcome run = Play("finish", "", options);
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  // A copy, because the report is a temporary and a reference into it would dangle after this
  // statement.
  const json log = run.report()["log"];
  EXPECT_NE(std::find(log.begin(), log.end(), "Tutorial started"), log.end());
  options.levelNumber = 2;
  const json other = Play("finish", "", options).report()["log"];
  EXPECT_EQ(std::find(other.begin(), other.end(), "Tutorial started"), other.end());
}

// The tutorial's first step names W: a click on the level's title (on no control), another key or
// another control leaves it waiting; W, or the on-screen W button, ends it and moves the cursor up.
TEST_F(ReplayTest, TheTutorialStepEndsOnlyByTheControlItNames) {
  struct Case {
    const char* inputs;
    bool ends;
  };
  const Case cases[] = {
      {"wait:1 click:ingameLevelText wait:1", false},
      {"wait:1 key:D key:Space click:Button_S wait:1", false},
      {"wait:1 key:W wait:1", true},
      {"wait:1 click:Button_W wait:1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs);
    ReplayOptions options;
    options.levelNumber = 1;
    options.trace = true;
    const Outcome run = Play("finish", c.inputs, options);
    ASSERT_EQ(run.status, kReplayDone) << run.err;
    const json report = run.report();
    const json& log = report["log"];
    EXPECT_EQ(std::find(log.begin(), log.end(), "Button W clicked") != log.end(), c.ends);
    // The image for S belongs to the following step, so it may appear only once the W step has
    // ended.
    EXPECT_EQ(std::find(log.begin(), log.end(), "Showing tutorial image for button: S") != log.end(), c.ends);
    // W moves the cursor from (0, 0, 0) to (0, 1, 0). In the second case D must not move it
    // either, so a key the step does not name is held back from play as well.
    EXPECT_EQ(report["cursor"], json(c.ends ? std::vector<int>{0, 1, 0} : std::vector<int>{0, 0, 0}));
  }
}

TEST_F(ReplayTest, ClicksFindThePlayWidgets) {
  // Pausing and cancelling must leave the game running, or the push at the end could not finish.
  // Button_D, Space and D then walk, pick up and push.
  const Outcome run = Play("finish", "click:PauseButton click:pauseCancelButton click:Button_D key:Space key:D");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  EXPECT_EQ(run.report()["result"], "won");
  // A widget that is not on the play screen stops the run as a bad argument instead of being
  // skipped.
  const Outcome missing = Play("finish", "click:levelConfirmButton");
  EXPECT_EQ(missing.status, kReplayBadArguments);
  EXPECT_NE(missing.err.find("the widget \"levelConfirmButton\" is not on the screen"), std::string::npos) << missing.err;
}

TEST_F(ReplayTest, KeysGoThroughTheKeyboardRoutine) {
  // The camera starts on the -z side, where D steps toward +x.
  const Outcome run = Play("finish", "key:D key:Space key:D");
  ASSERT_EQ(run.status, kReplayDone) << run.err;
  EXPECT_EQ(run.report()["result"], "won");
}

TEST_F(ReplayTest, LeavesThePlayersFoldersAlone) {
  // Copied at once, since the pointer from getenv may no longer be valid after the variable is set
  // again.
  const std::string data = std::getenv("CUBESHIFT_DATA_DIR");
  ASSERT_EQ(Play("finish", "+x select +x").status, kReplayDone);
  EXPECT_EQ(std::getenv("CUBESHIFT_DATA_DIR"), data);
  EXPECT_TRUE(std::filesystem::is_empty(dataDir()));
  EXPECT_TRUE(std::filesystem::is_empty(configDir()));
}

TEST_F(ReplayTest, RefusesBadInputWithAClearError) {
  struct Case {
    const char* what;
    // A full path here, unlike the names given to Play, which is why the loop calls RunReplay
    // itself.
    std::string level;
    std::string inputs;
    int levelNumber;
    int status;
    const char* message;
  };
  const std::filesystem::path notALevel = rootDir() / "not-a-level.json";
  // The unnamed stream closes at the end of the statement, so the text is on disk before a replay
  // reads it.
  std::ofstream(notALevel) << R"({"stageSize": 1})";
  const std::filesystem::path pipe = rootDir() / "pipe.json";
  // Opening a pipe for reading waits for a writer that never comes, so the kind of file must be
  // checked first; /dev/zero would likewise never reach an end.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path oversized = rootDir() / "oversized.json";
  std::ofstream(oversized) << "{}";
  // One byte over the cap: 16 * 1024 * 1024 is 16777216, and the message must name 16777217.
  // Growing the file this way fills it with zeros without writing them from the test.
  std::filesystem::resize_file(oversized, 16 * 1024 * 1024 + 1);
  const Case cases[] = {
      {"missing file", (rootDir() / "missing.json").string(), "", 2, kReplayLevelNotLoaded, "cannot read"},
      {"not a level", notALevel.string(), "", 2, kReplayLevelNotLoaded, "not a playable level"},
      {"a folder", rootDir().string(), "", 2, kReplayLevelNotLoaded, "is not a regular file"},
      {"a named pipe", pipe.string(), "", 2, kReplayLevelNotLoaded, "pipe.json is not a regular file"},
      {"an endless device", "/dev/zero", "", 2, kReplayLevelNotLoaded, "/dev/zero is not a regular file"},
      {"above the size cap", oversized.string(), "", 2, kReplayLevelNotLoaded,
       "holds 16777217 bytes, more than the 16777216 a file may have"},
      {"thousands of cubes on one cell", Hostile("cubes-32000-on-one-cell"), "", 2, kReplayLevelNotLoaded,
       "not a playable level: the level holds 32000 cubes, more than the 1000 cells of a stage of size 10"},
      {"a million cubes", Hostile("cubes-1000000"), "", 2, kReplayLevelNotLoaded,
       "the level holds 1000000 cubes, more than the 1000 cells"},
      {"two cubes in one cell", Hostile("two-cubes-in-one-cell"), "", 2, kReplayLevelNotLoaded,
       "cubeGroupList[0].cubeList[1] at (1, 0, 0) shares its cell with cubeGroupList[0].cubeList[0]"},
      {"no task and no gold cube, won at once", Hostile("no-task-and-no-gold-cube"), "", 2, kReplayLevelNotLoaded,
       "not a playable level: the level has no task (no batch names a cell) and no gold cube"},
      {"bad token", Fixture("finish"), "+x jump", 2, kReplayBadArguments, "bad token \"jump\""},
      {"level 0", Fixture("finish"), "", 0, kReplayBadArguments, "level number"},
      {"level beyond any game", Fixture("finish"), "", 2147483647, kReplayBadArguments,
       "the level number must be from 1 to 10000"},
  };
  for (const Case& c : cases) {
    ReplayOptions options;
    options.levelFile = c.level;
    options.inputs = c.inputs;
    options.levelNumber = c.levelNumber;
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay(options, out, err), c.status) << c.what;
    // A run refused at the start prints no report at all, in contrast to one that fails after
    // playing.
    EXPECT_TRUE(out.str().empty()) << c.what;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
  }
}

// The command itself, as a tool would run it.
TEST_F(ReplayTest, CommandPrintsTheReportAndItsStatus) {
  const std::filesystem::path inputs = rootDir() / "inputs.txt";
  std::ofstream(inputs) << "# onto the cube, pick it up, push\n+x\nselect\n+x\n";
  auto run = [](const std::string& arguments) {
    // The error stream is thrown away, so what the pipe delivers is the report alone and parses as
    // JSON.
    const std::string command = std::string(CUBESHIFT_BIN) + " replay " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // The output has been read to its end by now; closing earlier could cut the command off while
    // it still writes.
    const int status = ::pclose(pipe);
    // -1 marks an end by a signal and cannot be mistaken for an exit status, which lies between 0
    // and 255.
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, out);
  };
  auto [status, out] = run(Fixture("finish") + " --inputs-file " + inputs.string());
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(json::parse(out)["result"], "won");
  EXPECT_EQ(run(Fixture("finish") + " --dt fast").first, kReplayBadArguments);
  // A missing inputs file counts as a bad argument, whereas a missing level file has the status
  // kReplayLevelNotLoaded.
  EXPECT_EQ(run(Fixture("finish") + " --inputs-file " + (rootDir() / "none.txt").string()).first, kReplayBadArguments);
}

}  // namespace
