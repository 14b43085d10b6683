#include "ui/MenuController.h"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "dialogue/DialogueManager.h"
#include "mechanics/Board.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "presentation/AudioManager.h"
#include "tasks/TaskManager.h"
#include "ui/ScenesManager.h"

engine::Handle<MenuController> MenuController::instance;

namespace {

template <class Widget>
void SetShown(const engine::Handle<Widget>& widget, bool shown) {
  if (widget) widget->gameObject().SetActive(shown);
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void PlaySound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->SoundEffectPlayOneShot(key);
}

constexpr std::array<std::string_view, 8> kGameButtonNames = {"W", "A", "S", "D", "Q", "E", "Space", "Steps"};

}  // namespace

void MenuController::Awake() {
  instance = this;
  LevelMenus::instance = engine::Handle<LevelMenus>(this, *this);
  LevelBackdrop::instance = engine::Handle<LevelBackdrop>(this, *this);
  gameObject().persistent = true;
}

void MenuController::UpdateStepCountUi() {
  if (stepText && PlayState::instance) stepText->text = std::to_string(PlayState::instance->stepCount);
}

void MenuController::PauseGame() {
  if (Volumes) Volumes->SetLocalPosition({0, 0, 0});
  if (LevelPauseUi) LevelPauseUi->SetActive(true);
  if (LevelPauseUi_Bloom) LevelPauseUi_Bloom->SetActive(true);
  if (Board::instance) Board::instance->HideAllObjects();
  if (PlayState::instance) PlayState::instance->isGamePause = true;
  HideGameButtons();
  if (IngameUI) IngameUI->SetActive(false);
  SetIngameUIVisibility(false);
}

engine::GameObject* MenuController::FindGameButton(std::string_view name) const {
  return world().Find("Button " + std::string(name));
}

void MenuController::HideGameButtons() {
  for (std::string_view name : kGameButtonNames)
    if (engine::GameObject* button = FindGameButton(name)) button->SetActive(false);
}

void MenuController::UpdateButtonsVisibility(bool isVisible) {
  for (std::string_view name : kGameButtonNames) {
    engine::GameObject* button = FindGameButton(name);
    if (!button) {
      engine::Log::Warning("Button " + std::string(name) + " not found");
      continue;
    }
    button->SetActive(isVisible);
    if (auto* control = button->GetComponent<engine::Button>()) control->interactable = isVisible;
  }
}

void MenuController::SetIngameUIVisibility(bool isVisible) {
  if (IngameUI) {
    IngameUI->SetActive(isVisible);
    engine::Log::Info(fmt::format("IngameUI visibility set to: {}", isVisible ? "True" : "False"));
  } else {
    engine::Log::Warning("IngameUI is null, cannot set visibility");
  }
  UpdateButtonsVisibility(isVisible);
}

void MenuController::LevelEnd(bool isSuccess) {
  HideGameButtons();
  SetActive(LevelEndUi, true);
  SetIngameUIVisibility(false);
  if (isSuccess) {
    const float timer = TaskManager::instance ? TaskManager::instance->Timer : 0.0f;
    if (timeUsedInGame) timeUsedInGame->text = fmt::format("{:.2f}s", timer);
    if (stepUsedInGame && PlayState::instance) stepUsedInGame->text = std::to_string(PlayState::instance->stepCount);
  }
  SetShown(timeUsedInGame, isSuccess);
  SetShown(stepUsedInGame, isSuccess);
  SetShown(nextLevelButton, isSuccess);
  SetShown(levelEndTextWin, isSuccess);
  SetShown(levelEndTextLose, !isSuccess);
  SetShown(restartLevelButton_End, !isSuccess);
  if (EndUiPopup) EndUiPopup->SetBool("isPopUp", true);
}

void MenuController::ReturnToLevelmapPanel() {
  SetActive(LevelEndUi, false);
  SetActive(LevelPauseUi, false);
  SetActive(LevelPauseUi_Bloom, false);
  SetActive(IngameUI, false);
  if (ScenesManager::instance) ScenesManager::instance->ChangeScene("EmptyScene");
  ToLevelmapPanel();
}

void MenuController::ToLevelmapPanel() {
  if (Volumes) Volumes->SetLocalPosition({0, 0, 0});
  if (ScenesManager::instance) ScenesManager::instance->ChangeUIPanel(ScenesManager::kPanelFadeSeconds);
  PlaySound("mouseClick");
  ShowOnlyGroups({levelmapSceneGroup.get(), levelmapSceneGroup_NoBloom.get()});
}

void MenuController::ShowOnlyGroups(std::initializer_list<engine::PanelGroup*> shown) {
  for (const auto& group : {mainSceneGroup, optionsSceneGroup, levelmapSceneGroup, playSceneGroup, endSceneGroup,
                            mainSceneGroup_NoBloom, optionsSceneGroup_NoBloom, levelmapSceneGroup_NoBloom,
                            playSceneGroup_NoBloom, endSceneGroup_NoBloom})
    if (group) group->Show(std::find(shown.begin(), shown.end(), group.get()) != shown.end());
}

LevelOverlay MenuController::Overlay() const {
  return {IngameUI, Volumes, ingameLevelText, TimerText, countDownObj, countDownText, maxStepText, EndUiPopup};
}

void MenuController::ChangeBackgroundImage(bool reloadBackground) {
  if (!reloadBackground) return;
  if (DialogueManager* dialogue = DialogueManager::instance.get())
    dialogue->StartRoutine(dialogue->ImageFadeIn(gameBackground));
  if (gameBackground) gameBackground->sprite = levelBlurBackground;
}
