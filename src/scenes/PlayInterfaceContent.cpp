#include <string>

#include "platform/Animator.h"
#include "platform/LocalizedText.h"
#include "platform/VideoPlayer.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "scenes/MenuContent.h"
#include "scenes/HintFinder.h"
#include "scenes/UiBuilder.h"
#include "scenes/RunPlayback.h"
#include "scenes/UndoHistory.h"
#include "ui/GoalCounter.h"
#include "ui/MenuController.h"
#include "ui/PlaybackBar.h"
#include "ui/UiMousePause.h"

using engine::GameObject;

namespace {

// Over the bottom of the board while a best run plays back; its buttons reach the playback of the
// play scene of the moment.
void BuildPlaybackBar(UiBuilder& ui, MenuController& menu, GameObject& overlay,
                      std::vector<engine::Handle<GameObject>> playControls) {
  GameObject& bar = ui.Picture("playbackBar", overlay, "Sprites/UI/Panel", {0, -468}, {1000, 116})->gameObject();
  auto* shows = bar.AddComponent<PlaybackBar>();
  menu.playbackBar = shows;
  shows->playingText = ui.Ink(ui.Label("watchPlayingText", bar, "watch.playing", {-210, 0}, {480, 70}, 36));
  shows->finishedText = ui.Ink(ui.Label("watchFinishedText", bar, "watch.finished", {-210, 0}, {480, 70}, 36));
  shows->unreadableText = ui.Ink(ui.Label("watchUnreadableText", bar, "watch.unreadable", {-210, 0}, {480, 70}, 30));
  auto toggle = [] {
    if (auto* playback = engine::World::Current()->FindComponent<RunPlayback>()) playback->TogglePause();
  };
  shows->pauseButton = ui.Button("watchPauseButton", bar, "watch.pause", {145, 0}, {220, 80});
  shows->resumeButton = ui.Button("watchResumeButton", bar, "watch.resume", {145, 0}, {220, 80});
  shows->pauseButton->onClick.AddListener(toggle);
  shows->resumeButton->onClick.AddListener(toggle);
  shows->leaveButton = ui.Button("watchLeaveButton", bar, "watch.leave", {365, 0}, {200, 80});
  engine::Handle<MenuController> controller(&menu);
  shows->leaveButton->onClick.AddListener([controller] {
    if (controller) controller->ReturnToLevelmapPanel();
  });
  shows->playControls = std::move(playControls);
  bar.SetActive(false);
}

void BuildOverlay(UiBuilder& ui, MenuController& menu) {
  GameObject& overlay = ui.Container("IngameUI", menu.playSceneGroup->gameObject(), false);
  menu.IngameUI = &overlay;
  // The top edge holds the title, the clock and the buttons; the steps stand at the left, under
  // the buttons on a portrait screen, where the stage takes the middle from side to side. The level
  // and its clock, and the step count, each read as one block on one plate.
  const glm::vec2 top{0.5f, 1}, topLeft{0, 1}, topRight{1, 1};
  UiBuilder::Anchor(ui.Plate("LevelPlate", overlay, {}, {320, 140}), top, {0, -95});
  menu.ingameLevelText = UiBuilder::Anchor(ui.Label("ingameLevelText", overlay, "", {}, {300, 66}, 44), top, {0, -60});
  menu.TimerText = UiBuilder::Anchor(ui.Label("TimerText", overlay, "", {}, {300, 60}, 40), top, {0, -130});
  UiBuilder::Portrait(UiBuilder::Anchor(ui.Plate("StepsPlate", overlay, {}, {220, 180}), topLeft, {140, -295}), topLeft,
                      {140, -225});
  UiBuilder::Portrait(UiBuilder::Anchor(ui.Label("StepLabel", overlay, "play.steps", {}, {200, 50}, 30), topLeft, {140, -240}),
                      topLeft, {140, -170});
  menu.stepText = UiBuilder::Portrait(UiBuilder::Anchor(ui.Label("stepText", overlay, "", {}, {200, 60}, 44), topLeft, {140, -290}),
                                      topLeft, {140, -220});
  menu.stepText->text = "0";
  menu.maxStepText = UiBuilder::Portrait(
      UiBuilder::Anchor(ui.Label("maxStepText", overlay, "", {}, {200, 50}, 30), topLeft, {140, -350}), topLeft, {140, -280});
  // Under the steps; on a portrait screen beside them, in the band above the stage.
  engine::Text* goals = UiBuilder::Portrait(
      UiBuilder::Anchor(ui.Plated(ui.Label("goalText", overlay, "", {}, {220, 60}, 30)), topLeft, {140, -440}), topLeft,
      {370, -225});
  goals->gameObject().AddComponent<GoalCounter>()->text = goals;
  GameObject& countDown = ui.Container("countDownObj", overlay, false);
  menu.countDownObj = &countDown;
  // In the clock's place, which it takes on countdown levels.
  menu.countDownText =
      UiBuilder::Anchor(ui.Plated(ui.Label("countDownText", countDown, "", {}, {300, 80}, 56)), top, {0, -130});
  menu.BackToLevelMapButton =
      UiBuilder::Anchor(ui.Button("BackToLevelMapButton", overlay, "play.levelMap", {}, {300, 80}), topLeft, {200, -70});
  // The undo key's twin for pointer and touch players; it acts on the play scene of the moment.
  engine::Button* undoButton = UiBuilder::Anchor(ui.Button("undoButton", overlay, "play.undo", {}, {200, 80}), topRight, {-270, -70});
  undoButton->onClick.AddListener([] {
    if (auto* undo = engine::World::Current()->FindComponent<UndoHistory>()) undo->Undo();
  });
  // Under the goals, clear of the top edge that a narrow window fills; on a portrait screen in the
  // middle of the band of controls at the bottom.
  engine::Button* hintButton = UiBuilder::Portrait(
      UiBuilder::Anchor(ui.Button("hintButton", overlay, "play.hint", {}, {200, 80}), topLeft, {140, -550}),
      {0.5f, 0}, {0, 200});
  hintButton->onClick.AddListener([] {
    if (auto* hints = engine::World::Current()->FindComponent<HintFinder>()) hints->Ask();
  });
  menu.PauseButton = UiBuilder::Anchor(ui.Button("PauseButton", overlay, "", {}, {100, 100}), topRight, {-100, -70});
  menu.PauseButton->gameObject().GetComponent<engine::Image>()->sprite = "Sprites/UI/Pause";
  BuildPlaybackBar(ui, menu, overlay,
                   {&undoButton->gameObject(), &hintButton->gameObject(), &menu.PauseButton->gameObject()});
}

// Makes one pause menu entry: a highlight picture, the button over it, and a UiMousePause on the
// button that is given the highlight. The highlight is 460 by 100 against 440 by 90, so it shows
// 10 units at the left and right and 5 above and below. Only the button is returned; the highlight
// is reached through the component's bloom.
engine::Button* PauseEntry(UiBuilder& ui, GameObject& menuWindow, const char* name, const char* key, float y) {
  // Made first, so it glows around the button instead of covering its label.
  GameObject& highlight =
      ui.Picture(std::string(name) + "Bloom", menuWindow, "Sprites/UI/ButtonHover", {0, y}, {460, 100})->gameObject();
  engine::Button* button = ui.Button(name, menuWindow, key, {0, y}, {440, 90});
  // Starts switched off, so an entry does not glow until something activates its highlight.
  highlight.SetActive(false);
  button->gameObject().AddComponent<UiMousePause>()->bloom = &highlight;
  return button;
}

void BuildPauseMenu(UiBuilder& ui, MenuController& menu) {
  GameObject& glow = ui.Container("LevelPauseUi_Bloom", menu.playSceneGroup->gameObject(), false);
  menu.LevelPauseUi_Bloom = &glow;
  UiBuilder::FitInside(ui.Picture("PauseBack", glow, "Sprites/UI/Panel", {0, 0}, {640, 820})->gameObject());
  GameObject& pause = ui.Container("LevelPauseUi", menu.playSceneGroup_NoBloom->gameObject(), false);
  menu.LevelPauseUi = &pause;
  ui.Ink(ui.Label("PauseTitle", pause, "pause.title", {0, 330}, {500, 90}, 60));
  menu.pauseCancelButton = PauseEntry(ui, pause, "pauseCancelButton", "pause.resume", 200);
  menu.restartLevelButton = PauseEntry(ui, pause, "restartLevelButton", "pause.restart", 90);
  menu.pauseOptionsButton = PauseEntry(ui, pause, "pauseOptionsButton", "pause.options", -20);
  menu.pauseHelpInfoButton = PauseEntry(ui, pause, "pauseHelpInfoButton", "pause.help", -130);
  menu.pauseToMenuButton = PauseEntry(ui, pause, "pauseToMenuButton", "pause.menu", -240);

  GameObject& help = ui.Window("HelpInfoUi", menu.playSceneGroup_NoBloom->gameObject(), {0, 0}, {1200, 760}, false);
  menu.HelpInfoUi = &help;
  ui.Ink(ui.Label("HelpTitle", help, "help.title", {0, 338}, {800, 76}, 52));
  engine::Text* helpText = ui.Ink(ui.Label("HelpText", help, "help.text", {0, 20}, {1040, 420}, 34));
  menu.helpText = helpText->gameObject().GetComponent<engine::LocalizedText>();
  menu.closeHelpInfoButton = ui.Button("closeHelpInfoButton", help, "help.close", {0, -290}, {300, 90});
}

void BuildResultPopup(UiBuilder& ui, MenuController& menu) {
  GameObject& popup = ui.Window("LevelEndUi", menu.playSceneGroup_NoBloom->gameObject(), {0, 0}, {900, 640}, false);
  menu.LevelEndUi = &popup;
  menu.EndUiPopup = popup.AddComponent<engine::Animator>();
  menu.levelEndTextWin = ui.Ink(ui.Label("levelEndTextWin", popup, "result.win", {0, 278}, {800, 76}, 56));
  menu.levelEndTextLose = ui.Ink(ui.Label("levelEndTextLose", popup, "result.lose", {0, 278}, {800, 76}, 56));
  menu.levelEndReason = ui.Ink(ui.Label("levelEndReason", popup, "", {0, 90}, {800, 140}, 40));
  GameObject& figures = ui.Container("resultFigures", popup);
  menu.resultFigures = &figures;
  for (int i = 0; i < 3; ++i)
    menu.resultStars[i] =
        ui.Picture("ResultStar" + std::to_string(i + 1), figures, "Sprites/UI/StarOn", {-90.0f + 90.0f * i, 165}, {76, 76});
  menu.newBestText = ui.Ink(ui.Label("newBestText", figures, "result.newBest", {290, 165}, {240, 50}, 30));
  // Each figure on its row, with the level's best and the star target beneath it.
  ui.Ink(ui.Label("ResultTimeLabel", figures, "result.time", {-230, 70}, {300, 56}, 36));
  menu.timeUsedInGame = ui.Ink(ui.Label("timeUsedInGame", figures, "", {150, 70}, {400, 56}, 36));
  menu.timeDetailInGame = ui.Ink(ui.Label("timeDetailInGame", figures, "", {150, 28}, {560, 40}, 26));
  ui.Ink(ui.Label("ResultStepsLabel", figures, "result.steps", {-230, -30}, {300, 56}, 36));
  menu.stepUsedInGame = ui.Ink(ui.Label("stepUsedInGame", figures, "", {150, -30}, {400, 56}, 36));
  menu.stepDetailInGame = ui.Ink(ui.Label("stepDetailInGame", figures, "", {150, -72}, {560, 40}, 26));
  menu.hintsUsedInGame = ui.Ink(ui.Label("hintsUsedInGame", figures, "", {0, -118}, {700, 44}, 30));
  const float side = MenuController::kResultButtonOffset;
  menu.returnToLevelMapButton =
      ui.Button("returnToLevelMapButton", popup, "result.levelMap", {-side, -200}, {360, 90});
  menu.nextLevelButton = ui.Button("nextLevelButton", popup, "result.next", {side, -200}, {360, 90});
  menu.restartLevelButton_End = ui.Button("restartLevelButton_End", popup, "result.restart", {-side, -200}, {360, 90});
}

void BuildQuestionnaire(UiBuilder& ui, MenuController& menu) {
  GameObject& window =
      ui.Window("QuestionnaireWindow", menu.playSceneGroup_NoBloom->gameObject(), {0, 0}, {1000, 560}, false);
  menu.QuestionnaireWindow = &window;
  ui.Ink(ui.Label("QuestionnaireTitle", window, "questionnaire.title", {0, 238}, {800, 76}, 44));
  menu.questionnaire10 = ui.Ink(ui.Label("questionnaire10", window, "questionnaire.level10", {0, 100}, {880, 200}, 38));
  menu.questionnaire15 = ui.Ink(ui.Label("questionnaire15", window, "questionnaire.level15", {0, 100}, {880, 200}, 38));
  menu.ToQuestionnaire = ui.Button("ToQuestionnaire", window, "questionnaire.open", {-230, -170}, {420, 100});
  menu.NextLevelConfirm = ui.Button("NextLevelConfirm", window, "questionnaire.next", {230, -170}, {420, 100});
}

}  // namespace

void BuildPlayInterface(UiBuilder& ui, MenuController& menu) {
  BuildOverlay(ui, menu);
  BuildPauseMenu(ui, menu);
  BuildResultPopup(ui, menu);
  BuildQuestionnaire(ui, menu);
}

void BuildEnding(UiBuilder& ui, MenuController& menu, GameObject& top) {
  // A panel under the words, clear of the dimmed look behind it; the words themselves unblurred. Both
  // shrink together on a narrow screen.
  const glm::vec2 extent{1440, 680};
  GameObject& back = ui.Fitted("EndBack", menu.endSceneGroup->gameObject(), extent);
  ui.Picture("EndPanel", back, "Sprites/UI/Panel", {0, 0}, {1400, 640});
  GameObject& end = ui.Fitted("EndWords", menu.endSceneGroup_NoBloom->gameObject(), extent);
  ui.Ink(ui.Label("EndTitle", end, "end.title", {0, 170}, {1400, 140}, 80));
  ui.Ink(ui.Label("EndText", end, "end.text", {0, 40}, {1400, 80}, 40));
  ui.Ink(ui.Label("EndCredits", end, "end.credits", {0, -50}, {1400, 60}, 30));
  menu.endContinueButton = ui.Button("endContinueButton", end, "end.continue", {0, -200}, {360, 90});
  GameObject& video = ui.Container("VideoObject", menu.endSceneGroup_NoBloom->gameObject(), false);
  menu.VideoObject = &video;
  auto* player = menu.gameObject().AddComponent<engine::VideoPlayer>();
  player->clip = "Video/Ending";
  player->targetImage = video.AddComponent<engine::Image>();
  menu.videoPlayer = player;
  GameObject& black = ui.Container("backgroundTBC", top, false);
  menu.backgroundTBC = black.AddComponent<engine::Image>();
  menu.backgroundTBC->colour = {0.0f, 0.0f, 0.0f, 0.0f};
  menu.TBC = ui.Label("TBC", top, "", {0, 0}, {1400, 140}, 80);
  UiBuilder::FitInside(menu.TBC->gameObject());
  menu.TBC->gameObject().SetActive(false);
}

// Clear of the overlay's top edge and side columns (in the middle band from side to side on a
// portrait screen, between the top edge and the controls at the bottom).
void BuildStageFrame(UiBuilder& ui, GameObject& canvas) {
  ui.Inset("StageFrame", canvas, {290, 20, 300, 170}, {20, 330, 20, 370}).AddComponent<engine::SceneFrame>();
}
