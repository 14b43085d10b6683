/*
 * Takes the game past its last level and checks what the player meets in each build mode, then the
 * demo's questionnaire stops and the closing video. The ending cases share a SetUp that wins level
 * 2 as the last level and presses the next-level button, so the test body starts with the ending
 * already under way. The questionnaire and video tests call the menu's methods directly instead of
 * playing. The waits in a test add up, so changing one moves the later checks along the ending's
 * timeline.
 */
#include <string>

#include <gtest/gtest.h>

#include "NamedCases.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "presentation/AudioManager.h"
#include "ui/BuildSettings.h"
#include "ui/MenuWorld.h"

namespace {

using named_cases::PrintTo;

// The name becomes the suffix of the test's name, and the mode picks both the build that SetUp
// imitates and the branch of checks that is run.
struct EndingCase {
  const char* name;
  DevelopmentMode mode;
};

// The last shipped level won, then the next-level button.
class EndingsTest : public MenuWorld, public testing::WithParamInterface<EndingCase> {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    Launch();
    data->developmentMode = GetParam().mode;  // over the shipped levels, which only a release build has
    data->MAX_STAGE_NUM = 2;                  // the last level on the first page
    // The last level is lowered to 2 before this because both the unlocking and the play read it;
    // winning level 2 then leaves no level 3 to go on to.
    Unlock(data->MAX_STAGE_NUM);
    PlayLevel(data->MAX_STAGE_NUM);
    Type(std::string(build::kWinPhrase));
    Wait(0.6f);
    // A fatal failure in SetUp keeps the test body from running, so the ending is not judged when
    // the win itself did not come up.
    ASSERT_TRUE(Active(menu->nextLevelButton));
    Click("nextLevelButton");
  }
};

TEST_P(EndingsTest, AfterTheLastLevel) {
  switch (GetParam().mode) {
    case DevelopmentMode::Demo:
      EXPECT_TRUE(Active(menu->backgroundTBC));
      // At 1.8 seconds the line is caught half typed: a second's pause and then a letter every 0.1
      // seconds gives about 8 of its 18 letters, and 5 to 11 are accepted.
      Wait(1.0f + 0.1f * 8);
      EXPECT_TRUE(std::string("To Be Continued...").starts_with(menu->TBC->text)) << menu->TBC->text;
      EXPECT_GT(menu->TBC->text.size(), 4u);
      EXPECT_LT(menu->TBC->text.size(), 12u);
      // The clock is now at 4.2 seconds, with the line complete and the main menu still hidden;
      // the menu has to appear by 4.5.
      Wait(0.1f * 10 + 1.4f);
      EXPECT_EQ(menu->TBC->text, "To Be Continued...");
      EXPECT_FALSE(Shown(menu->mainSceneGroup));
      Wait(0.3f);
      EXPECT_TRUE(Shown(menu->mainSceneGroup));
      EXPECT_FALSE(Active(menu->TBC));
      EXPECT_FALSE(Active(menu->backgroundTBC));
      Wait(2.0f);
      EXPECT_EQ(Scene(), "EmptyScene");
      break;
    case DevelopmentMode::Release:
      EXPECT_TRUE(Shown(menu->endSceneGroup) && Shown(menu->endSceneGroup_NoBloom));
      Wait(10.0f);
      EXPECT_EQ(Scene(), "EmptyScene");
      EXPECT_TRUE(Shown(menu->endSceneGroup)) << "the ending stays until the player goes on";
      EXPECT_FALSE(Shown(menu->levelmapSceneGroup));
      Click("endContinueButton");
      EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
      EXPECT_FALSE(Shown(menu->endSceneGroup));
      Wait(2.1f);
      EXPECT_EQ(Scene(), "EmptyScene");
      EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
      break;
    default:
      // A test build has no ending: the play scene stays loaded with its overlay put away.
      Wait(5.0f);
      EXPECT_EQ(Scene(), "PlayScene");
      EXPECT_FALSE(Active(menu->IngameUI));
      EXPECT_FALSE(Shown(menu->endSceneGroup));
      EXPECT_FALSE(Active(menu->TBC));
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, EndingsTest,
                         testing::Values(EndingCase{"demo", DevelopmentMode::Demo},
                                         EndingCase{"release", DevelopmentMode::Release},
                                         EndingCase{"test", DevelopmentMode::InnerTest_local}),
                         [](const auto& info) { return std::string(info.param.name); });

// Demo builds stop after levels 10 and 15 to invite the player to the questionnaire.
class QuestionnaireTest : public MenuWorld, public testing::WithParamInterface<int32_t> {};

TEST_P(QuestionnaireTest, DemoBuildsPauseAfterLevelsTenAndFifteen) {
  Launch(DevelopmentMode::Demo);
  const int32_t level = GetParam();
  // With 20 levels, even 15 has a next one, so the last level's ending cannot get in the way of
  // the questionnaire.
  data->MAX_STAGE_NUM = 20;
  data->currentLevel = level;
  menu->SetupUIGroups();
  menu->ToNextLevel(true);
  const bool asks = level == 10 || level == 15;
  EXPECT_EQ(Active(menu->QuestionnaireWindow), asks);
  if (!asks) {
    EXPECT_EQ(data->currentLevel, level + 1);
    return;
  }
  EXPECT_EQ(Active(menu->questionnaire10), level == 10);
  EXPECT_EQ(Active(menu->questionnaire15), level == 15);
  // Opening the questionnaire does not count as going on: the window stays and the level is
  // unchanged until the confirm button is pressed.
  Click("ToQuestionnaire");
  EXPECT_TRUE(Active(menu->QuestionnaireWindow));
  EXPECT_EQ(data->currentLevel, level);
  Click("NextLevelConfirm");
  EXPECT_FALSE(Active(menu->QuestionnaireWindow));
  EXPECT_EQ(data->currentLevel, level + 1);
}

// Level 9 is the counter-example, which goes straight on to 10.
INSTANTIATE_TEST_SUITE_P(Levels, QuestionnaireTest, testing::Values(9, 10, 15));

using EndVideoTest = MenuWorld;

TEST_F(EndVideoTest, PreparedAtStartAndPlayedToNearItsEndBeforeTheMainMenu) {
  Launch();
  EXPECT_TRUE(engine::Log::Contains("videoprepared"));
  menu->ToEndPanel();
  ASSERT_TRUE(menu->videoPlayer);
  menu->VideoObject->SetActive(true);
  engine::AudioSource& music = *AudioManager::instance->musicPlayer;
  // The fade is measured from this value, 0.8 down to 0.4 after one second, and the same value
  // must be back once the video is over.
  music.SetVolume(0.8f);
  menu->StartRoutine(menu->VideoPlayToEnd(menu->videoPlayer));
  Wait(1.0f);
  EXPECT_NEAR(music.volume(), 0.4f, 0.02f) << "half the volume a second";
  Wait(1.1f);
  EXPECT_TRUE(menu->videoPlayer->isPlaying());
  // A full video length on top of the 2.1 seconds already waited puts the clock past the end of
  // the video.
  Wait(static_cast<float>(menu->videoPlayer->length()));
  EXPECT_FALSE(Active(menu->VideoObject));
  EXPECT_FLOAT_EQ(music.volume(), 0.8f);
  EXPECT_TRUE(Shown(menu->mainSceneGroup));
}

TEST_F(EndVideoTest, TheEndButtonsAndTheBackgroundPicture) {
  Launch();
  // A lost result is brought up first because it offers the restart button, which gives the hiding
  // something to hide.
  menu->LevelEnd(false);
  menu->HideEndGameButtons();
  EXPECT_FALSE(Active(menu->restartLevelButton_End));
  EXPECT_FALSE(Active(menu->returnToLevelMapButton));
  menu->SetBackgroundImage("Sprites/Background/Meadow");
  EXPECT_EQ(menu->gameBackground->sprite, "Sprites/Background/Meadow");
  menu->PlayEndVideo();
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
}

}  // namespace
