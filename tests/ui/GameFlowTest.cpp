/*
 * Plays through the menus and levels as a player would, mostly by clicks, keys and the typed win
 * phrase, and checks which windows, scene and board are up after each stage. Every test starts
 * from a launched game with the first two levels unlocked. Menu windows change at once, while
 * scene changes run behind a fade, so checks on the scene or a newly loaded level come after a
 * wait of about 2.5 seconds. The tests read the results from shared singletons: the menu, the
 * saved data, the task manager and the play state.
 */
#include <string>

#include <gtest/gtest.h>

#include "dialogue/DialogueManager.h"
#include "scenes/ObjectManager.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/Widgets.h"
#include "presentation/CameraPosition.h"
#include "scenes/ScriptTokens.h"
#include "ui/BuildSettings.h"
#include "ui/StageMouseDetector.h"
#include "ui/UiHelpers.h"
#include "ui/MenuWorld.h"

namespace {

using engine::KeyCode;
using engine::Log;

class GameFlowTest : public MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    Launch();
    Unlock(2);
  }

  // Looks at the board's own active flag. It is also false when there is no object manager or no
  // cube parent, so a false result alone does not prove that a loaded board was hidden.
  bool BoardShown() const {
    const ObjectManager* objects = ObjectManager::instance.get();
    return objects && objects->CubeParent && objects->CubeParent->activeSelf();
  }
  // The result window comes up a little after the phrase, so the wait belongs to the win and
  // callers can check the window straight away.
  void Win() {
    Type(build::kWinPhrase.data());
    Wait(0.6f);
  }
  // The whole script is parsed before its first token is applied, so a bad one moves nothing. The
  // assertion leaves this helper but not the test that called it.
  void PlayScript(const std::string& script) {
    std::string error;
    const auto tokens = ParseReplayTokens(script, error);
    ASSERT_TRUE(tokens) << error;
    for (const ReplayToken& token : *tokens) Apply(token);
  }
};

TEST_F(GameFlowTest, FromLaunchIntoALevelAndOnToTheNext) {
  EXPECT_EQ(Scene(), "MainScene");
  EXPECT_TRUE(Shown(menu->mainSceneGroup));
  Click("startgameTMP");
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup) && Shown(menu->levelmapSceneGroup_NoBloom));
  EXPECT_FALSE(Shown(menu->mainSceneGroup));

  Click("level:2");
  EXPECT_EQ(data->currentLevel, 2);
  EXPECT_TRUE(Active(menu->levelContentWindow));
  EXPECT_FALSE(Active(menu->levelMap));
  EXPECT_EQ(menu->levelText->text, "Level 2");
  EXPECT_EQ(menu->levelContents->text, "Two gold cubes and two finishing points: let one cube stop the other.");
  // A level not yet won shows zeros as its records.
  EXPECT_EQ(menu->timeRecordText->text, "0.00s");
  EXPECT_EQ(menu->stepRecordText->text, "0");
  EXPECT_TRUE(menu->rollDown->GetBool("isRollDown"));

  Click("levelConfirmButton");
  EXPECT_FALSE(Active(menu->levelContentWindow));
  EXPECT_TRUE(Shown(menu->playSceneGroup));
  // One second in, the scene has changed but the fade still covers it and the level's tasks have
  // not begun; by 2.5 seconds they must be running.
  Wait(1.0f);
  EXPECT_EQ(Scene(), "PlayScene");
  EXPECT_FALSE(TaskManager::instance->proceedingBatch) << "the level waits for the end of the fade";
  Wait(1.5f);
  ASSERT_TRUE(TaskManager::instance->proceedingBatch);
  EXPECT_TRUE(Active(menu->IngameUI));
  EXPECT_EQ(menu->ingameLevelText->text, "Lv: 2");

  Win();
  ASSERT_TRUE(Active(menu->LevelEndUi));
  EXPECT_TRUE(Active(menu->levelEndTextWin));
  EXPECT_FALSE(Active(menu->levelEndTextLose));
  EXPECT_TRUE(Active(menu->timeUsedInGame));
  EXPECT_EQ(menu->timeUsedInGame->text.back(), 's');
  // The time varies from run to run, so its form is checked instead: two decimals and an s. In
  // "1.23s" the point is at index 1, which is the length 5 less 4.
  EXPECT_EQ(menu->timeUsedInGame->text.find('.'), menu->timeUsedInGame->text.size() - 4);
  EXPECT_EQ(menu->stepUsedInGame->text, "0");
  EXPECT_TRUE(Active(menu->nextLevelButton));
  EXPECT_FALSE(Active(menu->restartLevelButton_End));
  EXPECT_FALSE(ControlShown("Button W"));
}

// Played with real pushes: the result, then the level map rebuilt from the new progress.
TEST_F(GameFlowTest, AWonLevelShowsOnTheLevelMapAfterwards) {
  PlayLevel(2);
  // While no cube is held a direction moves the cursor, and while one is held it pushes the cube.
  // The second select lets the first cube go, the three -x walk to the other and the third select
  // picks it up, so just two of the directions count as steps.
  const std::string solution = R"(+x +z select +x
                                  select -x -x -x select +x)";
  PlayScript(solution);
  Wait(1.0f);
  ASSERT_TRUE(Active(menu->levelEndTextWin));
  EXPECT_EQ(menu->stepUsedInGame->text, "2");
  Click("returnToLevelMapButton");
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
  // Records are indexed from zero, so level 2 is at index 1.
  EXPECT_EQ(data->levelRecords[1].stepUsed, 2);
  EXPECT_GE(data->levelRecords[1].starsGet, 1);
  EXPECT_EQ(data->currentUnlockLevelNum, 3);
  EXPECT_TRUE(world.Find("level:3")->GetComponent<StageMouseDetector>()) << "the next level is open";
  Click("level:2");
  EXPECT_EQ(menu->stepRecordText->text, "2");
  // The expected text goes through the same formatter as the label, since the time taken is not
  // known beforehand.
  EXPECT_EQ(menu->timeRecordText->text, ui::Seconds(data->levelRecords[1].timeUsed));
}

TEST_F(GameFlowTest, TheNextLevelButtonLoadsTheNextLevel) {
  PlayLevel(1);
  ASSERT_EQ(menu->ingameLevelText->text, "Lv: 1");
  Win();
  Click("nextLevelButton");
  EXPECT_FALSE(Active(menu->LevelEndUi));
  EXPECT_EQ(data->currentLevel, 2);
  Wait(2.5f);
  EXPECT_EQ(menu->ingameLevelText->text, "Lv: 2");
  // The end flag and the popup's animation state were set by the win; left over, they would end or
  // cover the new level.
  EXPECT_FALSE(TaskManager::instance->isGameEnd);
  EXPECT_FALSE(menu->EndUiPopup->GetBool("isPopUp"));
}

TEST_F(GameFlowTest, ALostLevelOffersARestartThatStartsItAgain) {
  PlayLevel(2);
  TaskManager::instance->StopTask(false);  // as a countdown that runs out
  Wait(0.6f);
  ASSERT_TRUE(Active(menu->LevelEndUi));
  EXPECT_TRUE(Active(menu->levelEndTextLose));
  EXPECT_FALSE(Active(menu->timeUsedInGame));
  EXPECT_FALSE(Active(menu->stepUsedInGame));
  EXPECT_FALSE(Active(menu->nextLevelButton));
  Click("restartLevelButton_End");
  EXPECT_FALSE(Active(menu->LevelEndUi));
  EXPECT_FALSE(TaskManager::instance->isGameEnd);
  // This is checked with no wait: a restart sets the tasks going at once, without the fade that
  // loading a level goes through.
  EXPECT_TRUE(TaskManager::instance->proceedingBatch);
  Wait(0.2f);
  EXPECT_TRUE(Active(menu->IngameUI));
  EXPECT_TRUE(ControlShown("Button W"));
  EXPECT_TRUE(BoardShown());
}

// Pausing hides the controls; each resume, by the button or by Escape, must find them again.
TEST_F(GameFlowTest, PauseAndResumeAnyNumberOfTimes) {
  PlayLevel(2);
  // Three rounds resume by button, Escape and button, so each way also follows an earlier resume,
  // and the button follows an Escape.
  for (int round = 0; round < 3; ++round) {
    Click("PauseButton");
    EXPECT_TRUE(Paused()) << round;
    EXPECT_TRUE(Active(menu->LevelPauseUi)) << round;
    EXPECT_FALSE(BoardShown()) << round;
    EXPECT_FALSE(ControlShown("Button Space")) << round;
    EXPECT_FALSE(Active(menu->IngameUI)) << round;
    if (round == 1)
      Key(KeyCode::Escape);
    else
      Click("pauseCancelButton");
    EXPECT_FALSE(Paused()) << round;
    EXPECT_FALSE(Active(menu->LevelPauseUi)) << round;
    EXPECT_TRUE(BoardShown()) << round;
    EXPECT_TRUE(Active(menu->IngameUI)) << round;
    for (const char* name : {"Button W", "Button A", "Button S", "Button D", "Button Q", "Button E", "Button Space",
                             "Button Steps"})
      EXPECT_TRUE(ControlShown(name)) << name << " after resume " << round;
  }
}

TEST_F(GameFlowTest, EscapeFirstPausesThroughThePlayerControlThenResumes) {
  PlayLevel(2);
  Key(KeyCode::Escape);
  EXPECT_TRUE(Paused());
  Key(KeyCode::Escape);
  EXPECT_FALSE(Paused());
}

TEST_F(GameFlowTest, OptionsFromThePauseMenuReturnToIt) {
  PlayLevel(2);
  Click("PauseButton");
  Click("pauseOptionsButton");
  EXPECT_TRUE(Shown(menu->optionsSceneGroup) && Shown(menu->optionsSceneGroup_NoBloom));
  EXPECT_FALSE(Shown(menu->playSceneGroup));
  EXPECT_TRUE(Log::Contains("ToOptionPanel called"));
  Click("optionsConfirmButton");
  EXPECT_TRUE(Shown(menu->playSceneGroup));
  // Leaving the options must bring back the pause menu and not play itself, so the game stays
  // paused with the board and overlay hidden.
  EXPECT_TRUE(Active(menu->LevelPauseUi));
  EXPECT_TRUE(Paused());
  EXPECT_FALSE(BoardShown());
  EXPECT_FALSE(Active(menu->IngameUI));
  Click("pauseCancelButton");
  EXPECT_TRUE(ControlShown("Button W"));
}

// Escape backs out of one window at a time: the options, then the pause menu.
TEST_F(GameFlowTest, EscapeLeavesTheOptionsForThePauseMenuAndThenResumes) {
  PlayLevel(2);
  Click("PauseButton");
  Click("pauseOptionsButton");
  Key(KeyCode::Escape);
  EXPECT_TRUE(Shown(menu->playSceneGroup));
  EXPECT_FALSE(Shown(menu->optionsSceneGroup));
  EXPECT_TRUE(Active(menu->LevelPauseUi));
  EXPECT_TRUE(Paused());
  Key(KeyCode::Escape);
  EXPECT_FALSE(Paused());
  EXPECT_FALSE(Active(menu->LevelPauseUi));
}

TEST_F(GameFlowTest, TheHelpWindowLeavesTheGamePausedAndEscapeClosesOnlyIt) {
  PlayLevel(2);
  Click("PauseButton");
  Click("pauseHelpInfoButton");
  EXPECT_TRUE(Active(menu->HelpInfoUi));
  // Escape closes the topmost window: with the help open, the same key that would otherwise resume
  // must leave the game paused.
  Key(KeyCode::Escape);
  EXPECT_FALSE(Active(menu->HelpInfoUi));
  EXPECT_TRUE(Paused());
  EXPECT_FALSE(Active(menu->IngameUI));
  Click("pauseHelpInfoButton");
  Click("closeHelpInfoButton");
  EXPECT_FALSE(Active(menu->HelpInfoUi));
  EXPECT_TRUE(Paused());
}

TEST_F(GameFlowTest, LeavingPlayForTheMenusAndTheLevelMap) {
  PlayLevel(2);
  Click("BackToLevelMapButton");
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
  // The map is up at once, but the play scene is replaced behind it, and the next level is chosen
  // only after that has finished.
  Wait(2.5f);
  EXPECT_EQ(Scene(), "EmptyScene");
  Click("level:2");
  Click("levelConfirmButton");
  Wait(2.5f);
  ASSERT_EQ(Scene(), "PlayScene");
  Click("PauseButton");
  Click("pauseToMenuButton");
  EXPECT_TRUE(Shown(menu->mainSceneGroup));
  // Going to the main menu clears the chosen level; -1 stands for none.
  EXPECT_EQ(data->currentLevel, -1);
  Wait(2.5f);
  EXPECT_EQ(Scene(), "EmptyScene");
  Key(KeyCode::Space);  // the main menu works over the empty scene too
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
}

// The result comes up over the level, not under the pause menu or the options opened from it.
TEST_F(GameFlowTest, TheWinPhraseWorksWhilePaused) {
  PlayLevel(2);
  for (const char* openedFromPause : {"", "pauseOptionsButton", "pauseHelpInfoButton"}) {
    SCOPED_TRACE(openedFromPause);
    // Read anew in each round, because the next-level button moves the game on: the rounds play
    // levels 2, 3 and 4.
    const int32_t level = data->currentLevel;
    Click("PauseButton");
    if (*openedFromPause) Click(openedFromPause);
    Win();
    EXPECT_TRUE(Active(menu->levelEndTextWin));
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(Active(menu->LevelPauseUi));
    EXPECT_FALSE(Active(menu->HelpInfoUi));
    EXPECT_FALSE(Shown(menu->optionsSceneGroup_NoBloom));
    Click("nextLevelButton");
    Wait(2.5f);
    EXPECT_EQ(data->currentLevel, level + 1);
    EXPECT_FALSE(Active(menu->LevelPauseUi)) << "nor over the next level";
    EXPECT_TRUE(BoardShown());
  }
}

// Each direction control shows the key that does what it does: the bound key, whatever the side the
// camera looks from.
TEST_F(GameFlowTest, TheDirectionControlsShowTheirBoundKeys) {
  PlayLevel(2);
  auto picture = [&](const char* control) { return world.Find(control)->GetComponent<engine::Image>()->sprite; };
  // The key's name is written on the control's first child, over the picture.
  auto name = [&](const char* control) {
    return world.Find(control)->children().front()->GetComponent<engine::Text>()->text;
  };
  EXPECT_EQ(picture("Button W"), "Sprites/TextIcons/15");
  EXPECT_EQ(picture("Button Q"), "Sprites/TextIcons/9");
  EXPECT_EQ(name("Button W"), "");
  // L turns the camera, and the half second lets the turn finish before the D control is read from
  // the new side.
  Key(KeyCode::L);
  Wait(0.5f);
  EXPECT_EQ(CameraPosition::camDir, CameraPosition::Dir::right);
  EXPECT_EQ(picture("Button D"), "Sprites/TextIcons/17");
  data->upKey = KeyCode::UpArrow;
  data->backKey = KeyCode::E;
  // The controls take up a changed binding on a frame, so one has to pass before they are read.
  world.Frame();
  // A key with no picture of its own gets a blank cap with its name written on it; a key with one,
  // as E below, leaves the name empty.
  EXPECT_EQ(picture("Button W"), "Sprites/UI/KeyCap");
  EXPECT_EQ(name("Button W"), "UpArrow");
  EXPECT_EQ(picture("Button Q"), "Sprites/TextIcons/11");
  EXPECT_EQ(name("Button Q"), "");
}

// Bound anew from the pause menu, the key the tutorial waits for is the one its line names.
TEST_F(GameFlowTest, AKeyBoundDuringTheTutorialShowsInItsLineAndEndsItsStep) {
  PlayLevel(1);
  Wait(1.0f);
  const DialogueManager& guide = *DialogueManager::instance;
  ASSERT_NE(guide.currenLineMOK.find("[<sprite=15>]"), std::string::npos) << guide.currenLineMOK;
  // Goes down from the pause menu to the binding of the up key, which then takes the next key
  // pressed. The confirm buttons below climb back out in reverse order.
  for (const char* button : {"PauseButton", "pauseOptionsButton", "controlButton", "UpButton"}) Click(button);
  Key(KeyCode::I);
  for (const char* button : {"controlConfirmButton", "optionsConfirmButton", "pauseCancelButton"}) Click(button);
  Wait(1.0f);
  EXPECT_NE(guide.currenLineMOK.find("[I]"), std::string::npos) << guide.currenLineMOK;
  // The old key comes first: had W still counted, the step would already have ended and the index
  // would not be 0.
  Key(KeyCode::W);
  Wait(1.0f);
  EXPECT_EQ(TaskManager::instance->tutorialIndex, 0);
  Key(KeyCode::I);
  Wait(1.0f);
  EXPECT_EQ(TaskManager::instance->tutorialIndex, 1);
}

TEST_F(GameFlowTest, TheRestartKeyStartsTheLevelAgainWhileItRuns) {
  PlayLevel(2);
  // One push gives the restart something to undo: the count stays at 1 as long as no restart
  // happens and drops to 0 when one does.
  PlayScript("+x +z select +x wait:1");
  ASSERT_EQ(PlayState::instance->stepCount, 1);
  Click("PauseButton");
  Key(KeyCode::R);
  EXPECT_EQ(PlayState::instance->stepCount, 1) << "the pause menu has its own restart";
  Click("pauseCancelButton");
  data->restartKey = KeyCode::F5;
  Key(KeyCode::R);
  EXPECT_EQ(PlayState::instance->stepCount, 1) << "R is no longer bound";
  Key(KeyCode::F5);
  Wait(0.5f);
  EXPECT_EQ(PlayState::instance->stepCount, 0);
  EXPECT_TRUE(Active(menu->IngameUI));
  EXPECT_FALSE(TaskManager::instance->isGameEnd);
}

TEST_F(GameFlowTest, TLeavesPlayForTheLevelMap) {
  PlayLevel(2);
  Key(KeyCode::T);
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
  EXPECT_FALSE(Active(menu->IngameUI));
}

TEST_F(GameFlowTest, ALockedLevelCannotBeChosen) {
  Click("startgameTMP");
  // Progress is lowered while the map is already up, so the map has to be rebuilt before level 2
  // shows as locked.
  Unlock(1);
  menu->LoadLevelmapUI();
  world.Frame();
  Click("level:2");
  EXPECT_FALSE(Active(menu->levelContentWindow));
}

TEST_F(GameFlowTest, TheOverlaysUndoButtonTakesBackTheLastPush) {
  PlayLevel(2);
  PlayScript("+x +z select +x wait:1");
  ASSERT_EQ(PlayState::instance->stepCount, 1);
  Click("undoButton");
  EXPECT_EQ(PlayState::instance->stepCount, 0);
  // The count must stop at 0 and not go below it.
  Click("undoButton");  // nothing left to take back
  EXPECT_EQ(PlayState::instance->stepCount, 0);
}

TEST_F(GameFlowTest, ConfirmingALevelOutOfRangeStaysOnTheMap) {
  Click("startgameTMP");
  Click("level:2");
  // The number is overwritten after a valid choice, so the confirm button itself meets a level one
  // past the last.
  data->currentLevel = data->MAX_STAGE_NUM + 1;
  Click("levelConfirmButton");
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
  EXPECT_TRUE(Active(menu->levelMap));
  // Waits as long as a level takes to load elsewhere, so a scene change started by mistake would
  // have shown by now.
  Wait(2.5f);
  EXPECT_EQ(Scene(), "MainScene");
}

}  // namespace
