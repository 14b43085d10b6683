/*
 * Checks that winning a level keeps the player's inputs as its best run, and that playing them
 * back leads to the same board. A test launches the whole game on temporary folders, clicks
 * through the menus and plays scripted inputs through ScriptPlayer; the win stores a record with
 * the run, which the watch button or the replay command plays again. Boards are compared as sorted
 * lists of cubes. Launch throws the old game away and fetches menu and data anew, so whatever a
 * test needs from before has to be copied first.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/GameConfig.h"
#include "data/SaveFile.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Files.h"
#include "platform/World.h"
#include "progress/TempFolders.h"
#include "scenes/GameScenes.h"
#include "scenes/ObjectManager.h"
#include "scenes/Replay.h"
#include "scenes/ScriptPlayer.h"
#include "scenes/ScriptTokens.h"
#include "ui/MenuController.h"
#include "ui/PlaybackBar.h"
#include "ui/ScenesManager.h"

namespace {

// Level 2 won with a detour: a push taken back, pauses between inputs.
constexpr const char* kWinningRun = R"(+x +z select wait:0.4 +x undo wait:0.3 +x
                                       select -x wait:1.2 -x -x select +x)";

// The game from launch on the test's data folder; a new launch is a new start of the program.
class BestRunTest : public TempFolders {
 protected:
  // The player works on the world, so it goes first. The process state is reset between the old
  // world and the new one, with the seed given here for the random generator.
  void Launch(uint32_t seed = 1) {
    player.reset();
    world.reset();
    ScriptPlayer::ResetProcessState(seed, false);
    world = std::make_unique<engine::World>();
    LaunchGame(*world, GameConfig{});
    // The menu and the data are fetched after these frames, once the launch has set up their
    // instances.
    world->Frames(2);
    player = std::make_unique<ScriptPlayer>(*world, engine::Time::kDefaultStep);
    menu = MenuController::instance.get();
    data = DataManager::instance.get();
    ASSERT_TRUE(menu && data);
  }

  // A failed token fails the test and leaves this helper, but the assertion does not stop the
  // caller.
  void Apply(const ReplayToken& token) {
    std::string error;
    ASSERT_EQ(player->Apply(token, error), ScriptPlayer::Outcome::Done) << error;
  }
  void Play(const std::string& script) {
    std::string error;
    const auto tokens = ParseReplayTokens(script, error);
    ASSERT_TRUE(tokens) << error;
    for (const ReplayToken& token : *tokens) Apply(token);
  }
  void Click(const std::string& name) { Apply({.kind = ReplayToken::Kind::Click, .text = name}); }
  void Wait(float seconds) { Apply({.kind = ReplayToken::Kind::Wait, .seconds = seconds}); }
  bool Shown(const char* name) const { return world->Find(name) != nullptr; }

  // Wins level 2 with kWinningRun from a save that has level 2 open.
  void WinLevelTwo() {
    Launch();
    data->currentUnlockLevelNum = 2;
    // Level 2 needs a record of its own besides being unlocked. Records are indexed from zero, so
    // it is levelRecords[1].
    AppendMissingRecords(data->levelRecords, 2);
    Play("click:startgameTMP click:level:2 click:levelConfirmButton wait:2.5");
    Play(kWinningRun);
    Wait(1.0f);
    ASSERT_EQ(ScriptPlayer::Result(), "won");
  }

  // Every cube of the board: its kind, its cell and whether it is still there.
  static std::vector<std::string> Board() {
    std::vector<std::string> cubes;
    const ObjectManager* objects = ObjectManager::instance.get();
    if (!objects || !objects->CubeParent) return cubes;
    for (const Cube* cube : objects->CubeParent->GetComponentsInChildren<Cube>(true)) {
      const engine::Vec3 p = cube->gameObject().position();
      // Positions are floating-point numbers; rounding them to cells keeps a tiny remainder of a
      // move from making two equal boards differ.
      cubes.push_back(fmt::format("{} ({}, {}, {})", ToString(cube->cubeType), std::lround(p.x), std::lround(p.y),
                                  std::lround(p.z)));
    }
    // The order of the children may differ between two runs, and it says nothing about the board.
    std::sort(cubes.begin(), cubes.end());
    return cubes;
  }

  // Watches level 2's best run from the level map until the result shows.
  void WatchLevelTwo() {
    Play("click:startgameTMP click:level:2");
    ASSERT_TRUE(Shown("levelWatchButton"));
    Play("click:levelWatchButton wait:2.5");
    // Waits in quarter seconds for at most 30 s, so a playback that never ends fails at the
    // caller's check instead of hanging.
    for (int i = 0; i < 120 && !ScriptPlayer::ResultShown(); ++i) Wait(0.25f);
  }

  std::unique_ptr<engine::World> world;
  std::unique_ptr<ScriptPlayer> player;
  MenuController* menu = nullptr;
  DataManager* data = nullptr;
};

TEST_F(BestRunTest, ABestRunKeptInTheSavePlaysBackToTheSameBoardAfterARestart) {
  WinLevelTwo();
  const std::vector<std::string> won = Board();
  // A copy, because the next launch replaces data.
  const LevelRecord record = data->levelRecords[1];
  ASSERT_FALSE(record.bestRun.empty());
  EXPECT_EQ(SaveFile::Read(30).save.levelRecords[1], record) << "the run is in the file";
  // The whole text of the file, so that any write during the watched run that changes it is
  // noticed.
  const std::string savedFile = *engine::ReadFile(SaveFile::Path());

  Launch();
  WatchLevelTwo();
  EXPECT_EQ(ScriptPlayer::Result(), "won");
  EXPECT_EQ(Board(), won);
  EXPECT_EQ(PlayState::instance->stepCount, record.stepUsed);
  EXPECT_EQ(data->levelRecords[1], record) << "a watched run is no result of the player's";
  EXPECT_EQ(*engine::ReadFile(SaveFile::Path()), savedFile);
}

TEST_F(BestRunTest, TheRunKeepsTheInputsInTheirOrderAndOnlyABetterTimeReplacesIt) {
  WinLevelTwo();
  const std::string first = data->levelRecords[1].bestRun;
  std::string error;
  const auto tokens = ParseReplayTokens(first, error);
  ASSERT_TRUE(tokens) << error;
  std::string inputs;
  // The waits are left out because their lengths depend on timing; what must match is the order of
  // the other inputs, including the push that was undone.
  for (const ReplayToken& token : *tokens)
    if (token.kind != ReplayToken::Kind::Wait) inputs += TokenText(token) + " ";
  EXPECT_EQ(inputs, "+x +z select +x undo +x select -x -x -x select +x ");

  // A slower win of the same level keeps the faster run with its time.
  const float bestTime = data->levelRecords[1].timeUsed;
  // The extra three seconds make this win slower, although it takes fewer inputs without the
  // detour. The kept run must therefore be chosen by time.
  Play("click:returnToLevelMapButton click:level:2 click:levelConfirmButton wait:2.5 wait:3");
  Play("+x +z select +x select -x -x -x select +x wait:1");
  ASSERT_EQ(ScriptPlayer::Result(), "won");
  EXPECT_EQ(data->levelRecords[1].timeUsed, bestTime);
  EXPECT_EQ(data->levelRecords[1].bestRun, first);
}

// Level 20 drops cubes at random, from the generator the board building and the guide's idle lines
// draw from too: the playback starts from the generator as the run did, on a game whose generator
// has gone another way, and the guide speaks in the pauses as often.
TEST_F(BestRunTest, ARunWithRandomDropsPlaysBackToTheSameBoard) {
  Launch();
  data->currentUnlockLevelNum = 20;
  AppendMissingRecords(data->levelRecords, 20);
  Play("click:startgameTMP click:level:20 click:levelConfirmButton wait:2.5");
  Play("+y +y +y +y +z +z select +x wait:7 select +x +x +z +z select -x wait:9 -y wait:4 select +y +y -z -z select -y wait:1");
  ASSERT_EQ(ScriptPlayer::Result(), "won");
  const std::vector<std::string> won = Board();
  // A run of a level with random drops starts with a line about the generator.
  ASSERT_TRUE(data->levelRecords[19].bestRun.starts_with("# random "));

  // Another seed, and then five seconds in level 2, so the generator is somewhere else when the
  // playback begins. An equal board can then only come from what the run itself has kept.
  Launch(99);
  Play("click:startgameTMP click:level:2 click:levelConfirmButton wait:2.5 wait:5 click:BackToLevelMapButton");
  Play("click:level:20 click:levelWatchButton wait:2.5");
  // At most 50 s, as this run has waits of 7 and 9 seconds in it.
  for (int i = 0; i < 200 && !ScriptPlayer::ResultShown(); ++i) Wait(0.25f);
  EXPECT_EQ(ScriptPlayer::Result(), "won");
  EXPECT_EQ(Board(), won);
}

// The run is replay tokens: the replay command plays it to the same win, the same way.
TEST_F(BestRunTest, TheReplayCommandPlaysAKeptRunToTheSameWin) {
  WinLevelTwo();
  const std::vector<std::string> won = Board();
  const LevelRecord record = data->levelRecords[1];
  // The test's own game is shut down before the replay command starts one; the record and the
  // board were copied above.
  player.reset();
  world.reset();
  ReplayOptions replay;
  replay.levelFile = std::string(CUBESHIFT_ASSET_DIR) + "/Levels(Release)/2.json";
  replay.inputs = record.bestRun;
  std::ostringstream out, err;
  ASSERT_EQ(RunReplay(replay, out, err), kReplayDone) << err.str();
  const nlohmann::json report = nlohmann::json::parse(out.str());
  EXPECT_EQ(report["result"], "won");
  EXPECT_EQ(report["stepCount"], record.stepUsed);
  std::vector<std::string> cubes;
  // Written in the same form as in Board, so that the two sorted lists can be compared directly.
  for (const auto& cube : report["cubes"])
    cubes.push_back(fmt::format("{} ({}, {}, {})", cube["type"].get<std::string>(), std::lround(cube["pos"][0].get<double>()),
                                std::lround(cube["pos"][1].get<double>()), std::lround(cube["pos"][2].get<double>())));
  std::sort(cubes.begin(), cubes.end());
  EXPECT_EQ(cubes, won);
}

TEST_F(BestRunTest, APlaybackPausesAndEscapeLeavesItForTheLevelMap) {
  WinLevelTwo();
  Launch();
  Play("click:startgameTMP click:level:2 click:levelWatchButton wait:2.5 wait:0.5");
  ASSERT_TRUE(Shown("playbackBar"));
  EXPECT_TRUE(Shown("watchPlayingText"));
  EXPECT_FALSE(Shown("undoButton")) << "a push taken back would part the board from the run";
  EXPECT_FALSE(Shown("PauseButton"));
  Click("watchPauseButton");
  Wait(1.0f);  // a push under way goes on to its end
  const std::vector<std::string> paused = Board();
  const engine::Vec3 cursor = ScriptPlayer::Controller()->gameObject().position();
  // Longer than the longest pause in the run, 1.2 s, so a playback that went on would have moved
  // something by now.
  Wait(3.0f);
  EXPECT_EQ(Board(), paused);
  EXPECT_EQ(ScriptPlayer::Controller()->gameObject().position(), cursor);
  EXPECT_TRUE(Shown("watchResumeButton"));
  EXPECT_FALSE(Shown("watchPauseButton"));
  Click("watchResumeButton");
  EXPECT_TRUE(Shown("watchPauseButton"));

  Apply({.kind = ReplayToken::Kind::Key, .key = engine::KeyCode::Escape});
  Wait(2.5f);
  EXPECT_EQ(ScenesManager::instance->GetSceneName(), "EmptyScene");
  EXPECT_TRUE(menu->levelmapSceneGroup->alpha == 1.0f);
  // Back on the level map there may be no PlayState at all; if there is one, it must not still be
  // paused.
  EXPECT_FALSE(PlayState::instance && PlayState::instance->isGamePause);
  EXPECT_FALSE(data->watchedRun);

  // The level played afterwards is the player's own again.
  Play("click:level:2 click:levelConfirmButton wait:2.5");
  EXPECT_FALSE(Shown("playbackBar"));
  EXPECT_TRUE(Shown("undoButton"));
  EXPECT_TRUE(Shown("PauseButton"));
  EXPECT_FALSE(data->watchedRun);
}

TEST_F(BestRunTest, ALevelWonBeforeRunsWereKeptOffersNoWatch) {
  Launch();
  data->currentUnlockLevelNum = 2;
  AppendMissingRecords(data->levelRecords, 2);
  // A record with a time, steps and stars but an empty bestRun. The steps are still shown, but
  // there is nothing to watch.
  data->levelRecords[1].timeUsed = 12.0f;
  data->levelRecords[1].stepUsed = 4;
  data->levelRecords[1].starsGet = 2;
  Play("click:startgameTMP click:level:2");
  EXPECT_EQ(menu->stepRecordText->text, "4");
  EXPECT_FALSE(Shown("levelWatchButton"));
  std::string error;
  // Applied to the player directly, because the Click helper would fail the test on anything but
  // Done.
  EXPECT_FALSE(player->Apply({.kind = ReplayToken::Kind::Click, .text = "levelWatchButton"}, error) ==
               ScriptPlayer::Outcome::Done);
}

}  // namespace
