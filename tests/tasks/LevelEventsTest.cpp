/*
 * Plays small levels frame by frame to check what a level's events do: the countdown that loses
 * the level, the clocks and idle remarks beside it, the cubes that appear after counted moves, and
 * the batch that counts removals. All tests but the last go through StartWith, which puts the
 * events into a flow that cannot complete, so whatever happens comes from the events or the
 * clocks. Tests then change inputs such as stepCount or the pause flag, run frames, and read the
 * result from the tasks, the menu and the board. Time passes only through these frames, sixty to a
 * second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/OccupancyGrid.h"
#include "mechanics/PlayState.h"
#include "tasks/LevelScene.h"

using engine::Log;

namespace {

class LevelEventsTest : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    Build({{CubeType::Gold, {0, 0, 0}}});
  }
  // A level that waits for ever, with these global events.
  void StartWith(std::vector<std::shared_ptr<EventData>> globals) {
    SetFlow(Blocking(), {}, Blocking(), std::move(globals));
    tasks->StartTask();
  }
  std::string CountDownText() const { return menu->countDownText->text; }
  // Walks the parent that holds cubes added during play, so the cubes placed by Build are not
  // counted. Children without a Cube component are skipped.
  std::vector<Cube*> RandomCubes() const {
    std::vector<Cube*> cubes;
    for (engine::GameObject* child : board->objects->CubeCloneParent->children())
      if (Cube* cube = child->GetComponent<Cube>()) cubes.push_back(cube);
    return cubes;
  }
};

// ---- The time limit ----

TEST_F(LevelEventsTest, ACountdownOfThirtySeconds) {
  ArmSounds({"timeCountDown"});
  tasks->timerMOK_CD = 1e6f;  // the only remark then is the countdown's
  guide->GetIngameLines(data->currentLevel);
  StartWith({Event(EventName::CountDown, 30)});
  EXPECT_TRUE(menu->countDownObj->activeSelf());
  // No frame has run yet, so the bare number is still shown. Six frames later 29.9 s are left, and
  // the clock format cuts that down to 00:29.
  EXPECT_EQ(CountDownText(), "30");
  Run(0.1f);
  EXPECT_EQ(CountDownText(), "00:29");

  std::vector<double> warnings;
  double angryAt = -1.0, zeroShownAt = -1.0;
  // The cap of 40 s ends the loop even if the countdown never does; the ASSERT after it then
  // reports the failure.
  while (!tasks->isGameEnd && tasks->Timer < 40.0) {
    const double spokenBefore = tasks->timerMOK;
    world().Frame();
    // SoundPlayed also stops the player, so a clip still sounding in later frames is not counted
    // twice.
    if (SoundPlayed()) warnings.push_back(tasks->Timer);
    // Speaking resets timerMOK, so a value lower than before the frame marks the frame of a
    // remark.
    if (tasks->timerMOK < spokenBefore) {
      EXPECT_LT(angryAt, 0.0f) << "one angry line";
      angryAt = tasks->Timer;
      EXPECT_NE(std::find(guide->linesAngry.begin(), guide->linesAngry.end(), guide->currenLineMOK),
                guide->linesAngry.end());
    }
    if (zeroShownAt < 0.0f && CountDownText() == "00:00") zeroShownAt = tasks->Timer;
  }
  ASSERT_TRUE(tasks->isGameEnd) << "lost";
  EXPECT_NEAR(angryAt, 20.0f, 0.15f);
  // The warnings fall near 20, 21 and so on up to 30 s, which makes eleven. The count must hold
  // before front() and back() are used.
  ASSERT_EQ(warnings.size(), 11u) << "from 10 s left, once a second, and once more at the end";
  EXPECT_EQ(warnings.front(), angryAt);
  for (size_t i = 1; i < warnings.size(); ++i) EXPECT_NEAR(warnings[i] - warnings[i - 1], 1.0f, 0.11f);
  // Fractions are cut off, so 00:00 appears when less than a second is left, near 29 s, and the
  // loss follows about a second later.
  EXPECT_NEAR(tasks->Timer - zeroShownAt, 1.0f, 0.15f);
  EXPECT_EQ(tasks->Timer, warnings.back());
  Run(0.55f);
  EXPECT_TRUE(menu->LevelEndUi->activeSelf());
}

TEST_F(LevelEventsTest, ACountdownOfZeroOrLessLosesAtOnce) {
  for (int32_t seconds : {0, -5}) {
    SCOPED_TRACE(seconds);
    // Build constructs the new board before its assignment would release the old one, so the old
    // one is dropped first to keep two from living at once.
    board.reset();
    Build({{CubeType::Gold, {0, 0, 0}}});
    StartWith({Event(EventName::CountDown, seconds)});
    // No frame has run since the start, so the loss must come from starting the tasks.
    EXPECT_TRUE(tasks->isGameEnd);
    Run(0.55f);
    EXPECT_TRUE(menu->LevelEndUi->activeSelf());
  }
}

TEST_F(LevelEventsTest, ALevelWithoutACountdownHidesItsDisplay) {
  // Switched on beforehand, so that finding it off shows that the start hides it.
  menu->countDownObj->SetActive(true);
  StartWith({Event(EventName::MoveRandom, 2, Kinds({RandomCubeType::Soil}))});
  EXPECT_FALSE(menu->countDownObj->activeSelf());
  EXPECT_TRUE(menu->TimerText->enabled()) << "the level clock is the one clock";
  EXPECT_EQ(menu->maxStepText->text, "") << "a level without a step target shows none";
}

TEST_F(LevelEventsTest, ACountdownIsTheOneClockShownWhileTheLevelClockRunsOnUnseen) {
  StartWith({Event(EventName::CountDown, 30)});
  EXPECT_TRUE(menu->countDownObj->activeSelf());
  EXPECT_FALSE(menu->TimerText->enabled());
  Run(1.0f);
  EXPECT_GT(tasks->Timer, 0.9) << "the countdown reads the level clock";
  board.reset();
  Build({{CubeType::Gold, {0, 0, 0}}});
  StartWith({});
  EXPECT_TRUE(menu->TimerText->enabled()) << "the next level without a countdown shows its clock again";
}

TEST_F(LevelEventsTest, PausingStopsEveryClock) {
  guide->GetIngameLines(data->currentLevel);
  StartWith({Event(EventName::CountDown, 30)});
  Run(1.0f);
  const double timer = tasks->Timer, idle = tasks->timerMOK;
  const std::string clock = Clock(), countDown = CountDownText();

  PlayState::instance->isGamePause = true;
  // Long enough to matter: with the second already played, timerMOK would reach 21 s, beyond the
  // fifteen after which the guide speaks.
  Run(20.0f);
  EXPECT_EQ(tasks->Timer, timer);
  EXPECT_EQ(tasks->timerMOK, idle) << "no idle remark either";
  EXPECT_EQ(Clock(), clock);
  EXPECT_EQ(CountDownText(), countDown);
  EXPECT_FALSE(tasks->isGameEnd);

  PlayState::instance->isGamePause = false;
  Run(0.5f);
  EXPECT_NEAR(tasks->Timer, timer + 0.5f, 0.02f);
  EXPECT_NEAR(tasks->timerMOK, idle + 0.5f, 0.02f);
  // 1.5 s of play leave 28.5 s, shown as 28; the paused 20 s are not taken off.
  EXPECT_EQ(CountDownText(), "00:28");
}

TEST_F(LevelEventsTest, TheClockShowsMinutesAndSeconds) {
  StartWith({});
  // The countdown shares the format and runs a little below zero after one long frame.
  const std::pair<float, const char*> cases[] = {{0.0f, "00:00"},   {59.99f, "00:59"},  {61.5f, "01:01"},
                                                 {6000.0f, "100:00"}, {-1.5f, "00:-01"}, {-61.0f, "-01:-01"}};
  for (auto [seconds, text] : cases) {
    tasks->Timer = seconds;
    // Both parts are cut toward zero and keep their sign: 59.99 stays at 00:59, and -61 gives
    // minute -1 and second -1.
    EXPECT_EQ(tasks->FormatTime(), text) << seconds;
  }
}

// 2^19 s, about 145 hours, is where a float clock stops taking frames of 1/60 s.
TEST_F(LevelEventsTest, TheClockKeepsCountingAfterDaysOfPlay) {
  StartWith({});
  // Keeps the guide silent; a remark would reset timerMOK and spoil the comparison below.
  tasks->timerMOK_CD = 1e9f;
  // From here on neighbouring floats are 1/16 s apart, so adding 1/60 s would round back to the
  // same value.
  tasks->Timer = 524288.0;
  tasks->timerMOK = 524288.0;
  Run(1.0f);
  EXPECT_NEAR(tasks->Timer, 524289.0, 0.02);
  EXPECT_NEAR(tasks->timerMOK, 524289.0, 0.02);
  // 8738 minutes are 524280 s, which leaves 9 of the 524289.
  EXPECT_EQ(tasks->FormatTime(), "8738:09");
}

TEST_F(LevelEventsTest, TheGuideSpeaksAfterFifteenQuietSeconds) {
  guide->GetIngameLines(data->currentLevel);
  StartWith({});
  Run(14.9f);
  EXPECT_NEAR(tasks->timerMOK, 14.9f, 0.02f);
  // 15.1 s in all crosses the limit, and the reset leaves only about 0.1 s on the timer.
  Run(0.2f);
  EXPECT_LT(tasks->timerMOK, 0.2f);
  EXPECT_FALSE(guide->currenLineMOK.empty());
}

// ---- Random cubes ----

TEST_F(LevelEventsTest, RandomCubesAppearAfterEveryThirdCountedMove) {
  StartWith({Event(EventName::MoveRandom, 3, Kinds({RandomCubeType::Soil}))});
  // Pairs of a move count and the total of random cubes expected by then. Count 0 brings none
  // although it is a multiple of three, and the jump from 6 to 9 adds just one.
  const std::pair<int32_t, size_t> moves[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {9, 3}};
  for (auto [count, cubes] : moves) {
    PlayState::instance->stepCount = count;
    // Several frames pass at each count, so a cube added again in every frame at count 3 or 6
    // would show up.
    world().Frames(3);
    EXPECT_EQ(RandomCubes().size(), cubes) << "after move " << count;
  }
  for (Cube* cube : RandomCubes()) {
    const glm::ivec3 cell = CellOf(cube->gameObject().position());
    EXPECT_EQ(cube->cubeType, CubeType::Soil);
    EXPECT_EQ(cube->portal_index, -1);
    EXPECT_EQ(data->cubeTypeArrayCopy().Get(cell), CubeType::Soil);
    EXPECT_NE(cell, glm::ivec3(0, 0, 0)) << "neither the gold cube's nor the player's cell";
  }
}

TEST_F(LevelEventsTest, ACountedPushBringsARandomCube) {
  StartWith({Event(EventName::MoveRandom, 1, Kinds({RandomCubeType::WoodNew, RandomCubeType::Grimy}))});
  board->Pick({0, 0, 0});
  board->controller->MoveToNext(1, 0, 0);
  ASSERT_TRUE(board->RunUntilSettled());
  // The cube is looked for one frame after the push has settled, which gives the tasks a frame to
  // react to the counted move.
  world().Frame();
  ASSERT_EQ(PlayState::instance->stepCount, 1);
  ASSERT_EQ(RandomCubes().size(), 1u);
  const CubeType kind = RandomCubes()[0]->cubeType;
  // Either requested kind may be drawn, so the test accepts both.
  EXPECT_TRUE(kind == CubeType::WoodNew || kind == CubeType::Grimy);
}

TEST_F(LevelEventsTest, AFullBoardCannotRespawn) {
  board.reset();
  std::vector<Placed> cubes;
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y)
      for (int z = 0; z < 3; ++z)
        if (x || y || z) cubes.push_back({CubeType::Soil, {x, y, z}});
  // 26 of the 27 cells are filled; only the origin, where the player is, is left out.
  Build(cubes, 3);
  StartWith({Event(EventName::MoveRandom, 1, Kinds({RandomCubeType::FireNew}))});
  PlayState::instance->stepCount = 1;
  world().Frame();
  EXPECT_TRUE(Log::Contains("cannot respawn"));
  EXPECT_TRUE(RandomCubes().empty());
  EXPECT_EQ(data->cubeTypeArrayCopy().Get({0, 0, 0}), std::nullopt) << "the player's cell stays free";
}

TEST_F(LevelEventsTest, AMoveRandomEventWithoutKindsPlacesNothing) {
  // Kinds({}) is a list with a zero flag for each kind, not an empty list.
  StartWith({Event(EventName::MoveRandom, 1, Kinds({}))});
  PlayState::instance->stepCount = 1;
  world().Frames(2);
  EXPECT_TRUE(RandomCubes().empty());
}

// ---- Counting removed cubes ----

TEST_F(LevelEventsTest, ACleanBatchCountsRemovalsOfItsKindsWhileInProgress) {
  board.reset();
  Build({{CubeType::Gold, {0, 0, 0}},
         {CubeType::Grimy, {1, 1, 1}},
         {CubeType::Grimy, {2, 2, 2}},
         {CubeType::Grimy, {3, 3, 3}},
         {CubeType::Soil, {1, 2, 3}},
         {CubeType::Soil, {3, 2, 1}}});
  auto remove = [&](glm::ivec3 cell) {
    // A failed ASSERT leaves only this lambda, so the test itself would go on to its next step.
    Cube* cube = board->At(cell);
    ASSERT_TRUE(cube);
    cube->DestroyArrayData();
    world().Destroy(&cube->gameObject());
    // No move is played here, so the flag is raised by hand before the frame that judges the
    // batch.
    tasks->isProceeding = true;
    world().Frame();
  };
  // The start batch completes once cell (3, 2, 1) is empty. The middle batch has no cells to judge
  // and waits for two Grimy removals, and the blocking end batch then holds the flow at position
  // 2.
  SetFlow(Batch({Content("g", {Gone({3, 2, 1})})}), {Batch({}, {Event(EventName::Clean, 2, Kinds({RandomCubeType::Grimy}))})},
          Blocking());
  tasks->StartTask();
  remove({1, 1, 1});  // while the start batch, which counts nothing, is in progress
  EXPECT_EQ(Position(), 0);
  remove({3, 2, 1});
  ASSERT_EQ(Position(), 1);
  EXPECT_EQ(tasks->cleanCount, 0) << "the earlier removal is not remembered";
  remove({2, 2, 2});
  remove({1, 2, 3});  // soil does not count
  EXPECT_EQ(Position(), 1);
  EXPECT_EQ(tasks->cleanCount, 1);
  // The second Grimy removal counted in this batch: the count goes from 1 to 2, the batch
  // completes, and the flow moves on.
  remove({3, 3, 3});
  EXPECT_EQ(Position(), 2);
  EXPECT_EQ(tasks->cleanCount, 0) << "counted afresh in the next batch";
}

}  // namespace
