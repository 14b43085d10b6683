/*
 * Drives the main menu, the demo's exit question, the options panel and the key page inside the
 * test process, by clicks, keys and typed text. The fixtures for the menu and the options launch
 * the game in SetUp, and the options one also opens its panel, so a test body starts on the screen
 * it is about. Checks read the fields of the controller and the data manager directly, then the
 * stored preferences or the log where an effect goes further. StoredLanguageTest launches in the
 * test body instead, because its preference has to be in place first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/UiLayout.h"
#include "presentation/AudioManager.h"
#include "ui/BuildSettings.h"
#include "ui/MenuWorld.h"

namespace {

using engine::KeyCode;
using engine::Log;

// Starts on the main menu of a release launch. The entries count from 0: start, options,
// questionnaire, exit.
class MainMenuTest : public MenuWorld {
 protected:
  void SetUp() override {
    // Must come before Launch: it resets the process state that the launch builds on, and `menu`
    // and `data` stay null until Launch fills them.
    MenuWorld::SetUp();
    // A failed ASSERT in Launch returns from Launch only, but GoogleTest then skips the test body,
    // so the tests can use `menu` and `data` unchecked.
    Launch();
  }
  // Drops z, so that the marker compares with the controller's two-dimensional places. The
  // comparison is exact, with no tolerance.
  glm::vec2 Marker() const { return {menu->selectionIcon->localPosition().x, menu->selectionIcon->localPosition().y}; }
  // Whether the action played a sound effect.
  template <class Action>
  bool Sounds(Action action) {
    engine::AudioSource& effects = *AudioManager::instance->soundEffectPlayer;
    // A sound left over from an earlier step would otherwise count as the action's own.
    effects.Stop();
    action();
    return effects.IsPlaying();
  }
};

// The selection goes 0, 0 (W at the top), 1, then 2, 3, 3 for the three S presses, back to 2 for
// the questionnaire, and 1, 0 before the last Space opens the level map.
TEST_F(MainMenuTest, KeysMoveTheSelectionWithinTheFourEntries) {
  EXPECT_EQ(menu->NowMode(), 0);
  EXPECT_EQ(Marker(), menu->startPos);
  Key(KeyCode::W);  // already at the top
  EXPECT_EQ(menu->NowMode(), 0);
  Key(KeyCode::DownArrow);
  EXPECT_EQ(menu->NowMode(), 1);
  EXPECT_EQ(Marker(), menu->optPos);
  // The underline moves with the marker: the new entry gains it and the old one loses it.
  EXPECT_TRUE(menu->optionsTMP->underline);
  EXPECT_FALSE(menu->startgameTMP->underline);
  Key(KeyCode::S);
  Key(KeyCode::S);
  Key(KeyCode::S);  // already at the bottom
  EXPECT_EQ(menu->NowMode(), 3);
  EXPECT_EQ(Marker(), menu->exitPos);
  Key(KeyCode::UpArrow);
  EXPECT_EQ(Marker(), menu->quesPos);  // the English place
  Key(KeyCode::Space);  // opens the questionnaire address
  EXPECT_TRUE(Log::Contains(std::string("open url: ") + std::string(build::kQuestionnaireAddressEnglish)));
  Key(KeyCode::W);
  Key(KeyCode::W);
  Key(KeyCode::Space);
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
  // Read after the map has opened, so the check is only that S changes nothing, whatever the value
  // is.
  const int32_t mode = menu->NowMode();
  Key(KeyCode::S);  // the main menu is hidden
  EXPECT_EQ(menu->NowMode(), mode);
}

TEST_F(MainMenuTest, ReturnChoosesAsSpaceDoes) {
  Key(KeyCode::DownArrow);
  Key(KeyCode::Return);
  EXPECT_TRUE(Shown(menu->optionsSceneGroup));
}

// The window may open under the pointer: the menu still opens on Start Game, and the pointer
// selects once it moves.
TEST_F(MainMenuTest, APointerRestingOnAnEntryAtLaunchDoesNotSelectIt) {
  const glm::vec2 screen{world.input.screenWidth(), world.input.screenHeight()};
  const glm::vec2 questionnaire = engine::UiRect(menu->questionnaireTMP->gameObject(), screen).Center();
  // The position is queued with no earlier one from this test to compare it with; after three
  // frames it has been taken in and the selection must still be 0.
  world.input.QueuePointerPosition(questionnaire);
  world.Frames(3);
  EXPECT_EQ(menu->NowMode(), 0);
  // Choosing proves that Start Game is what opens, not merely that the number says so.
  Key(KeyCode::Return);
  EXPECT_TRUE(Shown(menu->levelmapSceneGroup));
  Click("levelBackButton");
  Wait(2.0f);
  // Three units to the side is still on the same entry, so the movement alone makes the
  // difference.
  world.input.QueuePointerPosition(questionnaire + glm::vec2(3, 0));
  world.Frame();
  EXPECT_EQ(menu->NowMode(), 2);
}

TEST_F(MainMenuTest, SelectingTheSelectedEntryPlaysNoSoundButRedraws) {
  EXPECT_FALSE(Sounds([&] { menu->CheckNowMode(0); }));
  EXPECT_TRUE(Sounds([&] { menu->CheckNowMode(1); }));
  // Marker and underline are spoiled by hand, so the silent repeat of CheckNowMode(1) has to be
  // seen putting both back.
  menu->selectionIcon->SetLocalPosition({0, 0, 0});
  menu->optionsTMP->underline = false;
  EXPECT_FALSE(Sounds([&] { menu->CheckNowMode(1); }));
  EXPECT_EQ(Marker(), menu->optPos);
  EXPECT_TRUE(menu->optionsTMP->underline);
  EXPECT_FALSE(Sounds([&] { Key(KeyCode::W); Key(KeyCode::W); }) && menu->NowMode() != 0);
  // SetNowMode clamps to the range 0 to 3: 7 becomes 3 and -2 becomes 0.
  menu->SetNowMode(7);
  EXPECT_EQ(menu->NowMode(), 3);
  menu->SetNowMode(-2);
  EXPECT_EQ(menu->NowMode(), 0);
}

// One click does both jobs: the pointer over the entry moves the selection from 0 to 1, and the
// press opens the options.
TEST_F(MainMenuTest, ThePointerSelectsByHoverAndChoosesByPress) {
  Click("optionsTMP");
  EXPECT_EQ(menu->NowMode(), 1);
  EXPECT_TRUE(Shown(menu->optionsSceneGroup));
  EXPECT_EQ(Marker(), menu->optPos);
}

// Quitting only raises a request, which is why the test can go on and look at the window
// afterwards.
TEST_F(MainMenuTest, ExitQuitsAtOnceOutsideADemo) {
  Click("exitgameTMP");
  EXPECT_TRUE(engine::Application::IsQuitRequested());
  EXPECT_FALSE(Active(menu->ExitWindow));
}

TEST_F(MainMenuTest, VersionShownInAReleaseBuild) { EXPECT_EQ(menu->versionText->text, "V " + data->currentVersion); }

// A key typed before the phrase spoils it until three seconds pass without a key.
TEST_F(MainMenuTest, TheUnlockPhraseAndItsThreeSecondBuffer) {
  // Gives the unlock a small known result: the phrase raises the unlocked level from 1 to this
  // number.
  data->MAX_STAGE_NUM = 5;
  Type("x" + std::string(build::kUnlockPhrase));
  EXPECT_EQ(data->currentUnlockLevelNum, 1);
  // Just under the limit, so the second phrase is added to a buffer that still begins with the x.
  // Its keys start the three seconds anew, and the 3.1 s wait further down is counted from them.
  Wait(2.9f);
  Type(std::string(build::kUnlockPhrase));
  EXPECT_EQ(data->currentUnlockLevelNum, 1) << "the buffer was kept: less than 3 s without a key";
  Wait(3.1f);
  Type(std::string(build::kUnlockPhrase));
  EXPECT_EQ(data->currentUnlockLevelNum, 5);
  // An accepted phrase empties the buffer, so it cannot spoil what is typed next.
  EXPECT_TRUE(menu->cheatCode.empty());
}

// The same menu launched as a demo, where leaving asks about the questionnaire first, the unlock
// phrase does nothing and no version is shown.
class DemoMenuTest : public MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    Launch(DevelopmentMode::Demo);
  }
};

// The first exit opens the question, DontShowAgain sets isOffQuestion, and CheckQuestionnaire
// closes the window and opens the address. The second exit finds the flag set and quits without
// asking.
TEST_F(DemoMenuTest, ExitAsksUntilTheChoiceIsSaved) {
  data->MAX_STAGE_NUM = 5;
  Type(std::string(build::kUnlockPhrase));
  EXPECT_EQ(data->currentUnlockLevelNum, 1) << "the unlock phrase is for release builds";
  EXPECT_TRUE(menu->versionText->text.empty());
  Click("exitgameTMP");
  EXPECT_FALSE(engine::Application::IsQuitRequested());
  // Fatal, because the next clicks are on buttons of this window.
  ASSERT_TRUE(Active(menu->ExitWindow));
  Click("DontShowAgain");
  EXPECT_TRUE(data->isOffQuestion);
  Click("CheckQuestionnaire");
  EXPECT_FALSE(Active(menu->ExitWindow));
  EXPECT_FALSE(menu->mainSceneGroup_NoBloom->blocksPointer);
  EXPECT_TRUE(Log::Contains(std::string("open url: ") + std::string(build::kQuestionnaireAddressEnglish)));
  Click("exitgameTMP");
  EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(DemoMenuTest, TheSavedChoiceHoldsAfterARestart) {
  data->isOffQuestion = true;
  data->SaveUserData();
  // The first world leaves its scene before the second is launched, since both use the same static
  // manager instances.
  world.LoadScene("EmptyScene");
  world.Frame();
  // The fixture's `player`, `menu` and `data` belong to the first world, so this one is driven
  // through the static instances instead.
  engine::World second;
  GameConfig config;
  config.developmentMode = DevelopmentMode::Demo;
  LaunchGame(second, config);
  second.Frames(2);
  ASSERT_TRUE(DataManager::instance->isOffQuestion);
  // Entry 3 is the exit. Without the saved choice a demo would open the question here and request
  // no quit.
  MenuController::instance->SetNowMode(3);
  MenuController::instance->OnChooseNowMode();
  EXPECT_TRUE(engine::Application::IsQuitRequested());
}

// Starts with the options panel open, in a release launch with the default settings.
class OptionsTest : public MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    Launch();
    Click("optionsTMP");
  }
  // Does not ask whether the object is visible, so the main menu's labels can be read while the
  // options are up. An object that is found must carry a Text, as the component is used unchecked.
  std::string TextOf(const char* name) const {
    engine::GameObject* object = world.Find(name);
    return object ? object->GetComponent<engine::Text>()->text : std::string("(none)");
  }
};

TEST_F(OptionsTest, OpenAndLeaveForTheMainMenu) {
  EXPECT_TRUE(Shown(menu->optionsSceneGroup) && Shown(menu->optionsSceneGroup_NoBloom));
  EXPECT_EQ(menu->Volumes->localPosition().x, 2.0f);
  Click("optionsConfirmButton");
  EXPECT_TRUE(Shown(menu->mainSceneGroup));
  EXPECT_FALSE(Shown(menu->optionsSceneGroup));
  // The log must hold a line for the start and the end of both opening and leaving.
  for (const char* line : {"ToOptionPanel called", "Options UI should be visible now", "OptionsCancel called",
                           "OptionsCancel complete"})
    EXPECT_TRUE(Log::Contains(line)) << line;
}

TEST_F(OptionsTest, SlidersSetAndStoreTheirValues) {
  EXPECT_EQ(menu->musicSlider->value(), 100.0f);
  EXPECT_EQ(menu->cameraSlider->value(), 8.0f);
  // The value follows from the place of the press: the middle of a track from 0 to 100 gives 50.
  // The default of -1 in GetInt makes a value that was never stored show up.
  Click("musicSlider");  // the middle of the track
  EXPECT_EQ(menu->musicSlider->value(), 50.0f);
  EXPECT_EQ(data->musicValue, 50.0f);
  EXPECT_EQ(engine::Preferences::GetInt("Music", -1), 50);
  // The running value keeps its fraction while the preference is a whole number, cut and not
  // rounded: 7.9 is stored as 7, not 8.
  menu->OnCameraValueChange(7.9f);
  EXPECT_EQ(data->cameraValue, 7.9f);
  EXPECT_EQ(engine::Preferences::GetInt("CameraSensitivity", -1), 7);
}

// The order is English, traditional Chinese, simplified Chinese and English again. Each click must
// change the setting and the visible texts together.
TEST_F(OptionsTest, TheLanguageButtonCyclesThroughTheThreeLanguages) {
  EXPECT_EQ(TextOf("OptionsTitle"), "Options");
  EXPECT_EQ(TextOf("langButtonLabel"), "English");
  Click("langButton");
  EXPECT_EQ(data->languageValue, Language::Tchinese);
  EXPECT_EQ(engine::Preferences::GetString("Language"), "Tchinese");
  EXPECT_EQ(TextOf("OptionsTitle"), "設定");
  EXPECT_EQ(TextOf("langButtonLabel"), "繁體中文");
  EXPECT_EQ(TextOf("startgameTMP"), "開始遊戲");
  // Clears the earlier lines, so the message found below comes from the second click.
  Log::Clear();
  Click("langButton");
  EXPECT_EQ(engine::Localization::Language(), "Schinese");
  EXPECT_TRUE(Log::Contains("Language changed to: Schinese"));
  EXPECT_EQ(TextOf("OptionsTitle"), "设置");
  EXPECT_EQ(TextOf("startgameTMP"), "开始游戏");
  Click("langButton");
  EXPECT_EQ(data->languageValue, Language::en);
  EXPECT_EQ(TextOf("OptionsTitle"), "Options");
  // This mapping has only two results, and simplified Chinese falls to "English", although the
  // texts above did appear in simplified Chinese.
  EXPECT_EQ(MenuController::GetLanguageCode(Language::Schinese), "English");
  EXPECT_EQ(MenuController::GetLanguageCode(Language::Tchinese), "Chinese (Traditional)");
}

// A click on a row's button starts a capture and turns the button grey. The next key ends it:
// Escape leaves the binding as it was, another key is bound, stored as a preference and shown on
// the row.
TEST_F(OptionsTest, KeyCaptureTakesAKeyAndEscapeCancels) {
  Click("controlButton");
  ASSERT_TRUE(Active(menu->KeySettingPage));
  EXPECT_FALSE(Active(menu->OptionPage));
  EXPECT_EQ(menu->UpText->text, "W");
  Click("UpButton");
  EXPECT_TRUE(menu->isSettingControlButton);
  EXPECT_EQ(menu->UpButton->gameObject().GetComponent<engine::Image>()->colour, engine::Colour(0.5f, 0.5f, 0.5f, 1.0f));
  Key(KeyCode::Escape);
  EXPECT_FALSE(menu->isSettingControlButton);
  EXPECT_EQ(data->upKey, KeyCode::W);
  EXPECT_EQ(menu->UpButton->gameObject().GetComponent<engine::Image>()->colour, engine::Colour(0.0f, 0.0f, 0.0f, 1.0f));

  Click("UpButton");
  world.input.QueuePointerButton(1, true);  // a mouse button binds nothing
  world.input.QueuePointerButton(1, false);
  world.Frames(2);
  EXPECT_TRUE(menu->isSettingControlButton);
  Key(KeyCode::I);
  EXPECT_EQ(data->upKey, KeyCode::I);
  EXPECT_EQ(engine::Preferences::GetString("UpKey"), "I");
  EXPECT_EQ(menu->UpText->text, "I");
  EXPECT_TRUE(Log::Contains("i, 105"));

  Click("DownButton");
  Key(KeyCode::K);
  EXPECT_EQ(data->downKey, KeyCode::K);
  EXPECT_EQ(menu->DownText->text, "K");

  Click("controlDefaultButton");
  EXPECT_EQ(data->upKey, KeyCode::W);
  EXPECT_EQ(menu->UpText->text, "W");
  Click("controlConfirmButton");
  EXPECT_TRUE(Active(menu->OptionPage));
}

// The key page has a row for every bound control, the camera turns and the restart among them.
TEST_F(OptionsTest, EveryBoundControlHasARowOnTheKeyPage) {
  Click("controlButton");
  // Pairs each button with a pointer to the member it binds, so one loop can press the button and
  // read the matching key.
  const std::pair<const char*, KeyCode DataManager::*> rows[] = {
      {"UndoButton", &DataManager::undoKey},
      {"RestartButton", &DataManager::restartKey},
      {"OrbitLeftButton", &DataManager::orbitLeftKey},
      {"OrbitRightButton", &DataManager::orbitRightKey},
  };
  EXPECT_EQ(menu->RestartText->text, "R");
  EXPECT_EQ(menu->OrbitLeftText->text, "J");
  EXPECT_EQ(menu->OrbitRightText->text, "L");
  EXPECT_EQ(TextOf("OrbitRightInfo"), "Turn the camera right");
  for (const auto& [button, key] : rows) {
    SCOPED_TRACE(button);
    Click(button);
    // All four rows take the same key in turn: a key already bound elsewhere is accepted, and the
    // earlier rows keep it.
    Key(KeyCode::F7);
    EXPECT_EQ(data->*key, KeyCode::F7);
  }
  EXPECT_EQ(engine::Preferences::GetString("OrbitLeftKey"), "F7");
  EXPECT_EQ(menu->RestartText->text, "F7");
  Click("controlDefaultButton");
  EXPECT_EQ(data->restartKey, KeyCode::R);
  EXPECT_EQ(data->orbitRightKey, KeyCode::L);
  EXPECT_EQ(menu->UndoText->text, "Z");
}

// Starting a capture on Left ends the one on Up without binding it: Up turns black again, J goes
// to Left alone and Up stays W.
TEST_F(OptionsTest, ASecondCaptureReplacesTheFirst) {
  Click("controlButton");
  Click("UpButton");
  Click("LeftButton");
  EXPECT_EQ(menu->UpButton->gameObject().GetComponent<engine::Image>()->colour, engine::Colour(0.0f, 0.0f, 0.0f, 1.0f));
  Key(KeyCode::J);
  EXPECT_EQ(data->leftKey, KeyCode::J);
  EXPECT_EQ(data->upKey, KeyCode::W);
}

using StoredLanguageTest = MenuWorld;

// The localisation package knows two language codes; the stored choice still has the last word.
TEST_F(StoredLanguageTest, AStoredChineseLanguageShowsFromLaunch) {
  // Stored before Launch, because the launch itself has to pick the language up.
  engine::Preferences::SetString("Language", "Schinese");
  engine::Preferences::Flush();
  Launch();
  EXPECT_EQ(engine::Localization::Language(), "Schinese");
  EXPECT_EQ(menu->startgameTMP->text, "开始游戏");
  menu->CheckNowMode(2);
  // The questionnaire's marker has a place per language: quesPos1 here, quesPos in English.
  EXPECT_EQ(glm::vec2(menu->selectionIcon->localPosition()), menu->quesPos1);
}

}  // namespace
