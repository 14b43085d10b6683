// Every screen by keys and by controller: the focus of the topmost screen, where it starts, how it
// moves and what backing out closes; and the game from launch to a won level and on, played with
// keys only and with controller buttons only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mechanics/CubeController.h"
#include "platform/FocusNavigation.h"
#include "platform/FollowCamera.h"
#include "platform/Localization.h"
#include "platform/UiEventSystem.h"
#include "platform/UiLayout.h"
#include "presentation/CameraPosition.h"
#include "ui/MenuFocus.h"
#include "ui/MenuWorld.h"

using engine::KeyCode;
using engine::PadButton;

namespace {

// Adds to MenuWorld what the focus tests need: the MenuFocus component, presses of controller
// buttons and a way to set progress. Tests launch the game themselves and then set progress,
// before the map is opened.
class MenuFocusTest : public MenuWorld {
 protected:
  // Hides the base class's Launch to look up the MenuFocus afterwards, as there is none before the
  // game runs. A failing ASSERT here leaves this function only, not the test that called it.
  void Launch() {
    MenuWorld::Launch();
    focus = world.FindComponent<MenuFocus>();
    ASSERT_TRUE(focus);
  }
  // Goes through Apply as a replay token, one press per call. Tests that hold a button queue its
  // down and up themselves.
  void Pad(PadButton button) { Apply({.kind = ReplayToken::Kind::Pad, .button = button}); }
  std::string Focused() const { return focus->focused() ? focus->focused()->name : std::string("(none)"); }
  // A ring that was never made counts as hidden, the same as one that is switched off.
  bool RingShown() const {
    const engine::GameObject* ring = world.Find("FocusRing");
    return ring && ring->activeSelf();
  }
  // Levels 1 to `won` won, and every level up to `open` open.
  void Progress(int32_t won, int32_t open) {
    Unlock(open);
    // One star is enough to count as won. Progress(26, 30) stars entries 0 to 25 and leaves levels
    // 27 to 30 open and unwon. The records for levels 1 to `won` must exist.
    for (int32_t n = 1; n <= won; ++n) data->levelRecords[static_cast<size_t>(n - 1)].starsGet = 1;
  }

  MenuFocus* focus = nullptr;
};

// Level 2 won with the keys its solution stands for, seen from the side the level starts on.
constexpr KeyCode kLevel2Keys[] = {KeyCode::D, KeyCode::Q, KeyCode::Space, KeyCode::D, KeyCode::Space,
                                   KeyCode::A, KeyCode::A, KeyCode::A,     KeyCode::Space, KeyCode::D};
// The same ten moves as the key list, entry by entry: D is DpadRight, A is DpadLeft, Q is
// LeftShoulder and Space is the A button. A change to one list needs the same change in the other.
constexpr PadButton kLevel2Pad[] = {PadButton::DpadRight, PadButton::LeftShoulder, PadButton::A,
                                    PadButton::DpadRight, PadButton::A,            PadButton::DpadLeft,
                                    PadButton::DpadLeft,  PadButton::DpadLeft,     PadButton::A,
                                    PadButton::DpadRight};

// One unbroken run without the pointer: each step relies on the focus that the step before left,
// so the focus is checked before it is used. A wrong starting focus would otherwise send Return to
// another button and fail far from the cause.
TEST_F(MenuFocusTest, KeysAloneGoFromTheMainMenuThroughALevelToTheNextAndThroughThePauseMenu) {
  Launch();
  Progress(1, 2);
  EXPECT_EQ(Focused(), "startgameTMP");
  Key(KeyCode::Return);
  Wait(1.6f);
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
  EXPECT_EQ(Focused(), "level:2") << "the first open level not won yet";
  Key(KeyCode::Return);
  EXPECT_TRUE(Active(menu->levelContentWindow));
  EXPECT_EQ(Focused(), "levelConfirmButton");
  Key(KeyCode::Return);
  Wait(3.0f);
  ASSERT_EQ(Scene(), "PlayScene");
  EXPECT_EQ(data->currentLevel, 2);
  EXPECT_FALSE(RingShown()) << "in play the keys play";
  for (KeyCode key : kLevel2Keys) {
    Key(key);
    // Gives each move time to finish before the next key, as the solution counts on the cubes
    // having come to rest.
    Wait(1.0f);
  }
  Wait(1.0f);
  ASSERT_EQ(ScriptPlayer::Result(), "won");
  EXPECT_EQ(Focused(), "nextLevelButton");
  EXPECT_TRUE(RingShown());
  Key(KeyCode::Return);
  Wait(3.0f);
  EXPECT_EQ(data->currentLevel, 3);
  Key(KeyCode::Escape);
  ASSERT_TRUE(Paused());
  EXPECT_EQ(Focused(), "pauseCancelButton");
  Key(KeyCode::Escape);
  EXPECT_FALSE(Paused());
  // Pauses again, then goes down twice: from pauseCancelButton past restartLevelButton to
  // pauseOptionsButton, once by the arrow and once by the bound key.
  Key(KeyCode::Escape);
  Key(KeyCode::DownArrow);
  Key(KeyCode::S);  // the bound down key moves the focus too
  EXPECT_EQ(Focused(), "pauseOptionsButton");
  Key(KeyCode::Return);
  EXPECT_TRUE(Shown(menu->optionsSceneGroup));
  Key(KeyCode::Escape);
  // Options was opened from the pause menu, so Escape leads back there with the game still paused;
  // it takes a second Escape to resume.
  EXPECT_TRUE(Active(menu->LevelPauseUi));
  EXPECT_TRUE(Paused());
  Key(KeyCode::Escape);
  EXPECT_FALSE(Paused());
}

TEST_F(MenuFocusTest, ControllerButtonsAloneDoTheSame) {
  Launch();
  Progress(1, 2);
  Pad(PadButton::A);
  Wait(1.6f);
  EXPECT_EQ(Focused(), "level:2");
  Pad(PadButton::A);
  // The second press confirms in the level's window, whose focus starts on levelConfirmButton, so
  // nothing has to be moved in between.
  Pad(PadButton::A);
  Wait(3.0f);
  ASSERT_EQ(data->currentLevel, 2);
  for (PadButton button : kLevel2Pad) {
    Pad(button);
    Wait(1.0f);
  }
  Wait(1.0f);
  ASSERT_EQ(ScriptPlayer::Result(), "won");
  EXPECT_EQ(world.input.lastDevice(), engine::InputDevice::Pad);
  Pad(PadButton::A);
  Wait(3.0f);
  EXPECT_EQ(data->currentLevel, 3);
  ASSERT_TRUE(world.Find("Button W"));
  EXPECT_EQ(world.Find("Button W")->GetComponent<engine::Image>()->sprite, "Sprites/PadIcons/DpadUp")
      << "the on-screen hints show the controller's buttons";
  Pad(PadButton::Start);
  ASSERT_TRUE(Paused());
  Pad(PadButton::Start);
  EXPECT_FALSE(Paused()) << "Start resumes";
  Pad(PadButton::Start);
  // The D-pad and the left stick each move the focus one step, so together they cover the two
  // downs to the options button.
  Pad(PadButton::DpadDown);
  Pad(PadButton::LeftStickDown);
  Pad(PadButton::A);
  EXPECT_TRUE(Shown(menu->optionsSceneGroup));
  // B backs out one screen, as Escape does, and on the pause menu itself it resumes.
  Pad(PadButton::B);
  EXPECT_TRUE(Paused());
  EXPECT_TRUE(Active(menu->LevelPauseUi));
  Pad(PadButton::B);
  EXPECT_FALSE(Paused());
  // A single key press is enough to change the device in use, and the hints follow it without the
  // scene being loaded again.
  Key(KeyCode::W);
  ASSERT_TRUE(world.Find("Button W"));
  EXPECT_EQ(world.Find("Button W")->GetComponent<engine::Image>()->sprite, "Sprites/TextIcons/15")
      << "and the keys' pictures again once the keyboard is used";
}

// Opens three layers, the map, the level's window and the progress window, and takes them off one
// at a time. After each Escape the layer beneath is checked too, so one press closing two layers
// would be caught.
TEST_F(MenuFocusTest, EscapeClosesExactlyTheTopmostWindow) {
  Launch();
  Progress(0, 1);
  Key(KeyCode::Return);
  Wait(1.6f);
  Key(KeyCode::Return);
  ASSERT_TRUE(Active(menu->levelContentWindow));
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "openLeaderboardButton");
  Key(KeyCode::Return);
  ASSERT_TRUE(Active(menu->levelLeaderboardWindow));
  EXPECT_EQ(Focused(), "closeLeaderboardButton");
  Key(KeyCode::Escape);
  EXPECT_FALSE(Active(menu->levelLeaderboardWindow));
  EXPECT_TRUE(Active(menu->levelContentWindow)) << "only the progress window closed";
  Key(KeyCode::Escape);
  EXPECT_FALSE(Active(menu->levelContentWindow));
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup)) << "only the description closed";
  EXPECT_EQ(Focused(), "level:1") << "back on the level it described";
  Key(KeyCode::Escape);
  EXPECT_TRUE(Shown(menu->mainSceneGroup));
  EXPECT_FALSE(Shown(menu->levelmapSceneGroup));
}

// With 26 levels won the first open one left is 27, on page (27 - 1) / 24 = 1. That page starts at
// level 25, two steps to the left. The tiles stand in rows of six, so going left from the first
// row's start lands on level 6, the end of the first row on page 0.
TEST_F(MenuFocusTest, TheLevelMapOpensOnThePageOfTheFirstOpenLevelNotWonAndItsEdgesTurnThePage) {
  Launch();
  Progress(26, 30);
  Key(KeyCode::Return);
  Wait(1.6f);
  EXPECT_EQ(menu->currentLevelPage, 1);
  EXPECT_EQ(Focused(), "level:27");
  Key(KeyCode::LeftArrow);
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "level:25");
  Key(KeyCode::A);  // the first column: the page before, the same row's far end
  EXPECT_EQ(menu->currentLevelPage, 0);
  EXPECT_EQ(Focused(), "level:6");
  // Lets the slide to page 0 finish before the next key turns the page again.
  Wait(3.0f);
  Key(KeyCode::RightArrow);  // the last column: the page after
  EXPECT_EQ(menu->currentLevelPage, 1);
  EXPECT_EQ(Focused(), "level:25");
  Key(KeyCode::UpArrow);
  EXPECT_EQ(Focused(), "levelBackButton") << "nothing above the first row but Back";
}

TEST_F(MenuFocusTest, LeftAndRightChangeAFocusedSliderAndCycleTheLanguage) {
  Launch();
  Key(KeyCode::DownArrow);
  EXPECT_EQ(menu->NowMode(), 1);
  Key(KeyCode::Return);
  ASSERT_TRUE(Shown(menu->optionsSceneGroup));
  EXPECT_EQ(Focused(), "musicSlider");
  // The starting volume is whatever the settings hold, so the expected values are clamped to 0 and
  // 100 as the slider is. A step is 5 of a range of 100.
  const float music = menu->musicSlider->value();
  Key(KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(menu->musicSlider->value(), std::max(0.0f, music - 5.0f)) << "a twentieth of its range";
  const float lowered = menu->musicSlider->value();
  Key(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(menu->musicSlider->value(), std::min(100.0f, lowered + 5.0f));
  for (int i = 0; i < 3; ++i) Key(KeyCode::DownArrow);
  ASSERT_EQ(Focused(), "langButton");
  const Language before = data->languageValue;
  Key(KeyCode::RightArrow);
  EXPECT_NE(data->languageValue, before);
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(data->languageValue, before);
  Key(KeyCode::LeftArrow);
  // There are three languages, and adding 2 modulo 3 is one step back: from 0 it gives 2. The
  // press before this one had returned to the starting language.
  EXPECT_EQ(static_cast<int>(data->languageValue), (static_cast<int>(before) + 2) % 3) << "and round the other way";
  EXPECT_EQ(Focused(), "langButton") << "Left and Right change it instead of moving the focus";
}

// While a row waits, the next key belongs to the binding and must not also act on the menu.
// Return, K and Escape are each pressed in that state or on the way into it, and each may have one
// effect only.
TEST_F(MenuFocusTest, AFocusedKeyRowWaitsForAKeyAsAClickDoes) {
  Launch();
  Key(KeyCode::DownArrow);
  Key(KeyCode::Return);
  // Three steps lead from the music slider to the language button, and the fourth to the confirm
  // button.
  for (int i = 0; i < 4; ++i) Key(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "optionsConfirmButton") << "straight down from the language button";
  Key(KeyCode::LeftArrow);
  ASSERT_EQ(Focused(), "controlButton");
  Key(KeyCode::Return);
  ASSERT_TRUE(Active(menu->KeySettingPage));
  EXPECT_EQ(Focused(), "UpButton");
  Key(KeyCode::Return);
  EXPECT_TRUE(menu->isSettingControlButton) << "waits for a key";
  EXPECT_EQ(data->upKey, KeyCode::W) << "the Return that chose the row is not its new key";
  Key(KeyCode::K);
  EXPECT_FALSE(menu->isSettingControlButton);
  EXPECT_EQ(data->upKey, KeyCode::K);
  EXPECT_EQ(Focused(), "UpButton") << "the new key did not move the focus";
  Key(KeyCode::Return);
  Key(KeyCode::Escape);  // cancels the wait, and only that
  EXPECT_FALSE(menu->isSettingControlButton);
  EXPECT_EQ(data->upKey, KeyCode::K);
  EXPECT_TRUE(Active(menu->KeySettingPage));
  Key(KeyCode::Escape);
  EXPECT_TRUE(Active(menu->OptionPage));
  EXPECT_EQ(Focused(), "controlButton") << "back where the key page was opened";
  Key(KeyCode::Escape);
  EXPECT_TRUE(Shown(menu->mainSceneGroup));
}

// The pointer moves the focus as it comes to rest on a widget; a key then moves the focus on
// without taking away the hover look of the widget under the pointer.
TEST_F(MenuFocusTest, HoveringMovesTheFocusAndKeysHideNothingThePointerSelected) {
  Launch();
  PlayLevel(1);
  Key(KeyCode::Escape);
  ASSERT_TRUE(Paused());
  engine::GameObject* restart = world.Find("restartLevelButton");
  ASSERT_TRUE(restart);
  const glm::vec2 screen{world.input.screenWidth(), world.input.screenHeight()};
  // Aims at the middle of the button as laid out for the current screen size, so no fixed
  // coordinates are needed. The position is queued, so it takes effect in the wait that follows.
  world.input.QueuePointerPosition(engine::UiRect(*restart, screen).Center());
  Wait(0.1f);
  EXPECT_EQ(Focused(), "restartLevelButton");
  // The button's glow is a separate object; its being active is what shows that the pointer has
  // selected the button.
  engine::GameObject* glow = world.Find("restartLevelButtonBloom");
  ASSERT_TRUE(glow);
  EXPECT_TRUE(glow->activeSelf());
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "pauseOptionsButton");
  EXPECT_TRUE(glow->activeSelf()) << "the pointer's choice still shows";
  EXPECT_TRUE(restart->GetComponent<engine::Button>()->pointerInside);
  Key(KeyCode::Return);
  EXPECT_TRUE(Shown(menu->optionsSceneGroup)) << "the key chose the focus, not the widget under the pointer";
}

TEST_F(MenuFocusTest, ALostLevelStartsOnTryAgain) {
  Launch();
  PlayLevel(1);
  ASSERT_TRUE(TaskManager::instance);
  // Ends the level as lost directly, without having to play it to a loss.
  TaskManager::instance->StopTask(false);
  Wait(1.0f);
  ASSERT_EQ(ScriptPlayer::Result(), "lost");
  // The end screen has its own restart button, a different object from the pause menu's
  // restartLevelButton.
  EXPECT_EQ(Focused(), "restartLevelButton_End");
}

// The arrows and the bound keys are mixed on purpose: both have to move the same focus, and
// NowMode has to follow it, from 0 for the top entry to 2 for the questionnaire. Space chooses as
// Return does.
TEST_F(MenuFocusTest, TheMainMenuKeysAreTheFocusAndTheSelectionMarkerFollowsIt) {
  Launch();
  Key(KeyCode::DownArrow);
  Key(KeyCode::S);
  EXPECT_EQ(menu->NowMode(), 2);
  EXPECT_EQ(Focused(), "questionnaireTMP");
  EXPECT_TRUE(menu->questionnaireTMP->underline);
  Key(KeyCode::UpArrow);
  Key(KeyCode::W);
  Key(KeyCode::W);  // the top entry stays
  EXPECT_EQ(menu->NowMode(), 0);
  Key(KeyCode::Space);
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
}

// In play the right stick turns the camera around the stage until it looks from another side, and
// the triggers pull it out and move it in; paused, neither does anything.
TEST_F(MenuFocusTest, TheRightStickOrbitsTheCameraAndTheTriggersZoom) {
  Launch();
  Progress(1, 2);
  PlayLevel(2);
  CubeController* player = ScriptPlayer::Controller();
  ASSERT_TRUE(player && player->cameraRig);
  // A reference, so later reads see the camera as it is then; the angle and radius below are
  // copies taken before it moves.
  engine::FollowCamera& rig = *player->cameraRig;
  const float angle = rig.xAxis.value;
  const float radius = rig.orbits[1].radius;
  const CameraPosition::Dir side = CameraPosition::camDir;
  // Pressed and released by hand with a wait between, because the camera turns for as long as the
  // stick is held.
  world.input.QueuePadButton(PadButton::RightStickRight, true);
  Wait(1.5f);
  world.input.QueuePadButton(PadButton::RightStickRight, false);
  Wait(0.2f);
  // The angle is kept within one turn and may have wrapped, so the difference is brought back into
  // 0 to 360: from 350 to 100 is -250, plus 720 is 470, and modulo 360 that is 110 degrees turned.
  EXPECT_GT(std::fmod(rig.xAxis.value - angle + 720.0f, 360.0f), 90.0f) << "turned, the angle kept within a turn";
  EXPECT_NE(CameraPosition::camDir, side) << "the keys now push along the new side";
  world.input.QueuePadButton(PadButton::LeftTrigger, true);
  Wait(0.5f);
  world.input.QueuePadButton(PadButton::LeftTrigger, false);
  Wait(0.1f);
  EXPECT_GT(rig.orbits[1].radius, radius) << "pulled out";
  const float out = rig.orbits[1].radius;
  world.input.QueuePadButton(PadButton::RightTrigger, true);
  Wait(0.5f);
  world.input.QueuePadButton(PadButton::RightTrigger, false);
  Wait(0.1f);
  // Measured against the pulled-out radius and not the first one, since the two triggers need not
  // cancel out exactly.
  EXPECT_LT(rig.orbits[1].radius, out) << "moved in";

  Pad(PadButton::Start);
  ASSERT_TRUE(Paused());
  const float pausedAngle = rig.xAxis.value;
  world.input.QueuePadButton(PadButton::RightStickLeft, true);
  Wait(0.5f);
  world.input.QueuePadButton(PadButton::RightStickLeft, false);
  Wait(0.1f);
  // Exact equality is meant: paused, the angle may not creep even a little while the stick is
  // held.
  EXPECT_EQ(rig.xAxis.value, pausedAngle);
}

}  // namespace
