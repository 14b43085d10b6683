/*
 * Runs the game's menus and the windows over a level, from the main menu to the result. Start
 * connects the widgets to this controller's methods and loads the stored preferences into them;
 * from then on, clicks arrive through those listeners. Update looks at the scene's name each frame
 * and reads either the menus' typed phrase and page turn or the keys of play. Panels change by
 * showing some groups and hiding the rest, mostly through ShowOnlyGroups. Play-testing an editor
 * level is a round trip: TestEditorLevel sets an override text and a flag, and LeaveTestToEditor
 * must undo both.
 */
#include "ui/MenuController.h"

#include <algorithm>

#include "data/DataManager.h"
#include "data/LevelReader.h"
#include "data/OwnLevels.h"
#include "platform/Application.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "mechanics/PlayState.h"
#include "tasks/TaskManager.h"
#include "ui/BuildSettings.h"
#include "ui/LevelEditor.h"
#include "ui/ScenesManager.h"
#include "ui/UiHelpers.h"

engine::Handle<MenuController> MenuController::instance;

namespace {

// Seconds without a key press after which a half-typed phrase is forgotten.
constexpr float kPhraseTimeout = 3.0f;

bool InMenuScene(std::string_view scene) { return scene == "MainScene" || scene == "EmptyScene"; }

// Empty without a manager; Update then matches neither kind of scene and does nothing.
std::string SceneName() { return ScenesManager::instance ? ScenesManager::instance->GetSceneName() : std::string(); }

}  // namespace

void MenuController::Awake() {
  instance = this;
  // One object fills three roles: the two other instances are handles to this same controller,
  // seen as its LevelMenus and LevelBackdrop parts.
  LevelMenus::instance = engine::Handle<LevelMenus>(this, *this);
  LevelBackdrop::instance = engine::Handle<LevelBackdrop>(this, *this);
  // Update serves the menu scenes and PlayScene alike, so the object has to outlive a change of
  // scene.
  gameObject().persistent = true;
}

void MenuController::Start() {
  if (videoPlayer) {
    engine::Handle<MenuController> self(this);
    // The listener goes in before Prepare, so a video that is ready at once is still noticed. It
    // keeps a handle and tests it when called, instead of relying on a bare this.
    videoPlayer->prepareCompleted.AddListener([self](engine::VideoPlayer&) {
      if (self) self->OnVideoPrepared();
    });
    videoPlayer->Prepare();
  }
  currentLevelPage = 0;
  _nowMode = 0;
  cheatCode.clear();
  cheatTime = 0.0f;
  if (selectionIcon) selectionIcon->SetLocalPosition({startPos.x, startPos.y, 0.0f});
  // The outer optional asks for the editor, the inner one names a file. With "a.txt" inside, the
  // editor opens on a new stage and then gets "openfile:a.txt"; with nothing inside, the new stage
  // stays. The reset at the end makes the request count once.
  if (LevelEditor::openAtLaunch) {
    OpenEditor();
    LevelEditor* editor = EditorWindow ? EditorWindow->GetComponent<LevelEditor>() : nullptr;
    if (editor && *LevelEditor::openAtLaunch) editor->Command("openfile:" + **LevelEditor::openAtLaunch);
    LevelEditor::openAtLaunch.reset();
  }
  DataManager* data = DataManager::instance.get();
  if (data && data->developmentMode == DevelopmentMode::Release) {
    if (versionText) versionText->text = engine::Localization::Format("menu.version", {data->currentVersion});
    if (data->forceUnlockAll) data->CheatUserData();
  }
  BindControls();
  HideIngameUIAndButtons();
  if (data) {
    engine::Localization::SetLanguage(GetLanguageCode(data->languageValue));
    // The code names only two languages; the stored choice has the last word, as after a change.
    data->SetLanguage();
    // The preferences were read before the sliders were bound.
    if (musicSlider) musicSlider->SetValueWithoutNotify(data->musicValue);
    // Set without notifying, because BindControls has already attached the handlers: loading a
    // stored value must not pass for the player moving the slider.
    if (soundSlider) soundSlider->SetValueWithoutNotify(data->soundValue);
    if (cameraSlider) cameraSlider->SetValueWithoutNotify(data->cameraValue);
  }
  // Comes after the language is set, so that whatever text is looked up here is in the stored
  // language.
  RefreshKeyTexts();
  RefreshAccessTexts();
}

// Call it once. Listeners are added, not replaced, so after a second call one click would run its
// action twice, and a switch such as full screen would flip back.
void MenuController::BindControls() {
  using Bound = engine::Handle<MenuController>;
  Bound self(this);
  // Turns a method without parameters into a click action; actions that need an argument are
  // written out as lambdas below.
  auto on = [self](void (MenuController::*action)()) {
    return [self, action] {
      if (self) (self.get()->*action)();
    };
  };
  // A button the scene does not provide is skipped, so each may be left unset.
  auto click = [&](const engine::Handle<engine::Button>& button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
  };
  click(CheckQuestionnaire, [self] {
    if (self) self->GoQuestionnaire(self->ExitWindow);
  });
  if (DontShowAgain) DontShowAgain->onValueChanged.AddListener([self](bool) {
      if (self) self->ShowAgainToggle();
    });
  click(ExitConfirm, on(&MenuController::ExitGame));
  if (musicSlider) musicSlider->onValueChanged.AddListener([self](float) {
      if (self) self->OnMusicValueChange();
    });
  if (soundSlider) soundSlider->onValueChanged.AddListener([self](float) {
      if (self) self->OnSoundValueChange();
    });
  if (cameraSlider) cameraSlider->onValueChanged.AddListener([self](float value) {
      if (self) self->OnCameraValueChange(value);
    });
  click(langButton, on(&MenuController::OnLanguageValueChange));
  click(fullScreenButton, on(&MenuController::OnFullScreenChange));
  click(textSizeButton, on(&MenuController::OnTextSizeChange));
  click(reducedMotionButton, on(&MenuController::OnReducedMotionChange));
  click(glowButton, on(&MenuController::OnGlowChange));
  click(colourBlindButton, on(&MenuController::OnColourBlindChange));
  click(optionsConfirmButton, on(&MenuController::OptionsCancel));
  click(nextPageButton, [self] {
    if (self) self->ChangeLevelMapPage(true);
  });
  click(lastPageButton, [self] {
    if (self) self->ChangeLevelMapPage(false);
  });
  click(levelConfirmButton, [self] {
    if (self) self->ToPlayPanel(false);
  });
  click(levelWatchButton, on(&MenuController::WatchBestRun));
  click(cancelContentButton, [self] {
    if (self) self->ShowLevelContent(false, true);
  });
  click(openLeaderboardButton, on(&MenuController::ShowLeaderboardWindow));
  click(PWButton, on(&MenuController::ConfirmPWandPlay));
  click(closeLeaderboardButton, on(&MenuController::HideLeaderboardWindow));
  click(timeLeaderboardButton, on(&MenuController::ShowTimeLeaderboard));
  click(stepLeaderboardButton, on(&MenuController::ShowStepLeaderboard));
  click(endContinueButton, on(&MenuController::PlayEndVideo));
  click(levelBackButton, on(&MenuController::ToMainPanel));
  click(nextLevelButton, [self] {
    if (self) self->ToNextLevel(true);
  });
  click(returnToLevelMapButton, on(&MenuController::ReturnToLevelmapPanel));
  click(BackToLevelMapButton, on(&MenuController::ReturnToLevelmapPanel));
  click(restartLevelButton_End, on(&MenuController::RestartLevel));
  click(restartLevelButton, on(&MenuController::RestartLevel));
  click(PauseButton, on(&MenuController::PauseGame));
  click(pauseOptionsButton, on(&MenuController::ToOptionPanel));
  click(pauseHelpInfoButton, [self] {
    if (self) self->SetHelpInfoWindow(true);
  });
  click(closeHelpInfoButton, [self] {
    if (self) self->SetHelpInfoWindow(false);
  });
  click(pauseToMenuButton, on(&MenuController::ReturnToMenuPanel));
  click(pauseCancelButton, on(&MenuController::PauseCancel));
  click(ToQuestionnaire, [self] {
    if (self) self->GoQuestionnaire(self->ExitWindow);
  });
  click(NextLevelConfirm, on(&MenuController::CloseIngameQuestionnaire));
  // Wired in the scene rather than in the table: the option pages, the default keys and the keys.
  click(controlButton, [self] {
    if (self) self->OnKeyValueChange("ToKeySetting");
  });
  click(controlConfirmButton, [self] {
    if (self) self->OnKeyValueChange("ToOption");
  });
  click(controlDefaultButton, on(&MenuController::SetKeyDefault));
  for (const KeyButton& key : kKeyButtons) {
    const engine::Handle<engine::Button> button = this->*key.button;
    // The control and the button are copied into the action, which runs long after the loop
    // variable is gone. SetKey receives the button so that it knows which one was clicked.
    click(button, [self, control = key.control, button] {
      if (self) self->SetKey(control, button);
    });
  }
}

// ---- Per frame ----

void MenuController::Update() {
  const std::string scene = SceneName();
  const DataManager* data = DataManager::instance.get();
  if (InMenuScene(scene)) {
    if (data && data->developmentMode == DevelopmentMode::Release)
      PhraseStep(build::kUnlockPhrase, &MenuController::UnlockEverything);
    if (isChangePage) ChangePageAnimation(changeDest);
  } else if (scene == "PlayScene") {
    // Unlike the unlock phrase, this one is read in each development mode.
    PhraseStep(build::kWinPhrase, &MenuController::WinLevel);
    PlaySceneKeys();
  }
}

// Collects typed text and calls onMatch when the whole of it equals the phrase. The end alone is
// not enough: for a phrase "abc", typing "xabc" does not match, and a new attempt starts after a
// pause of more than 3 s. The limit is on the gap between presses, since each press sets the timer
// back to 0. Both phrases share cheatCode and cheatTime.
void MenuController::PhraseStep(std::string_view phrase, void (MenuController::*onMatch)()) {
  const engine::Input& input = world().input;
  cheatTime += world().time.deltaTime;
  // Tested before this frame's key is added, so a key pressed after a long pause begins a new
  // attempt instead of being dropped with the old one.
  if (cheatTime > kPhraseTimeout) {
    cheatCode.clear();
    cheatTime = 0.0f;
  }
  if (!input.anyKeyDown()) return;
  cheatCode += input.inputString();
  if (cheatCode == phrase) {
    ui::PlaySound("MOK_happy");
    (this->*onMatch)();
    // Emptied after a match so the phrase can be typed again without waiting for the timeout.
    cheatCode.clear();
  }
  cheatTime = 0.0f;
}

void MenuController::UnlockEverything() {
  if (DataManager::instance) DataManager::instance->CheatUserData();
}

// Typed while paused, the phrase leaves the pause menu (and the options or help opened from it), so
// the result comes up over the level.
void MenuController::WinLevel() {
  if (PlayState::instance && PlayState::instance->isGamePause) {
    // An alpha above 0 is the sign that the options are open. They and the help close before the
    // pause itself ends, and StopTask follows last, on a level that is no longer paused.
    if (optionsSceneGroup_NoBloom && optionsSceneGroup_NoBloom->alpha > 0.0f) OptionsCancel();
    ui::SetActive(HelpInfoUi, false);
    PauseCancel();
  }
  if (TaskManager::instance) TaskManager::instance->StopTask(true);
}

// Escape in play belongs to the menus' focus (it backs out of the pause menu and the windows over
// it); T leaves for the level map, and the bound restart key starts the level again.
void MenuController::PlaySceneKeys() {
  if (world().input.GetKeyDown(engine::KeyCode::T)) ReturnToLevelmapPanel();
  if (RestartKeyDown()) RestartLevel();
}

// The bound restart key, while the level runs and the tutorial does not hold the keyboard.
bool MenuController::RestartKeyDown() const {
  const DataManager* data = DataManager::instance.get();
  const PlayState* play = PlayState::instance.get();
  const TaskManager* tasks = TaskManager::instance.get();
  // Without the data, the play state or the tasks there is no running level to ask about, so the
  // key counts as not pressed.
  if (!data || !play || !tasks || !world().input.GetKeyDown(data->restartKey)) return false;
  return !play->isGamePause && !tasks->isGameEnd && !play->KeyLocked(data->restartKey);
}

// ---- Main menu ----

void MenuController::SetNowMode(int32_t value) { _nowMode = std::clamp(value, 0, 3); }

// The sound and the new mode depend on a change, but the underline and the mark are set on each
// call, so calling it with the current mode refreshes them. SetNowMode clamps to 0..3, which keeps
// the index into marks valid: 5 becomes 3, underlines exitgameTMP and puts the mark at exitPos.
void MenuController::CheckNowMode(int32_t value) {
  if (value != NowMode()) {
    ui::PlaySound("mouseMove");
    SetNowMode(value);
  }
  // The order of labels and marks has to match the values of SelectionMode, because
  // OnChooseNowMode casts the same number to it.
  const engine::Handle<engine::Text> labels[] = {startgameTMP, optionsTMP, questionnaireTMP, exitgameTMP};
  for (int32_t i = 0; i < 4; ++i)
    if (labels[i]) labels[i]->underline = i == NowMode();
  const bool english = DataManager::instance && DataManager::instance->languageValue == Language::en;
  const glm::vec2 marks[] = {startPos, optPos, english ? quesPos : quesPos1, exitPos};
  const glm::vec2 mark = marks[NowMode()];
  if (selectionIcon) selectionIcon->SetLocalPosition({mark.x, mark.y, 0.0f});
}

void MenuController::OnChooseNowMode() {
  switch (static_cast<SelectionMode>(NowMode())) {
    case SelectionMode::StartGame: ToLevelmapPanel(); return;
    case SelectionMode::Options: ToOptionPanel(); return;
    case SelectionMode::Questionnaire:
      ui::PlaySound("mouseClick");
      OpenQuestionnaireAddress();
      return;
    case SelectionMode::ExitGame: {
      ui::PlaySound("mouseClick");
      const DataManager* data = DataManager::instance.get();
      // The exit window appears just in Demo mode, and there until the player has switched it off;
      // in other cases the game quits at once.
      if (!data || data->isOffQuestion || data->developmentMode != DevelopmentMode::Demo) {
        ExitGame();
        return;
      }
      if (mainSceneGroup_NoBloom) mainSceneGroup_NoBloom->Show(true);
      ui::SetActive(ExitWindow, true);
      return;
    }
  }
}

void MenuController::OpenEditor() {
  ui::PlaySound("mouseClick");
  if (mainSceneGroup_NoBloom) mainSceneGroup_NoBloom->Show(true);
  // Starts from a new draft; to come back to the draft as it was left, use Reopen, as
  // LeaveTestToEditor does.
  if (LevelEditor* editor = EditorWindow ? EditorWindow->GetComponent<LevelEditor>() : nullptr) editor->Open(LevelDraft());
}

void MenuController::CloseEditor() {
  ui::PlaySound("mouseClick");
  if (LevelEditor* editor = LevelEditor::instance.get()) editor->Close();
  if (mainSceneGroup_NoBloom) mainSceneGroup_NoBloom->Show(false);
}

// Returns why the level cannot be played, or none once play has begun. Both refusals come before
// anything is changed, so after one the editor is still open as it was.
std::optional<std::string> MenuController::TestEditorLevel(const std::string& levelText) {
  DataManager* data = DataManager::instance.get();
  if (!data) return "there is no game to play it in";
  const LevelReadResult read = ReadPlayableLevelFile(levelText);
  if (!read.file) return read.error;
  data->levelTextOverride = levelText;
  // Past the shipped and the own levels: no record, no description, no tutorial.
  data->currentLevel = data->MAX_STAGE_NUM + OwnLevels::kMostLevels + 1;
  // Tells LeaveTestToEditor that leaving this level leads back to the editor.
  testingEditorLevel = true;
  if (LevelEditor* editor = EditorWindow ? EditorWindow->GetComponent<LevelEditor>() : nullptr) editor->Close();
  if (mainSceneGroup_NoBloom) mainSceneGroup_NoBloom->Show(false);
  ui::PlaySound("mouseClick");
  if (ScenesManager::instance) ScenesManager::instance->ChangeScene("PlayScene");
  MoveVolumes(4.0f);
  SetupUIGroups();
  HideIngameUIAndButtons();
  return std::nullopt;
}

// False means no test was running and nothing was done, so the caller can leave in the ordinary
// way; true means the editor is back on screen.
bool MenuController::LeaveTestToEditor() {
  if (!testingEditorLevel) return false;
  // Cleared before LeavePlay, so whatever runs from here on sees the test as over.
  testingEditorLevel = false;
  LeavePlay();
  // Dropped here so the tested text does not linger for the next level played.
  if (DataManager::instance) DataManager::instance->levelTextOverride.reset();
  ToMainPanel();
  // Has to follow ToMainPanel, whose ShowOnlyGroups hides this group.
  if (mainSceneGroup_NoBloom) mainSceneGroup_NoBloom->Show(true);
  if (LevelEditor* editor = EditorWindow ? EditorWindow->GetComponent<LevelEditor>() : nullptr) editor->Reopen();
  return true;
}

void MenuController::OpenQuestionnaireAddress() const {
  // Without a DataManager the English address is used.
  const bool english = !DataManager::instance || DataManager::instance->languageValue == Language::en;
  engine::Application::OpenURL(english ? build::kQuestionnaireAddressEnglish : build::kQuestionnaireAddressChinese);
}

void MenuController::ShowAgainToggle() {
  const bool on = DontShowAgain && DontShowAgain->isOn();
  engine::Log::Info(on ? "True" : "False");
  if (DataManager* data = DataManager::instance.get()) {
    // OnChooseNowMode reads this when the player exits; it is saved at once, so the choice holds
    // for later runs.
    data->isOffQuestion = on;
    data->SaveUserData();
  }
}

void MenuController::GoQuestionnaire(const engine::Handle<engine::GameObject>& window) {
  ui::PlaySound("mouseClick");
  ui::SetActive(window, false);
  if (mainSceneGroup_NoBloom) {
    // With the window hidden, the group stops taking input, so the pointer reaches the menu
    // beneath it again.
    mainSceneGroup_NoBloom->interactable = false;
    mainSceneGroup_NoBloom->blocksPointer = false;
  }
  OpenQuestionnaireAddress();
}

void MenuController::ExitGame() {
  ui::PlaySound("mouseClick");
  engine::Application::Quit();
}

void MenuController::ToMainPanel() {
  MoveVolumes(0.0f);
  StartPanelFade();
  // -1 stands for no level chosen; it also clears the number TestEditorLevel gave a test.
  if (DataManager::instance) DataManager::instance->currentLevel = -1;
  ui::PlaySound("mouseClick");
  ShowOnlyGroups({mainSceneGroup.get()});
}

// Any language but Tchinese gives "English", which is why Start calls SetLanguage on the data
// afterwards.
std::string MenuController::GetLanguageCode(Language language) {
  return language == Language::Tchinese ? "Chinese (Traditional)" : "English";
}

engine::Routine MenuController::RefreshUIRoutine() {
  co_await engine::NextFrame();
  // Layouts are worked out afresh whenever they are drawn or hit, so there is nothing to rebuild.
}

// ---- Shared steps ----

void MenuController::ShowOnlyGroups(std::initializer_list<engine::PanelGroup*> shown) {
  // Each group that is set gets one Show call, true if it is in `shown`. ToMainPanel passes
  // mainSceneGroup, so that one appears and the other nine hide. A null in `shown` matches
  // nothing. A new group must join this list, or it stays up when the panel changes.
  for (const auto& group : {mainSceneGroup, optionsSceneGroup, levelmapSceneGroup, playSceneGroup, endSceneGroup,
                            mainSceneGroup_NoBloom, optionsSceneGroup_NoBloom, levelmapSceneGroup_NoBloom,
                            playSceneGroup_NoBloom, endSceneGroup_NoBloom})
    if (group) group->Show(std::find(shown.begin(), shown.end(), group.get()) != shown.end());
}

void MenuController::MoveVolumes(float x) {
  // Sets the whole local position, so y and z go to 0. The main panel uses x = 0 and a test level
  // x = 4.
  if (Volumes) Volumes->SetLocalPosition({x, 0.0f, 0.0f});
}

void MenuController::StartPanelFade() {
  if (ScenesManager::instance) ScenesManager::instance->ChangeUIPanel(ScenesManager::kPanelFadeSeconds);
}
