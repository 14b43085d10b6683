/*
 * Takes the player into a level and handles the in-game UI, its buttons and the pause. The buttons
 * are reached in two ways: through the PlaySceneButtonManager while one is registered, or else by
 * looking up kButtonNames in the world. PlayState's isGamePause is the shared pause state:
 * PauseGame sets it, PauseCancel clears it, and the help and options windows read it before
 * bringing the in-game UI back. The routines wait a fixed time before they touch the buttons.
 */
#include <string>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "mechanics/StageBuilder.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "ui/MenuController.h"
#include "ui/PlaySceneButtonManager.h"
#include "ui/ScenesManager.h"
#include "ui/UiHelpers.h"

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

// The argument has no name and is not read: true and false do the same.
void MenuController::ToPlayPanel(bool) {
  ui::PlaySound("mouseClick");
  ShowLevelContent(false, false);
  DataManager* data = DataManager::instance.get();
  // Level numbers start at 1. Past MAX_STAGE_NUM only the levels IsOwnLevel accepts may be played;
  // 0 and below are refused before that question is asked.
  if (!data || data->currentLevel < 1 || (data->currentLevel > data->MAX_STAGE_NUM && !data->IsOwnLevel(data->currentLevel)))
    return;
  // The level's background stays up through the fade into play.
  ShowLevelBackground(data->currentLevel);
  // A run left over from earlier watching would make PauseGame return to the level map instead of
  // pausing, so ordinary play starts with none.
  data->watchedRun.reset();
  if (ScenesManager::instance) ScenesManager::instance->ChangeScene("PlayScene");
  MoveVolumes(4.0f);
  SetupUIGroups();
  HideIngameUIAndButtons();
}

void MenuController::WatchBestRun() {
  DataManager* data = DataManager::instance.get();
  const int32_t n = data ? data->currentLevel : 0;
  // Level n has its record at index n - 1, so the bounds are tested before the index is used. With
  // 15 records, level 15 reads entry 14 and level 16 is refused, as is a level with no stored run.
  if (n < 1 || static_cast<size_t>(n) > data->levelRecords.size() || data->levelRecords[n - 1].bestRun.empty()) return;
  const std::string run = data->levelRecords[n - 1].bestRun;
  ToPlayPanel(false);
  // Set after ToPlayPanel, which clears watchedRun on its way; in the other order the run would be
  // lost.
  data->watchedRun = run;
}

void MenuController::SetupUIGroups() { ShowOnlyGroups({playSceneGroup.get(), playSceneGroup_NoBloom.get()}); }

void MenuController::HideIngameUIAndButtons() {
  ui::SetActive(IngameUI, false);
  if (PlaySceneButtonManager* manager = playSceneButtonManager.get())
    manager->SetButtonsActive(false);
  else
    HideGameButtons();
}

void MenuController::ShowIngameUIAndButtons() {
  ui::SetActive(IngameUI, true);
  ShowGameButtons();
}

// Both log arguments are fmt patterns with one {} for the button's name, and an empty one turns
// that message off. They are known only at run time, so a malformed pattern makes fmt throw
// instead of failing to compile.
void MenuController::SetGameButtonsByName(bool active, bool interactable, std::string_view foundLog,
                                          std::string_view missingLog) {
  for (std::string_view name : PlaySceneButtonManager::kButtonNames) {
    engine::GameObject* button = world().Find(name);
    if (!button) {
      if (!missingLog.empty()) engine::Log::DeveloperWarning(fmt::format(fmt::runtime(missingLog), name));
      continue;
    }
    button->SetActive(active);
    // An object without a Button component is still shown or hidden; only its interactable state
    // is passed over.
    if (auto* control = button->GetComponent<engine::Button>()) control->interactable = interactable;
    if (!foundLog.empty()) engine::Log::Info(fmt::format(fmt::runtime(foundLog), name));
  }
}

// Goes by name even when a manager is registered, unlike ActivateGameButtons.
void MenuController::ShowGameButtons() {
  engine::Log::Info(std::to_string(PlaySceneButtonManager::kButtonNames.size()));
  SetGameButtonsByName(true, true, "{} is now active and interactable", "{} not found in the scene");
}

void MenuController::ActivateGameButtons() {
  engine::Log::Info("aacc");
  if (PlaySceneButtonManager* manager = playSceneButtonManager.get()) {
    manager->SetButtonsActive(true);
    manager->SetButtonsInteractable(true);
    engine::Log::Info("Game buttons activated and made interactable through PlaySceneButtonManager");
    return;
  }
  SetGameButtonsByName(true, true, "{} activated and made interactable", "{} not found");
}

// Visibility and interactability move together here, so a call with false needs a later call that
// restores both. HideGameButtons, by contrast, leaves interactable untouched.
void MenuController::UpdateButtonsVisibility(bool isVisible) {
  if (PlaySceneButtonManager* manager = playSceneButtonManager.get()) {
    manager->SetButtonsActive(isVisible);
    manager->SetButtonsInteractable(isVisible);
    return;
  }
  SetGameButtonsByName(isVisible, isVisible, "", "{} not found");
}

void MenuController::HideGameButtons() {
  for (std::string_view name : PlaySceneButtonManager::kButtonNames)
    if (engine::GameObject* button = world().Find(name)) button->SetActive(false);
}

// The buttons stay on screen but take no presses until ActivateGameButtons or
// UpdateButtonsVisibility(true) enables them again.
void MenuController::DisableAllGameButtons() {
  for (std::string_view name : PlaySceneButtonManager::kButtonNames) {
    engine::GameObject* button = world().Find(name);
    if (!button) continue;
    if (auto* control = button->GetComponent<engine::Button>()) control->interactable = false;
    engine::Log::Info(fmt::format("{} is now non-interactable", name));
  }
}

void MenuController::SetIngameUIVisibility(bool isVisible) {
  if (IngameUI) {
    IngameUI->SetActive(isVisible);
    engine::Log::Info(fmt::format("IngameUI visibility set to: {}", TrueFalse(isVisible)));
  } else {
    engine::Log::DeveloperWarning("IngameUI is null, cannot set visibility");
  }
  // Runs even without an IngameUI, so the buttons follow the wanted state in either case.
  UpdateButtonsVisibility(isVisible);
}

// From here on the methods that ask for a manager use this one instead of searching by name, until
// OnSceneChanged lets go of it on leaving PlayScene.
void MenuController::RegisterPlaySceneButtons(PlaySceneButtonManager& manager) { playSceneButtonManager = &manager; }

void MenuController::OnSceneChanged(std::string_view sceneName) {
  if (sceneName != "PlayScene") playSceneButtonManager.reset();
}

void MenuController::StartGame() {
  engine::Log::Info("Starting game, showing UI and buttons");
  ShowIngameUIAndButtons();
  // ShowIngameUIAndButtons has already shown the buttons by name, so a missing manager costs no
  // more than the warning.
  if (PlaySceneButtonManager* manager = playSceneButtonManager.get()) {
    manager->SetButtonsActive(true);
    manager->SetButtonsInteractable(true);
  } else {
    engine::Log::DeveloperWarning("PlaySceneButtonManager not found");
  }
}

engine::Routine MenuController::ReInitializeUIAndButtons() {
  // Started by RestartLevel; after a tenth of a second it brings back the UI and buttons that the
  // pause or the level's end had hidden.
  co_await engine::Seconds(0.1f);
  ui::SetActive(IngameUI, true);
  ActivateGameButtons();
}

void MenuController::PauseGame() {
  // A run played back has nothing to pause into: the way out of it leads back to the level map.
  if (DataManager::instance && DataManager::instance->watchedRun) {
    ReturnToLevelmapPanel();
    return;
  }
  MoveVolumes(0.0f);
  ui::SetActive(LevelPauseUi, true);
  ui::SetActive(LevelPauseUi_Bloom, true);
  if (StageBuilder::instance) StageBuilder::instance->HideAllObjects();
  // OptionsCancel and SetHelpInfoWindow rely on this flag to keep the in-game UI hidden while the
  // pause window is up.
  if (PlayState::instance) PlayState::instance->isGamePause = true;
  if (PlaySceneButtonManager* manager = playSceneButtonManager.get())
    manager->SetButtonsActive(false);
  else
    HideGameButtons();
  ui::SetActive(IngameUI, false);
  SetIngameUIVisibility(false);
}

// Undoes PauseGame step by step: volumes, windows, stage objects, flag, and last the in-game UI
// with its buttons.
void MenuController::PauseCancel() {
  engine::Log::Info("PauseCancel method called");
  ui::PlaySound("mouseClick");
  MoveVolumes(4.0f);
  ui::SetActive(LevelPauseUi, false);
  ui::SetActive(LevelPauseUi_Bloom, false);
  if (StageBuilder::instance) StageBuilder::instance->ShowAllObjects();
  if (PlayState::instance) PlayState::instance->isGamePause = false;
  if (ScenesManager::instance && ScenesManager::instance->GetSceneName() == "PlayScene") {
    ShowIngameUIAndButtons();
    ActivateGameButtons();
  }
  SetIngameUIVisibility(true);
  engine::Log::Info("Pause cancelled, UI and buttons should be visible and functional");
}

// Puts the pause window back when the pause is already in force, as after the options. It neither
// sets isGamePause nor hides the stage objects; that is PauseGame's work.
void MenuController::ShowPauseUI() {
  ui::SetActive(LevelPauseUi, true);
  ui::SetActive(LevelPauseUi_Bloom, true);
  SetIngameUIVisibility(false);
  HideGameButtons();
}

void MenuController::SetHelpInfoWindow(bool isOpen) {
  ui::PlaySound("mouseClick");
  // The keys are filled in before the window appears, so a binding changed since the last opening
  // shows correctly.
  if (isOpen) RefreshHelpKeys();
  ui::SetActive(HelpInfoUi, isOpen);
  // Applies on opening and on closing alike. During a pause the in-game UI has to stay hidden
  // behind the pause window.
  if (!PlayState::instance || !PlayState::instance->isGamePause) SetIngameUIVisibility(true);
}

// In the order the text names them: the four pushes across and up, away and back, the pick-up,
// then the camera's turns, undo and restart.
void MenuController::RefreshHelpKeys() {
  const DataManager* data = DataManager::instance.get();
  if (!helpText || !data) return;
  // Without this, each opening would append eleven more names behind the old ones, and the text
  // would go on showing the first eleven.
  helpText->arguments.clear();
  for (engine::KeyCode key : {data->upKey, data->leftKey, data->downKey, data->rightKey, data->backKey, data->frontKey,
                              data->selectKey, data->orbitLeftKey, data->orbitRightKey, data->undoKey,
                              data->restartKey})
    helpText->arguments.emplace_back(engine::KeyCodeName(key));
  helpText->Refresh();
}

void MenuController::UpdateStepCountUi() {
  if (stepText && PlayState::instance) stepText->text = std::to_string(PlayState::instance->stepCount);
}

engine::Routine MenuController::InitializePlayScene() {
  co_await engine::Seconds(0.5f);
  // The half second before this gives a manager time to register. Without one the buttons are
  // still shown by name in the last step.
  if (PlaySceneButtonManager* manager = playSceneButtonManager.get()) {
    manager->SetButtonsActive(true);
    manager->SetButtonsInteractable(true);
    engine::Log::Info("Play scene buttons initialized");
  } else {
    engine::Log::DeveloperWarning("PlaySceneButtonManager not found during initialization");
  }
  ShowIngameUIAndButtons();
}

engine::Routine MenuController::InitializeButtonsAfterSceneLoad() {
  co_await engine::Seconds(0.1f);
  // Matched to kButtonNames by index, so both lists need the same order. The loop runs over the
  // names, which must therefore not outnumber these eight fields.
  engine::Handle<engine::GameObject>* fields[] = {&buttonW, &buttonA, &buttonS,     &buttonD,
                                                  &buttonQ, &buttonE, &buttonSpace, &buttonSteps};
  for (size_t i = 0; i < PlaySceneButtonManager::kButtonNames.size(); ++i)
    *fields[i] = world().Find(PlaySceneButtonManager::kButtonNames[i]);
  HideGameButtons();
}

engine::Routine MenuController::ShowIngameUIWhenGameStarts() {
  co_await engine::Seconds(1.0f);
  SetIngameUIVisibility(true);
  UpdateButtonsVisibility(true);
}
