/*
 * Drives the whole game in a simulated world, frame by frame, from launch through play, pause and
 * level end, and reads the resulting scene objects and interface. Most tests confirm level 2 and
 * run 2.5 seconds, which outlasts the two-second fade after which the level begins. Menu calls act
 * at once, while scene loads need a frame, so the place of each Frame or RunFor matters. The
 * managers are reached through static instances; those of the play scene exist only while it is
 * loaded. A few tests start the built game as a separate process and judge its exit code and
 * output.
 */
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "scenes/ObjectManager.h"
#include "dialogue/DialogueManager.h"
#include "events/EventManager.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"
#include "presentation/AudioManager.h"
#include "presentation/ParticleManager.h"
#include "scenes/GameWorld.h"
#include "tasks/TaskManager.h"
#include "ui/AdManager.h"

namespace {

class GameScenesTest : public GameWorld {
 protected:
  // As the level map does when a level is confirmed.
  void ConfirmLevel(int32_t level) {
    // Set before the scene change, so the level is chosen by the time the play scene starts. The
    // load itself waits for a frame, so callers must step the world before they look for the
    // scene's objects.
    DataManager::instance->currentLevel = level;
    scenes->ChangeScene("PlayScene");
  }

  // The eight on-screen controls of the loaded play scene, all found and shown.
  std::vector<engine::Handle<engine::GameObject>> ControlButtons() {
    std::vector<engine::Handle<engine::GameObject>> controls;
    for (const char* name : {"W", "A", "S", "D", "Q", "E", "Space", "Steps"}) {
      engine::GameObject* control = world.Find(std::string("Button ") + name);
      // An ASSERT cannot be used in a function that returns a value, so a missing control is
      // reported and left out of the list.
      EXPECT_TRUE(control) << name;
      if (control) controls.emplace_back(control);
    }
    return controls;
  }

  // A null component gives false, and so does a persistent object that has a parent: the mark is
  // expected on the root itself.
  static bool IsPersistentRoot(const engine::Component* component) {
    return component && !component->gameObject().parent() && component->gameObject().persistent;
  }
};

TEST_F(GameScenesTest, LaunchBuildsThePersistentServices) {
  DataManager* data = DataManager::instance.get();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->developmentMode, DevelopmentMode::Release);
  EXPECT_EQ(data->MAX_STAGE_NUM, CountShippedLevels(DevelopmentMode::Release));
  EXPECT_GE(data->MAX_STAGE_NUM, 2);
  EXPECT_GE(data->timeRecords.size(), static_cast<size_t>(data->MAX_STAGE_NUM));  // thresholds for every level
  // Rounds up to pages of 24 levels: 24 levels give 47 / 24 = 1 page, 25 give 48 / 24 = 2.
  EXPECT_EQ(data->LevelPages, (data->MAX_STAGE_NUM + 23) / 24);

  AudioManager* audio = AudioManager::instance.get();
  ASSERT_TRUE(audio && audio->musicPlayer && audio->soundEffectPlayer);
  // Music and effects need a player each.
  EXPECT_NE(audio->musicPlayer.get(), audio->soundEffectPlayer.get());
  EXPECT_TRUE(audio->Clip("mouseClick"));
  EXPECT_TRUE(audio->BGM_loop);

  ASSERT_TRUE(ParticleManager::instance);
  EXPECT_TRUE(ParticleManager::instance->Effect("Explosion"));

  DialogueManager* dialogue = DialogueManager::instance.get();
  ASSERT_TRUE(dialogue);
  EXPECT_TRUE(dialogue->dialogueTextPro && dialogue->dialogueTextMOK && dialogue->animatorMOK &&
              dialogue->blackScreenImage && dialogue->continueButton);

  // The element type is spelled out because the pointers are of different classes and no common
  // type could be deduced.
  for (const engine::Component* service : std::initializer_list<const engine::Component*>{
           data, audio, ParticleManager::instance.get(), dialogue, scenes, menu})
    EXPECT_TRUE(IsPersistentRoot(service)) << service->gameObject().name;
  for (const auto& root : {scenes->Canvas, scenes->CanvasNoBloom, scenes->Cam, scenes->EventSystem})
    EXPECT_TRUE(root && root->persistent && !root->parent());
}

using LaunchConfigTest = TempFolders;

// Built on the temporary folders alone, since GameWorld would already have launched the game with
// the default configuration.
TEST_F(LaunchConfigTest, ConfigurationChoosesTheModeAndServer) {
  engine::World world;
  GameConfig config;
  config.developmentMode = DevelopmentMode::InnerTest_local;
  config.levelServer = "http://127.0.0.1:1";
  LaunchGame(world, config);
  world.Frames(2);
  ASSERT_TRUE(DataManager::instance);
  EXPECT_EQ(DataManager::instance->developmentMode, DevelopmentMode::InnerTest_local);
  EXPECT_EQ(DataManager::instance->levelServer, "http://127.0.0.1:1");
  EXPECT_EQ(DataManager::instance->MAX_STAGE_NUM, CountShippedLevels(DevelopmentMode::InnerTest_local));
  // Together with the line above: the local test mode plays the same number of levels as a
  // release.
  EXPECT_EQ(DataManager::instance->MAX_STAGE_NUM, CountShippedLevels(DevelopmentMode::Release));  // the release set
}

TEST_F(LaunchConfigTest, OnlyADemoBuildShowsTheTestBanner) {
  for (DevelopmentMode mode : {DevelopmentMode::Demo, DevelopmentMode::Release}) {
    // The state of the ads is static and outlives each world, so every pass starts from a clean
    // one.
    engine::FullscreenAds::Reset();
    // Made inside the loop, so the demo's world is gone before the release one is launched.
    engine::World world;
    GameConfig config;
    config.developmentMode = mode;
    LaunchGame(world, config);
    world.Frames(5);
    const bool demo = mode == DevelopmentMode::Demo;
    EXPECT_EQ(world.FindComponent<AdManager>() != nullptr, demo);
    engine::GameObject* banner = world.Find("TestBanner");
    // Stops the test if the banner is missing in a demo, before it is read below.
    ASSERT_EQ(banner != nullptr, demo);
    if (demo) {
      EXPECT_EQ(banner->GetComponentInChildren<engine::Text>()->text, "Test banner");
    }
    EXPECT_EQ(engine::FullscreenAds::IsInitialized(), demo);
  }
  engine::FullscreenAds::Reset();
}

// Confirming a level loads the play scene; the level starts when the fade is over.
TEST_F(GameScenesTest, ConfirmedLevelStartsWhenTheFadeEnds) {
  ConfirmLevel(2);
  world.Frame();
  EXPECT_EQ(scenes->GetSceneName(), "PlayScene");
  ASSERT_TRUE(TaskManager::instance && EventManager::instance && ObjectManager::instance);
  CubeController* controller = ObjectManager::instance->Player->GetComponent<CubeController>();
  ASSERT_TRUE(controller);
  EXPECT_EQ(ObjectManager::instance->Player->name, "Player");
  EXPECT_EQ(controller->buttons.size(), 8u);
  EXPECT_TRUE(world.Find("Button Space"));
  // With the frame above this makes 109 frames, short of the 120 of a two-second fade; the 18
  // frames below bring it to 127, just past the end.
  RunFor(1.8f);
  EXPECT_FALSE(TaskManager::instance->proceedingBatch);
  // The parent of the cubes is made when the level starts, not when the scene loads.
  EXPECT_FALSE(ObjectManager::instance->CubeParent);
  RunFor(0.3f);
  EXPECT_TRUE(TaskManager::instance->proceedingBatch);
  EXPECT_EQ(menu->ingameLevelText->text, "Lv: 2");
  EXPECT_TRUE(menu->IngameUI->activeInHierarchy());
  ASSERT_TRUE(ObjectManager::instance->CubeParent);
  EXPECT_EQ(ObjectManager::instance->CubeParent->childCount(), 3u);  // the groups of level 2
  EXPECT_FALSE(scenes->img->gameObject().activeSelf());
}

// Reduced motion runs the scene fade at a quarter of its length: the level starts after half a
// second, not two.
TEST_F(GameScenesTest, ReducedMotionStartsALevelAfterAShortFade) {
  AccessSettings settings;
  settings.reducedMotion = true;
  DataManager::instance->SetAccess(settings);
  ConfirmLevel(2);
  // 24 frames, under the 30 of a half-second fade; the next wait brings the total to 42.
  RunFor(0.4f);
  // Accepts a missing TaskManager as well as an idle one, since either means the level has not
  // begun.
  EXPECT_FALSE(TaskManager::instance && TaskManager::instance->proceedingBatch) << "still fading";
  RunFor(0.3f);
  ASSERT_TRUE(TaskManager::instance);
  EXPECT_TRUE(TaskManager::instance->proceedingBatch);
  DataManager::instance->SetAccess({});
}

TEST_F(GameScenesTest, LeavingPlayReturnsToTheLevelMapOverTheBackdrop) {
  ConfirmLevel(2);
  RunFor(2.5f);
  ASSERT_TRUE(TaskManager::instance->proceedingBatch);
  menu->ReturnToLevelmapPanel();
  // The panels switch within the call itself, so they are checked before any frame; the scene
  // changes only with the frame below.
  EXPECT_FALSE(menu->IngameUI->activeSelf());
  EXPECT_EQ(menu->levelmapSceneGroup->alpha, 1.0f);
  EXPECT_EQ(menu->playSceneGroup->alpha, 0.0f);
  world.Frame();
  EXPECT_EQ(scenes->GetSceneName(), "EmptyScene");
  // The play scene's managers go with their scene, and the instances then read as empty.
  EXPECT_FALSE(TaskManager::instance);
  EXPECT_FALSE(ObjectManager::instance);
  EXPECT_TRUE(world.Find("Backdrop"));
  RunFor(2.5f);
  EXPECT_EQ(scenes->GetSceneName(), "EmptyScene");  // no end step without the end panel
}

TEST_F(GameScenesTest, ResultPopupShowsWhatTheLevelEndCalls) {
  ConfirmLevel(2);
  RunFor(2.5f);
  // Set before LevelEnd, which shows them. No frame runs from here to the last check, so the clock
  // cannot add to 83.4.
  TaskManager::instance->Timer = 83.4f;
  PlayState::instance->stepCount = 12;
  // Gathered while the controls are still shown; the handles then serve to check that they were
  // hidden.
  const std::vector<engine::Handle<engine::GameObject>> controls = ControlButtons();
  // The win comes first and the loss reuses the same popup, so each element must be switched both
  // ways: whatever the win showed, the loss has to hide.
  for (bool won : {true, false}) {
    menu->LevelEnd(won);
    EXPECT_FALSE(menu->IngameUI->activeSelf()) << "the overlay goes";
    for (const auto& control : controls) EXPECT_FALSE(control->activeSelf()) << control->name;
    EXPECT_TRUE(engine::Log::Contains("IngameUI visibility set to: False"));
    EXPECT_TRUE(menu->LevelEndUi->activeSelf());
    EXPECT_TRUE(menu->EndUiPopup->GetBool("isPopUp"));
    EXPECT_EQ(menu->levelEndTextWin->gameObject().activeSelf(), won);
    EXPECT_EQ(menu->levelEndTextLose->gameObject().activeSelf(), !won);
    EXPECT_EQ(menu->nextLevelButton->gameObject().activeSelf(), won);
    EXPECT_EQ(menu->restartLevelButton_End->gameObject().activeSelf(), !won);
    EXPECT_EQ(menu->timeUsedInGame->gameObject().activeSelf(), won);
    EXPECT_EQ(menu->stepUsedInGame->gameObject().activeSelf(), won);
    EXPECT_TRUE(menu->returnToLevelMapButton->gameObject().activeSelf());
  }
  // Both passes had the same figures, so the text holds whichever call wrote it last. Times show
  // two decimals: 83.4 becomes "83.40s".
  EXPECT_EQ(menu->timeUsedInGame->text, "83.40s");
  EXPECT_EQ(menu->stepUsedInGame->text, "12");
}

TEST_F(GameScenesTest, PausingHidesTheBoardTheOverlayAndTheControls) {
  ConfirmLevel(2);
  RunFor(2.5f);
  const std::vector<engine::Handle<engine::GameObject>> controls = ControlButtons();
  menu->PauseGame();
  EXPECT_TRUE(PlayState::instance->isGamePause);
  // The pause menu has two roots, and both must be shown.
  EXPECT_TRUE(menu->LevelPauseUi->activeSelf() && menu->LevelPauseUi_Bloom->activeSelf());
  EXPECT_FALSE(ObjectManager::instance->CubeParent->activeSelf());
  EXPECT_FALSE(menu->IngameUI->activeSelf());
  for (const auto& control : controls) EXPECT_FALSE(control->activeSelf()) << control->name;
}

// The story panel covers the screen only while a story runs; otherwise its buttons hid the menus.
TEST_F(GameScenesTest, StoryPanelShowsOnlyWhileAStoryRuns) {
  DialogueManager* dialogue = DialogueManager::instance.get();
  ASSERT_TRUE(dialogue && dialogue->skipButton && dialogue->continueButton && dialogue->nameText);
  // Looks at visibility through the parents, because a part under a hidden panel may still be
  // active itself. The name of the place goes into the message, as the check runs in three places.
  auto panelHidden = [&](const char* where) {
    for (const engine::Component* part : std::initializer_list<const engine::Component*>{
             dialogue->skipButton.get(), dialogue->continueButton.get(), dialogue->nameText.get(),
             dialogue->dialogueTextPro.get()})
      EXPECT_FALSE(part->gameObject().activeInHierarchy()) << part->gameObject().name << " on " << where;
  };
  panelHidden("the main menu");
  ConfirmLevel(2);
  RunFor(2.5f);
  ASSERT_TRUE(TaskManager::instance->proceedingBatch);
  panelHidden("the board");

  Dialogue story("Mok");
  story.sentences = {"Hello"};
  // The routine takes its lines from this list, so it is filled before the routine starts.
  dialogue->dialogues = {story};
  dialogue->StartRoutine(dialogue->ShowDialogue(), "ShowDialogue");
  // Waits for the typing to begin instead of a fixed number of frames, and gives up after a
  // second.
  ASSERT_TRUE(world.RunUntil([&] { return dialogue->isTyping; }, 1.0f));
  EXPECT_TRUE(dialogue->skipButton->IsActiveAndEnabled());
  EXPECT_TRUE(dialogue->continueButton->IsActiveAndEnabled());
  EXPECT_TRUE(dialogue->dialogueTextPro->IsActiveAndEnabled());
  // No frame runs between the click and the check: skipping must hide the panel within the click.
  dialogue->skipButton->Click();
  panelHidden("the board after the story");
}

// The first speaker of the list stands on the left, the second and third on the right, each in
// a shipped portrait.
TEST_F(GameScenesTest, TheStorySpeakersShowTheirShippedPortraits) {
  DialogueManager* dialogue = DialogueManager::instance.get();
  ASSERT_TRUE(dialogue && dialogue->leftSticker && dialogue->rightSticker);
  DataManager::instance->currentLevel = 1;
  ASSERT_TRUE(dialogue->TxtToDialogue("1"));
  // Must hold before the cases index the names up to 2.
  ASSERT_EQ(dialogue->nameCurrent.size(), 3u);
  struct Case {
    size_t speaker;
    engine::Image* shown;
    const char* picture;
  };
  // The last two speakers share the right side, so the third must replace the picture of the
  // second.
  const Case cases[] = {{0, dialogue->leftSticker.get(), "Sprites/Portraits/Mok"},
                        {1, dialogue->rightSticker.get(), "Sprites/Portraits/Ivy"},
                        {2, dialogue->rightSticker.get(), "Sprites/Portraits/Bram"}};
  for (const Case& c : cases) {
    Dialogue line(dialogue->nameCurrent[c.speaker]);
    line.sentences = {"Hello"};
    dialogue->StartDialogue(line);
    EXPECT_TRUE(c.shown->gameObject().activeSelf()) << c.picture;
    EXPECT_EQ(c.shown->sprite, c.picture);
    // The right name is not enough: the picture must also load from the game's resources.
    EXPECT_TRUE(engine::Resources::LoadImage(c.shown->sprite)) << c.picture;
  }
}

int RunGame(const std::string& arguments) {
  // Both display variables are removed, so the result does not depend on whether the tests run on
  // a desktop. The shell splits `arguments`, so one string can carry several options.
  const int status = std::system(
      ("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(CUBESHIFT_BIN) + " " + arguments + " >/dev/null 2>&1").c_str());
  // An abnormal end gives -1, which is no exit code and so never equals an expected 0 or 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the game prints on its standard output.
std::string GameOutput(const std::string& arguments) {
  std::string out;
  // Standard error is dropped, so a message sent there does not count as output. If the pipe
  // cannot be opened the result is an empty string.
  if (FILE* pipe = popen(("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(CUBESHIFT_BIN) + " " + arguments +
                          " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // Also waits for the game to end.
    pclose(pipe);
  }
  return out;
}

// Without --headless the game wants a window; where there is no display it says how to run
// without one, and runs nothing.
TEST_F(GameScenesTest, GameSaysWhetherItRunsHeadlessOrNeedsADisplay) {
  const std::string headless = GameOutput("--headless --frames 1");
  EXPECT_NE(headless.find("running headless"), std::string::npos) << headless;
  const std::string noDisplay = GameOutput("--frames 1");
  // Empty output would pass this too, so the exit code below shows that the game did start and
  // refuse.
  EXPECT_EQ(noDisplay.find("running"), std::string::npos) << noDisplay;
  EXPECT_EQ(RunGame("--frames 1"), 1);
}

TEST_F(GameScenesTest, GameRunsHeadlessFromLaunch) {
  EXPECT_EQ(RunGame("--headless --frames 30"), 0);
  EXPECT_EQ(RunGame("--headless --frames 5 --mode Demo"), 0);
  // An unknown mode and a frame count of zero are both refused with exit code 1.
  EXPECT_EQ(RunGame("--mode Bogus"), 1);
  EXPECT_EQ(RunGame("--frames 0"), 1);
}

}  // namespace

namespace {

// Compares exactly: any other tint, however close, counts as unlit.
bool Lit(const engine::Handle<engine::Image>& star) { return star->colour == engine::Colour(1.0f); }

}  // namespace

// Level 2 asks 50 s and 3 steps for its second and third stars.
TEST_F(GameScenesTest, AWinShowsItsStarsAndItsFiguresAgainstTheBestAndTheTargets) {
  ConfirmLevel(2);
  RunFor(2.5f);
  DataManager* data = DataManager::instance.get();
  TaskManager::instance->Timer = 42.0;
  PlayState::instance->stepCount = 5;
  // The run is recorded before the panel opens, as the panel reads the best from the saved data;
  // that is why this first win appears as its own best.
  data->UpdateUserData(42.0f, 5);
  menu->LevelEnd(true);
  EXPECT_TRUE(menu->resultFigures->activeSelf());
  // The win gives the first star and 42 s within 50 s the second.
  EXPECT_TRUE(Lit(menu->resultStars[0]) && Lit(menu->resultStars[1]));
  EXPECT_FALSE(Lit(menu->resultStars[2])) << "5 steps miss the target of 3";
  EXPECT_EQ(menu->timeDetailInGame->text, "Best 42.00s  ·  ★ ≤ 50.00s");
  EXPECT_EQ(menu->stepDetailInGame->text, "Best 5  ·  ★ ≤ 3");
  EXPECT_TRUE(menu->newBestText->gameObject().activeSelf()) << "the first win is the best";
  EXPECT_FALSE(menu->levelEndReason->gameObject().activeSelf());

  // A slower run keeps the best it did not beat.
  menu->RestartLevel();
  RunFor(0.5f);
  // Set after the restart has had its half second, so these are the figures that LevelEnd finds.
  TaskManager::instance->Timer = 60.0;
  PlayState::instance->stepCount = 3;
  data->UpdateUserData(60.0f, 3);
  menu->LevelEnd(true);
  // 60 s misses the target of 50 s, and 3 steps meet the target of 3, so equality is enough. Stars
  // fill from the left by their number, so the second is lit although it was the steps that earned
  // it.
  EXPECT_TRUE(Lit(menu->resultStars[1]) && !Lit(menu->resultStars[2])) << "the steps star, not the time star: two";
  EXPECT_EQ(menu->timeDetailInGame->text, "Best 42.00s  ·  ★ ≤ 50.00s");
  // The best steps stay at 5 although this run took 3: a slower run replaces neither figure.
  EXPECT_EQ(menu->stepDetailInGame->text, "Best 5  ·  ★ ≤ 3");
  EXPECT_FALSE(menu->newBestText->gameObject().activeSelf());
}

TEST_F(GameScenesTest, ALossSaysWhyAndOffersTryAgainFirst) {
  // The order of the buttons is read from their horizontal positions; a smaller x is further left.
  auto x = [](const engine::Handle<engine::Button>& button) {
    return button->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.x;
  };
  ConfirmLevel(2);
  RunFor(2.5f);
  // This flag alone decides which reason a loss gives; the second loss below clears it and gets
  // the general text.
  TaskManager::instance->timeRanOut = true;
  menu->LevelEnd(false);
  EXPECT_FALSE(menu->resultFigures->activeSelf()) << "no time and steps without values";
  ASSERT_TRUE(menu->levelEndReason->gameObject().activeSelf());
  EXPECT_EQ(menu->levelEndReason->text, "Time ran out.");
  EXPECT_LT(x(menu->restartLevelButton_End), x(menu->returnToLevelMapButton));

  TaskManager::instance->timeRanOut = false;
  menu->LevelEnd(false);
  EXPECT_EQ(menu->levelEndReason->text, "The level ended before its goals were met.");
  // The same popup is laid out anew for a win: the return button, to the right of trying again
  // after a loss, now stands to the left of the next level.
  menu->LevelEnd(true);
  EXPECT_LT(x(menu->returnToLevelMapButton), x(menu->nextLevelButton)) << "after a win the way on is the next level";
}

// The guide's words stay in play: a window hides them, the end of play clears them, and on the
// menus a tap on the guide replays nothing of the level.
TEST_F(GameScenesTest, TheGuideSpeaksInABubbleOnlyWhilePlayIsInView) {
  DialogueManager* guide = DialogueManager::instance.get();
  engine::GameObject& bubble = *guide->dialogueTextMOK->gameObject().parent();
  // The bubble is found as the parent of the text, so its name is checked before the rest relies
  // on it.
  ASSERT_EQ(bubble.name, "MOKBubble");
  // Children are drawn in order, so the first lies beneath all its siblings.
  EXPECT_EQ(scenes->CanvasNoBloom->children().front(), &guide->pressMOK->gameObject())
      << "first on its root, so every window drawn there covers the guide";
  ConfirmLevel(2);
  // Two seconds for the fade and one more for the greeting to appear.
  RunFor(3.0f);
  ASSERT_FALSE(guide->dialogueTextMOK->text.empty()) << "the level's greeting";
  EXPECT_TRUE(bubble.activeSelf());
  menu->PauseGame();
  // Six frames, so that the bubble can follow the state of play before it is checked.
  RunFor(0.1f);
  EXPECT_FALSE(bubble.activeSelf()) << "under the pause menu";
  menu->PauseCancel();
  RunFor(0.1f);
  EXPECT_TRUE(bubble.activeSelf());

  menu->LevelEnd(true);
  RunFor(0.1f);
  // The end of the level empties the words, where the pause only hid them and brought them back.
  EXPECT_TRUE(guide->dialogueTextMOK->text.empty());
  EXPECT_FALSE(bubble.activeSelf());
  menu->ReturnToLevelmapPanel();
  RunFor(2.5f);
  guide->pressMOK->Click();
  // Leaves a second for a hint that might come late; without the wait the check could pass too
  // early.
  RunFor(1.0f);
  EXPECT_TRUE(guide->dialogueTextMOK->text.empty()) << "no hint of the level just left";
  EXPECT_FALSE(bubble.activeSelf());
}

TEST_F(GameScenesTest, HowToPlayNamesTheKeysAsBound) {
  DataManager::instance->upKey = engine::KeyCode::I;
  DataManager::instance->selectKey = engine::KeyCode::Return;
  ConfirmLevel(2);
  RunFor(2.5f);
  menu->PauseGame();
  menu->SetHelpInfoWindow(true);
  // Read after the window is opened, and the whole text is printed when a phrase is missing.
  const std::string text = menu->helpText->gameObject().GetComponent<engine::Text>()->text;
  EXPECT_NE(text.find("with I, A, S, D, Q and E"), std::string::npos) << text;
  EXPECT_NE(text.find("Press Return to pick up"), std::string::npos) << text;
  EXPECT_NE(text.find("and H shows the next push"), std::string::npos) << text;
}
