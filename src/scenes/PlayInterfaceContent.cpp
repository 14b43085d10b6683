#include "platform/Animator.h"
#include "platform/VideoPlayer.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "scenes/MenuContent.h"
#include "scenes/UiBuilder.h"
#include "scenes/RunPlayback.h"
#include "scenes/UndoHistory.h"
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
  menu.ingameLevelText = ui.Label("ingameLevelText", overlay, "", {0, 480}, {400, 70}, 44);
  menu.TimerText = ui.Label("TimerText", overlay, "", {0, 410}, {300, 60}, 40);
  ui.Label("StepLabel", overlay, "play.steps", {-820, 300}, {200, 50}, 30);
  menu.stepText = ui.Label("stepText", overlay, "", {-820, 250}, {200, 60}, 44);
  menu.stepText->text = "0";
  menu.maxStepText = ui.Label("maxStepText", overlay, "", {-820, 190}, {200, 50}, 30);
  GameObject& countDown = ui.Container("countDownObj", overlay, false);
  menu.countDownObj = &countDown;
  menu.countDownText = ui.Label("countDownText", countDown, "", {0, 200}, {400, 160}, 120);
  menu.BackToLevelMapButton = ui.Button("BackToLevelMapButton", overlay, "play.levelMap", {-760, 470}, {300, 80});
  // The undo key's twin for pointer and touch players; it acts on the play scene of the moment.
  engine::Button* undoButton = ui.Button("undoButton", overlay, "play.undo", {690, 470}, {200, 80});
  undoButton->onClick.AddListener([] {
    if (auto* undo = engine::World::Current()->FindComponent<UndoHistory>()) undo->Undo();
  });
  menu.PauseButton = ui.Button("PauseButton", overlay, "", {860, 470}, {100, 100});
  menu.PauseButton->gameObject().GetComponent<engine::Image>()->sprite = "Sprites/UI/Pause";
  BuildPlaybackBar(ui, menu, overlay, {&undoButton->gameObject(), &menu.PauseButton->gameObject()});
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
  ui.Ink(ui.Label("HelpText", help, "help.text", {0, 20}, {1040, 420}, 34));
  menu.closeHelpInfoButton = ui.Button("closeHelpInfoButton", help, "help.close", {0, -290}, {300, 90});
}

void BuildResultPopup(UiBuilder& ui, MenuController& menu) {
  GameObject& popup = ui.Window("LevelEndUi", menu.playSceneGroup_NoBloom->gameObject(), {0, 0}, {900, 640}, false);
  menu.LevelEndUi = &popup;
  menu.EndUiPopup = popup.AddComponent<engine::Animator>();
  menu.levelEndTextWin = ui.Label("levelEndTextWin", popup, "result.win", {0, 273}, {800, 100}, 64);
  menu.levelEndTextLose = ui.Label("levelEndTextLose", popup, "result.lose", {0, 273}, {800, 100}, 64);
  ui.Ink(ui.Label("ResultTimeLabel", popup, "result.time", {-160, 90}, {280, 60}, 36));
  menu.timeUsedInGame = ui.Ink(ui.Label("timeUsedInGame", popup, "", {160, 90}, {280, 60}, 36));
  ui.Ink(ui.Label("ResultStepsLabel", popup, "result.steps", {-160, 10}, {280, 60}, 36));
  menu.stepUsedInGame = ui.Ink(ui.Label("stepUsedInGame", popup, "", {160, 10}, {280, 60}, 36));
  menu.returnToLevelMapButton =
      ui.Button("returnToLevelMapButton", popup, "result.levelMap", {-210, -200}, {360, 90});
  menu.nextLevelButton = ui.Button("nextLevelButton", popup, "result.next", {210, -200}, {360, 90});
  menu.restartLevelButton_End = ui.Button("restartLevelButton_End", popup, "result.restart", {210, -200}, {360, 90});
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
  GameObject& end = menu.endSceneGroup->gameObject();
  ui.Label("EndTitle", end, "end.title", {0, 120}, {1400, 140}, 80);
  ui.Label("EndText", end, "end.text", {0, -20}, {1400, 80}, 40);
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
