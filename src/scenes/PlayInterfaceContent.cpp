#include <string>

#include "platform/Animator.h"
#include "platform/LocalizedText.h"
#include "platform/VideoPlayer.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "scenes/MenuContent.h"
#include "scenes/UiBuilder.h"
#include "scenes/UndoHistory.h"
#include "ui/MenuController.h"
#include "ui/UiMousePause.h"

using engine::GameObject;

namespace {

void BuildOverlay(UiBuilder& ui, MenuController& menu) {
  GameObject& overlay = ui.Container("IngameUI", menu.playSceneGroup->gameObject(), false);
  menu.IngameUI = &overlay;
  menu.ingameLevelText = ui.Label("ingameLevelText", overlay, "", {0, 480}, {400, 70}, 44);
  menu.TimerText = ui.Label("TimerText", overlay, "", {0, 410}, {300, 60}, 40);
  ui.Label("StepLabel", overlay, "play.steps", {-820, 300}, {200, 50}, 30);
  menu.stepText = ui.Label("stepText", overlay, "", {-820, 250}, {200, 60}, 44);
  menu.stepText->text = "0";
  menu.maxStepText = ui.Label("maxStepText", overlay, "", {-820, 190}, {200, 50}, 30);
  GameObject& countDown = ui.Container("countDownObj", overlay, false);
  menu.countDownObj = &countDown;
  // In the clock's place, which it takes on countdown levels.
  menu.countDownText = ui.Label("countDownText", countDown, "", {0, 405}, {300, 80}, 56);
  menu.BackToLevelMapButton = ui.Button("BackToLevelMapButton", overlay, "play.levelMap", {-760, 470}, {300, 80});
  // The undo key's twin for pointer and touch players; it acts on the play scene of the moment.
  ui.Button("undoButton", overlay, "play.undo", {690, 470}, {200, 80})->onClick.AddListener([] {
    if (auto* undo = engine::World::Current()->FindComponent<UndoHistory>()) undo->Undo();
  });
  menu.PauseButton = ui.Button("PauseButton", overlay, "", {860, 470}, {100, 100});
  menu.PauseButton->gameObject().GetComponent<engine::Image>()->sprite = "Sprites/UI/Pause";
}

engine::Button* PauseEntry(UiBuilder& ui, GameObject& menuWindow, const char* name, const char* key, float y) {
  // Made first, so it glows around the button instead of covering its label.
  GameObject& highlight =
      ui.Picture(std::string(name) + "Bloom", menuWindow, "Sprites/UI/ButtonHover", {0, y}, {460, 100})->gameObject();
  engine::Button* button = ui.Button(name, menuWindow, key, {0, y}, {440, 90});
  highlight.SetActive(false);
  button->gameObject().AddComponent<UiMousePause>()->bloom = &highlight;
  return button;
}

void BuildPauseMenu(UiBuilder& ui, MenuController& menu) {
  GameObject& glow = ui.Container("LevelPauseUi_Bloom", menu.playSceneGroup->gameObject(), false);
  menu.LevelPauseUi_Bloom = &glow;
  ui.Picture("PauseBack", glow, "Sprites/UI/Panel", {0, 0}, {640, 820});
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
  ui.Label("HelpTitle", help, "help.title", {0, 333}, {800, 90}, 56);
  engine::Text* helpText = ui.Ink(ui.Label("HelpText", help, "help.text", {0, 20}, {1040, 420}, 34));
  menu.helpText = helpText->gameObject().GetComponent<engine::LocalizedText>();
  menu.closeHelpInfoButton = ui.Button("closeHelpInfoButton", help, "help.close", {0, -290}, {300, 90});
}

void BuildResultPopup(UiBuilder& ui, MenuController& menu) {
  GameObject& popup = ui.Window("LevelEndUi", menu.playSceneGroup_NoBloom->gameObject(), {0, 0}, {900, 640}, false);
  menu.LevelEndUi = &popup;
  menu.EndUiPopup = popup.AddComponent<engine::Animator>();
  menu.levelEndTextWin = ui.Label("levelEndTextWin", popup, "result.win", {0, 273}, {800, 100}, 64);
  menu.levelEndTextLose = ui.Label("levelEndTextLose", popup, "result.lose", {0, 273}, {800, 100}, 64);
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
  menu.questionnaire10 = ui.Ink(ui.Label("questionnaire10", window, "questionnaire.level10", {0, 100}, {880, 200}, 38));
  menu.questionnaire15 = ui.Ink(ui.Label("questionnaire15", window, "questionnaire.level15", {0, 100}, {880, 200}, 38));
  menu.ToQuestionnaire = ui.Button("ToQuestionnaire", window, "questionnaire.open", {-230, -170}, {420, 90});
  menu.NextLevelConfirm = ui.Button("NextLevelConfirm", window, "questionnaire.next", {230, -170}, {420, 90});
}

}  // namespace

void BuildPlayInterface(UiBuilder& ui, MenuController& menu) {
  BuildOverlay(ui, menu);
  BuildPauseMenu(ui, menu);
  BuildResultPopup(ui, menu);
  BuildQuestionnaire(ui, menu);
}

void BuildEnding(UiBuilder& ui, MenuController& menu, GameObject& top) {
  // A panel under the words, clear of the dimmed look behind it; the words themselves unblurred.
  ui.Picture("EndPanel", menu.endSceneGroup->gameObject(), "Sprites/UI/Panel", {0, 0}, {1400, 640});
  GameObject& end = menu.endSceneGroup_NoBloom->gameObject();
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
  menu.TBC->gameObject().SetActive(false);
}
