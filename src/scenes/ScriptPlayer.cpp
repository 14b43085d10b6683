#include "scenes/ScriptPlayer.h"

#include "scenes/UndoHistory.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "mechanics/PlayState.h"
#include "scenes/ObjectManager.h"
#include "dialogue/DialogueManager.h"
#include "platform/Application.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "presentation/CameraPosition.h"
#include "mechanics/CubeController.h"
#include "platform/UiLayout.h"
#include "platform/World.h"
#include "tasks/TaskManager.h"
#include "ui/LevelEditor.h"
#include "ui/MenuController.h"

namespace {

// A character's own key, where it has one: letters by their lower case, other printable ASCII
// by its code.
engine::KeyCode KeyOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  if (c >= 0x20 && c < 0x7F) {
    const auto key = static_cast<engine::KeyCode>(c);
    // Only codes that have a key name count as keys; for the rest Type sends the text without a
    // key press.
    if (!engine::KeyCodeName(key).empty()) return key;
  }
  return engine::KeyCode::None;
}


// Steps over UTF-8 continuation bytes (10xxxxxx) to keep a character whole: for the bytes C3 A9 at
// index 0 it returns 2.
size_t CharacterEnd(const std::string& text, size_t at) {
  size_t next = at + 1;
  while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
  return next;
}

void CollectNamed(engine::GameObject& object, const std::string& name, std::vector<engine::GameObject*>& found) {
  if (object.name == name) found.push_back(&object);
  for (engine::GameObject* child : object.children()) CollectNamed(*child, name, found);
}

}  // namespace

ScriptPlayer::Outcome ScriptPlayer::Apply(const ReplayToken& token, std::string& error) {
  switch (token.kind) {
    case ReplayToken::Kind::Move: return Move(token.direction) ? Outcome::Done : Outcome::PushNeverEnded;
    case ReplayToken::Kind::Select:
      if (CubeController* controller = Controller()) controller->SelectCube();
      Frame();
      return Outcome::Done;
    case ReplayToken::Kind::Undo:
      if (CubeController* controller = Controller())
        if (auto* undo = controller->gameObject().GetComponent<UndoHistory>()) undo->Undo();
      Frame();
      return Outcome::Done;
    case ReplayToken::Kind::Wait: {
      const double frames = std::ceil(static_cast<double>(token.seconds) / dt_ - 1e-6);
      world_.Frames(std::max(1, static_cast<int>(frames)), dt_);
      return Outcome::Done;
    }
    case ReplayToken::Kind::Key: Press(token.key); return Outcome::Done;
    case ReplayToken::Kind::Pad: PressPad(token.button); return Outcome::Done;
    case ReplayToken::Kind::Text: Type(token.text); return Outcome::Done;
    case ReplayToken::Kind::Click: return Click(token.text, error) ? Outcome::Done : Outcome::NoSuchWidget;
    case ReplayToken::Kind::Edit: return Edit(token.text, error) ? Outcome::Done : Outcome::NoSuchWidget;
  }
  return Outcome::Done;
}

void ScriptPlayer::ResetProcessState(uint32_t seed, bool trace) {
  engine::Log::SetEcho(false);
  engine::Log::Clear();
  engine::Log::SetCaptureLimit(trace ? 0 : engine::Log::kDefaultCaptureLimit);
  engine::Random::Seed(seed);
  engine::Localization::Reset();
  engine::Application::ResetQuit();
  engine::Application::SetHeadless(true);
  CameraPosition::camDir = CameraPosition::Dir::right;
  DialogueManager::isEndDialogues = false;
}

void ScriptPlayer::Frame() { world_.Frame(dt_); }

// An editor action needs the editor on the screen; one it refuses is no fault of the script (a
// level that cannot be saved says why on the status line), so the script goes on. A check is waited
// for before the next token, so a script plays alike however fast the machine searches.
bool ScriptPlayer::Edit(const std::string& action, std::string& error) {
  LevelEditor* editor = LevelEditor::instance.get();
  if (!editor || !editor->IsOpen()) {
    error = fmt::format("edit:{}: the level editor is not open", action);
    return false;
  }
  if (std::optional<std::string> fault = editor->Command(action))
    engine::Log::Warning(fmt::format("edit:{}: {}", action, *fault));
  editor->FinishCheck();
  Frame();
  return true;
}

CubeController* ScriptPlayer::Controller() {
  ObjectManager* objects = ObjectManager::instance.get();
  engine::GameObject* player = objects ? objects->Player.get() : nullptr;
  return player ? player->GetComponent<CubeController>() : nullptr;
}

// Also false when the menu or its end panel is absent, which is why Result can dereference the
// menu without a check of its own.
bool ScriptPlayer::ResultShown() {
  const MenuController* menu = MenuController::instance.get();
  return menu && menu->LevelEndUi && menu->LevelEndUi->activeSelf();
}

std::string ScriptPlayer::Result() {
  if (!ResultShown()) return "playing";
  const MenuController& menu = *MenuController::instance;
  // Once the pop-up is up, anything other than an active win text reads as lost, a missing one
  // included.
  return menu.levelEndTextWin && menu.levelEndTextWin->gameObject().activeSelf() ? "won" : "lost";
}

bool ScriptPlayer::Pushing() { return PlayState::instance && PlayState::instance->staticPredict; }

bool ScriptPlayer::PushCanGoOn() {
  const TaskManager* tasks = TaskManager::instance.get();
  const CubeController* controller = Controller();
  const bool putAway = tasks && tasks->isGameEnd && (!controller || !controller->gameObject().activeInHierarchy());
  return Pushing() && !putAway;
}

// A cursor step, or a push followed to its end (or to the level's end, which puts the board away
// under it) and judged.
bool ScriptPlayer::Move(glm::ivec3 d) {
  if (CubeController* controller = Controller()) controller->MoveToNext(d.x, d.y, d.z);
  const bool pushed = Pushing();
  Frame();
  if (!pushed) return true;
  if (!world_.RunUntil([] { return !PushCanGoOn(); }, kPushLimitSeconds, dt_)) return false;
  Frame();
  return true;
}

// Down for one frame, up in the next.
void ScriptPlayer::Press(engine::KeyCode key) {
  world_.input.QueueKeyDown(key);
  world_.input.QueueKeyUp(key);
  Frame();
  Frame();
}

// As a player taps it: down for one frame, up in the next.
void ScriptPlayer::PressPad(engine::PadButton button) {
  world_.input.QueuePadButton(button, true);
  world_.input.QueuePadButton(button, false);
  Frame();
  Frame();
}

void ScriptPlayer::Type(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = CharacterEnd(text, at);
    // The first byte decides the key. In a multi-byte character it is 0x80 or above, so KeyOf
    // gives None and just the text is queued.
    const engine::KeyCode key = KeyOf(static_cast<unsigned char>(text[at]));
    if (key != engine::KeyCode::None) world_.input.QueueKeyDown(key);
    world_.input.QueueText(text.substr(at, end - at));
    if (key != engine::KeyCode::None) world_.input.QueueKeyUp(key);
    Frame();
    Frame();
    at = end;
  }
}

bool ScriptPlayer::Click(const std::string& name, std::string& error) {
  std::vector<engine::GameObject*> named;
  for (engine::GameObject* root : world_.Roots()) CollectNamed(*root, name, named);
  // Tokens end at a space, so a space in a widget's name is written as "_" ("Button_W").
  if (named.empty() && name.find('_') != std::string::npos) {
    std::string spaced = name;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    for (engine::GameObject* root : world_.Roots()) CollectNamed(*root, spaced, named);
  }
  if (named.empty()) {
    error = "no widget is named \"" + name + "\"";
    return false;
  }
  const glm::vec2 screen{world_.input.screenWidth(), world_.input.screenHeight()};
  const engine::ScreenRect bounds = engine::ScreenBounds(screen);
  engine::GameObject* shown = nullptr;
  for (engine::GameObject* object : named)
    if (engine::IsUiVisible(*object) && bounds.Contains(engine::UiRect(*object, screen).Center())) shown = object;
  if (!shown) {
    error = "the widget \"" + name + "\" is not on the screen";
    return false;
  }
  world_.input.QueuePointerPosition(engine::UiRect(*shown, screen).Center());
  world_.input.QueuePointerButton(0, true);
  world_.input.QueuePointerButton(0, false);
  Frame();
  Frame();
  return true;
}
