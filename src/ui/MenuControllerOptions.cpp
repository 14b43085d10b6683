/*
 * Runs the options page and the key-setting page of the menu. Each change is written to
 * DataManager first and the labels are then read back from there, so the page shows what is stored
 * and not what was pressed. Key rebinding is a routine named "KeySettings" that polls the keyboard
 * frame by frame; SetKey starts it, and isSettingControlButton tells it whether it is still
 * waiting for a key. Changes of language or keys end in ReloadGuideLines, which fetches the
 * current level's lines again.
 */
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "dialogue/DialogueManager.h"
#include "platform/Localization.h"
#include "platform/LocalizedText.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/World.h"
#include "mechanics/PlayState.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"
#include "ui/ScenesManager.h"
#include "ui/UiHelpers.h"

// Ties each control to the members that hold its button and its label. SetKey and RefreshKeyTexts
// both walk this table, so a control left out of it would keep a stale colour and text. The size
// has to match the rows: a missing row would be filled with null member pointers, which those
// loops then follow.
const std::array<MenuController::KeyButton, 13> MenuController::kKeyButtons = {{
    {ControlKeys::Up, &MenuController::UpButton, &MenuController::UpText},
    {ControlKeys::Down, &MenuController::DownButton, &MenuController::DownText},
    {ControlKeys::Left, &MenuController::LeftButton, &MenuController::LeftText},
    {ControlKeys::Right, &MenuController::RightButton, &MenuController::RightText},
    {ControlKeys::Front, &MenuController::FrontButton, &MenuController::FrontText},
    {ControlKeys::Back, &MenuController::BackButton, &MenuController::BackText},
    {ControlKeys::Select, &MenuController::SelectButton, &MenuController::SelectText},
    {ControlKeys::ShowStep, &MenuController::ShowStepButton, &MenuController::ShowStepText},
    {ControlKeys::Undo, &MenuController::UndoButton, &MenuController::UndoText},
    {ControlKeys::Restart, &MenuController::RestartButton, &MenuController::RestartText},
    {ControlKeys::OrbitLeft, &MenuController::OrbitLeftButton, &MenuController::OrbitLeftText},
    {ControlKeys::OrbitRight, &MenuController::OrbitRightButton, &MenuController::OrbitRightText},
    {ControlKeys::Hint, &MenuController::HintButton, &MenuController::HintText},
}};

namespace {

constexpr engine::Colour kKeyAtRest{0.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Colour kKeyWaiting{0.5f, 0.5f, 0.5f, 1.0f};

// The key's code read as a character, as UTF-8.
std::string AsCharacter(engine::KeyCode code) {
  // Codes below 0x80 are one byte. The others are split over two, the upper bits first and then
  // the lower six: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. Two bytes hold codes up to
  // 0x7FF.
  const auto n = static_cast<unsigned>(code);
  if (n < 0x80) return std::string(1, static_cast<char>(n));
  return {static_cast<char>(0xC0 | (n >> 6)), static_cast<char>(0x80 | (n & 0x3F))};
}

// The label of a button that shows a setting, from the tables so it follows the language.
void ShowValue(const engine::Handle<engine::Button>& button, std::string key, std::vector<std::string> arguments = {}) {
  // Only the first child that carries a LocalizedText is changed. The key and arguments are moved
  // into it, so the loop has to stop there: a second label would receive emptied values.
  if (!button) return;
  for (engine::GameObject* child : button->gameObject().children())
    if (auto* label = child->GetComponent<engine::LocalizedText>()) {
      label->key = std::move(key);
      label->arguments = std::move(arguments);
      label->Refresh();
      return;
    }
}

const char* OnOff(bool on) { return on ? "options.on" : "options.off"; }

// One setting stepped, kept and shown.
void ChangeAccess(MenuController& menu, void (*step)(AccessSettings&)) {
  // The step works on a copy, and SetAccess receives the complete changed set, so data->access is
  // not altered here behind its back. The step is a plain function pointer, which means the
  // lambdas handed in cannot capture anything.
  ui::PlaySound("mouseClick");
  DataManager* data = DataManager::instance.get();
  if (!data) return;
  AccessSettings changed = data->access;
  step(changed);
  data->SetAccess(changed);
  menu.RefreshAccessTexts();
}

}  // namespace

void MenuController::OnFullScreenChange() {
  ChangeAccess(*this, [](AccessSettings& a) { a.fullScreen = !a.fullScreen; });
}

void MenuController::OnTextSizeChange() {
  ChangeAccess(*this, [](AccessSettings& a) { a.textSize = a.NextTextSize(); });
}

void MenuController::OnReducedMotionChange() {
  ChangeAccess(*this, [](AccessSettings& a) { a.reducedMotion = !a.reducedMotion; });
}

void MenuController::OnGlowChange() {
  ChangeAccess(*this, [](AccessSettings& a) { a.glow = !a.glow; });
}

void MenuController::OnColourBlindChange() {
  ChangeAccess(*this, [](AccessSettings& a) { a.colourBlindLook = !a.colourBlindLook; });
}

void MenuController::RefreshAccessTexts() {
  const DataManager* data = DataManager::instance.get();
  // Without a DataManager the labels show the values of a default AccessSettings.
  const AccessSettings shown = data ? data->access : AccessSettings{};
  ShowValue(fullScreenButton, OnOff(shown.fullScreen));
  ShowValue(textSizeButton, "options.textSizeValue", {std::to_string(shown.textSize)});
  ShowValue(reducedMotionButton, OnOff(shown.reducedMotion));
  ShowValue(glowButton, OnOff(shown.glow));
  ShowValue(colourBlindButton, OnOff(shown.colourBlindLook));
}

void MenuController::ToOptionPanel() {
  engine::Log::Info("ToOptionPanel called");
  // Hides the in-game UI but leaves isGamePause as it is; OptionsCancel reads that flag to know
  // whether to go back to the pause window or to running play.
  SetIngameUIVisibility(false);
  ShowOnlyGroups({optionsSceneGroup.get(), optionsSceneGroup_NoBloom.get()});
  MoveVolumes(2.0f);
  StartPanelFade();
  ui::PlaySound("mouseClick");
  engine::Log::Info("Options UI should be visible now");
}

void MenuController::OptionsCancel() {
  engine::Log::Info("OptionsCancel called");
  ui::PlaySound("mouseClick");
  if (optionsSceneGroup) optionsSceneGroup->Show(false);
  if (optionsSceneGroup_NoBloom) optionsSceneGroup_NoBloom->Show(false);
  // If there is no ScenesManager the name cannot match "PlayScene", so the way back leads to the
  // main panel.
  const std::string scene = ScenesManager::instance ? ScenesManager::instance->GetSceneName() : std::string();
  if (scene != "PlayScene") {
    ToMainPanel();
  } else {
    if (playSceneGroup) playSceneGroup->Show(true);
    if (playSceneGroup_NoBloom) playSceneGroup_NoBloom->Show(true);
    // Options opened from a pause return to the pause window with the in-game UI still hidden;
    // otherwise the UI and its buttons come back.
    if (PlayState::instance && PlayState::instance->isGamePause)
      ShowPauseUI();
    else
      SetIngameUIVisibility(true);
  }
  engine::Log::Info("OptionsCancel complete");
}

void MenuController::OnMusicValueChange() {
  if (AudioManager::instance && musicSlider) AudioManager::instance->ChangeMusicValue(musicSlider->value());
}

void MenuController::OnSoundValueChange() {
  if (AudioManager::instance && soundSlider) AudioManager::instance->ChangeSoundValue(soundSlider->value());
}

void MenuController::OnCameraValueChange(float value) {
  DataManager* data = DataManager::instance.get();
  if (!data) return;
  data->cameraValue = value;
  engine::Preferences::SetInt(data->cameraValuePref, static_cast<int>(value));
  engine::Preferences::Flush();
}

void MenuController::ChangeLanguage(int32_t step) {
  DataManager* data = DataManager::instance.get();
  if (!data) return;
  // Wraps in both directions over three languages. The remainder of a negative number is negative
  // in C++, hence the added 3: from 0 a step of -1 gives (-1 + 3) % 3 = 2, and from 2 a step of 1
  // gives 3 % 3 = 0.
  data->languageValue = static_cast<Language>(((static_cast<int32_t>(data->languageValue) + step) % 3 + 3) % 3);
  const std::string name(ToString(data->languageValue));
  engine::Preferences::SetString(data->langValuePref, name);
  engine::Preferences::Flush();
  // Comes before the refresh routine and the guide lines, so that both start with the new language
  // already set.
  engine::Localization::SetLanguage(GetLanguageCode(data->languageValue));
  StartRoutine(RefreshUIRoutine(), "RefreshUIRoutine");
  data->SetLanguage();
  ReloadGuideLines();
  engine::Log::Info(fmt::format("Language changed to: {}", name));
  engine::Log::Info(engine::Localization::Language());
}

void MenuController::OnKeyValueChange(std::string_view str) {
  ui::PlaySound("mouseClick");
  // An unknown name still clicks but leaves the pages alone.
  if (str != "ToKeySetting" && str != "ToOption") return;
  // One flag drives both pairs of pages in opposite senses, so the option page and the key page
  // are not shown together.
  const bool keys = str == "ToKeySetting";
  ui::SetActive(OptionPage, !keys);
  ui::SetActive(OptionPage_NoBloom, !keys);
  ui::SetActive(KeySettingPage, keys);
  ui::SetActive(KeySettingPage_NoBloom, keys);
}

void MenuController::SetKeyDefault() {
  ui::PlaySound("mouseClick");
  if (DataManager::instance) DataManager::instance->KeyCodeToDefault();
  RefreshKeyTexts();
  ReloadGuideLines();
}

// Called after the language or a key binding has changed. The level's lines are fetched first, and
// only then is the tutorial line said again, so that the repeat can draw on the new lines.
void MenuController::ReloadGuideLines() {
  const DataManager* data = DataManager::instance.get();
  if (!data || !DialogueManager::instance) return;
  DialogueManager::instance->GetIngameLines(data->currentLevel);
  if (TaskManager::instance) TaskManager::instance->SayTutorialLineAgain();
}

void MenuController::SetKeyButtonColour(const engine::Handle<engine::Button>& button, bool waiting) {
  if (!button) return;
  if (auto* image = button->gameObject().GetComponent<engine::Image>()) image->colour = waiting ? kKeyWaiting : kKeyAtRest;
}

void MenuController::SetKey(ControlKeys CK, engine::Handle<engine::Button> keybutton) {
  // A routine still waiting on another row is stopped first, or one key press would be taken for
  // both rows. A stopped routine does not get to restore its button's colour, so every button is
  // put to rest here before the new routine marks its own.
  StopRoutine("KeySettings");
  for (const KeyButton& key : kKeyButtons) SetKeyButtonColour(this->*key.button, false);
  StartRoutine(KeySettings(CK, std::move(keybutton)), "KeySettings");
}

// Waits until a key is taken, Escape is pressed or isSettingControlButton is cleared from
// elsewhere. The flag is looked at once per frame, at the top of the loop.
engine::Routine MenuController::KeySettings(ControlKeys CK, engine::Handle<engine::Button> keybutton) {
  isSettingControlButton = true;
  SetKeyButtonColour(keybutton, true);
  // The key that chose the row (Return, Space) is not taken as its new key.
  co_await engine::NextFrame();
  while (true) {
    const engine::Input& input = world().input;
    if (!isSettingControlButton) {
      co_await engine::NextFrame();
      co_return;
    }
    // Tested before the scan of all keys, so Escape leaves the binding as it was and cannot itself
    // be bound here.
    if (input.GetKeyDown(engine::KeyCode::Escape)) {
      isSettingControlButton = false;
      SetKeyButtonColour(keybutton, false);
      co_await engine::NextFrame();
      co_return;
    }
    // The scan goes on after a hit: if two keys go down in the same frame, both are handed to
    // KeyCodeSave in the order of AllKeyCodes.
    for (engine::KeyCode code : engine::AllKeyCodes()) {
      if (!engine::IsKeyboardKey(code) || !input.GetKeyDown(code)) continue;
      if (DataManager::instance) DataManager::instance->KeyCodeSave(CK, code);
      isSettingControlButton = false;
      SetKeyButtonColour(keybutton, false);
      engine::Log::Info(fmt::format("{}, {}", AsCharacter(code), static_cast<int>(code)));
    }
    // The texts are rewritten on every waiting frame, the guide lines only in the frame that took
    // a key, when the flag has just gone false. The next turn of the loop then ends the routine.
    RefreshKeyTexts();
    if (!isSettingControlButton) ReloadGuideLines();
    co_await engine::NextFrame();
  }
}

void MenuController::RefreshKeyTexts() {
  // Reads the bindings back from DataManager, so after KeyCodeSave or KeyCodeToDefault the labels
  // show what was really kept.
  const DataManager* data = DataManager::instance.get();
  if (!data) return;
  for (const KeyButton& key : kKeyButtons)
    if (const engine::Handle<engine::Text>& label = this->*key.label)
      label->text = std::string(engine::KeyCodeName(data->BoundKey(key.control)));
}
