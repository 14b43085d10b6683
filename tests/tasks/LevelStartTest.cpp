/*
 * Checks how a level is loaded, started, restarted and ended. InitTask loads the level and leaves
 * the start to the next frame by way of DialogueManager::isEndDialogues, while
 * InitTaskWithoutDialogue starts within the call. StopTask ends the level at once, but the result
 * panel follows about half a second later, and a restart in between must cancel it. Tests of
 * loading write a level file first; the others set a flow on the board from SetUp and call
 * StartTask directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tasks/LevelScene.h"
#include "mechanics/PlayState.h"

using engine::Log;

namespace {

// A start batch that is never complete: a cube must stay in the empty far corner.
const nlohmann::json kWaitingFlow = nlohmann::json::parse(R"({"startBatch": {"batchContentList": [
    {"cubeGroupName": "g", "cubeInfoList": [{"isHitbox": true, "PosX": 4, "PosY": 4, "PosZ": 4}]}]}})");

class LevelStartTest : public LevelScene {
 protected:
  void SetUp() override {
    LevelScene::SetUp();
    Build({{CubeType::Gold, {0, 0, 0}}});
  }
  // Level 2 is played, its result can be recorded, and it has no record yet.
  void RecordLevelTwo() {
    data->currentLevel = 2;
    data->timeRecords = {0.0f, 0.0f};
    data->stepRecords = {0.0f, 0.0f};
    // Records are stored from index 0, so level 2 is found at levelRecords[1].
    data->levelRecords = {LevelRecord(1), LevelRecord(2)};
  }
};

TEST_F(LevelStartTest, LoadingPassesThroughTheDialogueStepAndStartsInTheNextFrame) {
  // This board differs from the one built in SetUp, so finding soil at (2, 1, 1) later proves that
  // the file was loaded.
  WriteLevel(3, {{CubeType::Gold, {1, 1, 1}}, {CubeType::Soil, {2, 1, 1}}}, kWaitingFlow);
  data->currentLevel = 3;
  // The pause and the step count are left over on purpose, to show that InitTask clears them.
  PlayState::instance->isGamePause = true;
  PlayState::instance->stepCount = 7;

  tasks->InitTask();
  EXPECT_FALSE(menu->Volumes->activeSelf());
  EXPECT_FALSE(PlayState::instance->isGamePause);
  EXPECT_EQ(menu->stepText->text, "0");
  EXPECT_TRUE(DialogueManager::isEndDialogues);
  EXPECT_EQ(tasks->proceedingBatch, nullptr) << "the tasks start in the next frame";

  world().Frame();
  // The flag is used up by the frame that starts the tasks; left set, it could start them again.
  EXPECT_FALSE(DialogueManager::isEndDialogues);
  EXPECT_EQ(tasks->proceedingBatch, data->batchFlow.startBatch);
  EXPECT_TRUE(menu->Volumes->activeSelf());
  EXPECT_TRUE(menu->IngameUI->activeSelf());
  EXPECT_EQ(menu->ingameLevelText->text, "Lv: 3");
  EXPECT_TRUE(menu->TimerText->gameObject().activeSelf());
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_FALSE(menu->countDownObj->activeSelf());
  EXPECT_EQ(menu->maxStepText->text, "★★★ ≤ 5") << "the steps the third star asks for";
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  EXPECT_TRUE(board->At({2, 1, 1}, CubeType::Soil)) << "the level's own board";
  EXPECT_EQ(data->cubeTypeArrayCopy().Get({2, 1, 1}), CubeType::Soil);
}

TEST_F(LevelStartTest, ALevelThatCannotBeReadIsNotStarted) {
  // No file is written for this level, and SetUp does not link the game's own level folders, so
  // the load has to fail.
  data->currentLevel = 7;
  tasks->InitTask();
  EXPECT_TRUE(Log::Contains("Level 7 is not started"));
  EXPECT_FALSE(DialogueManager::isEndDialogues);
  // A delayed start would show up within these frames.
  world().Frames(3);
  EXPECT_EQ(tasks->proceedingBatch, nullptr);
  EXPECT_FALSE(menu->IngameUI->activeSelf());

  tasks->InitTaskWithoutDialogue();
  EXPECT_EQ(tasks->proceedingBatch, nullptr);
}

TEST_F(LevelStartTest, RestartingStartsAtOnceWithoutTheDialogueStep) {
  WriteLevel(4, {{CubeType::Gold, {0, 0, 0}}}, kWaitingFlow);
  data->currentLevel = 4;
  tasks->InitTask();
  // InitTask only prepares the start, so this frame is needed before there is a running level to
  // restart.
  world().Frame();
  Run(2.0f);
  PlayState::instance->stepCount = 3;
  PlayState::instance->isGamePause = true;

  // No frame follows this call, so the checks below see what the call itself has reset.
  tasks->InitTaskWithoutDialogue();
  EXPECT_FALSE(PlayState::instance->isGamePause);
  EXPECT_FALSE(DialogueManager::isEndDialogues);
  EXPECT_EQ(PlayState::instance->stepCount, 0);
  EXPECT_EQ(menu->stepText->text, "0");
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(tasks->Timer, 0.0f);
  EXPECT_EQ(Clock(), "00:00");
}

TEST_F(LevelStartTest, ARestartDuringTheEndCancelsIt) {
  WriteLevel(4, {{CubeType::Gold, {0, 0, 0}}}, kWaitingFlow);
  data->currentLevel = 4;
  tasks->InitTaskWithoutDialogue();
  tasks->StopTask(false);
  // Shorter than the delay before the result panel, so the end is still pending when the restart
  // comes.
  Run(0.2f);
  tasks->InitTaskWithoutDialogue();
  // Well past that delay, so an end that was not cancelled would have hidden the cubes and shown
  // the panel by now.
  Run(1.0f);
  EXPECT_FALSE(tasks->isGameEnd);
  EXPECT_FALSE(menu->LevelEndUi->activeSelf());
  EXPECT_TRUE(board->objects->CubeParent->activeSelf());
  EXPECT_EQ(Position(), 0);
}

TEST_F(LevelStartTest, TheLevelEndsAsWonOrLost) {
  struct Case {
    bool won;
    const char* sound;
  };
  for (Case c : {Case{true, "levelSuccess"}, Case{false, "levelFailed"}}) {
    SCOPED_TRACE(c.sound);
    board.reset();
    Build({{CubeType::Gold, {0, 0, 0}}});
    RecordLevelTwo();
    // Only the expected clip is loaded, so any sound heard later must be the right one for this
    // outcome.
    ArmSounds({c.sound});
    SetFlow(Blocking(), {}, Blocking());
    tasks->StartTask();
    Run(1.5f);
    PlayState::instance->stepCount = 4;
    const double time = tasks->Timer;

    tasks->StopTask(c.won);
    EXPECT_TRUE(tasks->isGameEnd);
    EXPECT_FALSE(PlayState::instance->PlayerCanMove);
    // 27 frames, just short of the half second; the 6 frames after the next checks bring it to 33,
    // just past it.
    Run(0.45f);
    EXPECT_FALSE(menu->LevelEndUi->activeSelf());
    EXPECT_EQ(tasks->Timer, time) << "the clock stops with the end";
    Run(0.1f);
    EXPECT_TRUE(menu->LevelEndUi->activeSelf());
    EXPECT_TRUE(menu->EndUiPopup->GetBool("isPopUp"));
    EXPECT_EQ(tasks->proceedingBatch, nullptr);
    EXPECT_FALSE(board->objects->CubeParent->activeSelf());
    EXPECT_TRUE(SoundPlayed());
    // Only a win is recorded; a loss leaves the zeros from RecordLevelTwo. Timer is a double and
    // is narrowed to float here so that the values can be compared exactly.
    EXPECT_EQ(data->levelRecords[1].timeUsed, c.won ? static_cast<float>(time) : 0.0f);
    EXPECT_EQ(data->levelRecords[1].stepUsed, c.won ? 4 : 0);

    tasks->StartTask();
    EXPECT_FALSE(menu->EndUiPopup->GetBool("isPopUp")) << "put away when the next attempt starts";
  }
}

TEST_F(LevelStartTest, TheLevelEndsOnce) {
  RecordLevelTwo();
  // The first end is a win, whose sound is not loaded, so any sound would have to come from the
  // second call.
  ArmSounds({"levelFailed"});
  SetFlow(Blocking(), {}, Blocking());
  tasks->StartTask();
  Run(1.0f);
  tasks->StopTask(true);
  tasks->StopTask(false);
  Run(0.6f);
  EXPECT_FALSE(SoundPlayed()) << "a second end changes nothing";
  // A recorded time shows that the win was the end that counted.
  EXPECT_GT(data->levelRecords[1].timeUsed, 0.0f);
}

TEST_F(LevelStartTest, TheBackgroundIsFadedBackInAfterAStoryScene) {
  for (bool reload : {false, true}) {
    SCOPED_TRACE(reload);
    menu->gameBackground->sprite = "Sprites/Background/Meadow";
    menu->levelBlurBackground = "Sprites/Background/Meadow_blur";
    tasks->isReloadBackground = reload;
    SetFlow(Blocking(), {}, Blocking());
    // The log keeps earlier entries, so it is emptied in each pass before looking for the fade.
    Log::Clear();
    tasks->StartTask();
    world().Frame();
    EXPECT_EQ(menu->gameBackground->sprite, reload ? "Sprites/Background/Meadow_blur" : "Sprites/Background/Meadow");
    EXPECT_EQ(Log::Contains("fadein"), reload);
  }
}

TEST_F(LevelStartTest, LevelsAfterTheFirstReleaseTheTutorialLocks) {
  // The lowest level after the first. All three locks are set by hand, so finding them released
  // shows that StartTask did it.
  data->currentLevel = 2;
  PlayState::instance->forceMouseLock = true;
  PlayState::instance->forceKeyboardLock = true;
  guide->forceMOKLock = true;
  SetFlow(Blocking(), {}, Blocking());
  tasks->StartTask();
  EXPECT_FALSE(PlayState::instance->forceMouseLock);
  EXPECT_FALSE(PlayState::instance->forceKeyboardLock);
  EXPECT_FALSE(guide->forceMOKLock);
  EXPECT_FALSE(Log::Contains("Tutorial started"));
}

}  // namespace
