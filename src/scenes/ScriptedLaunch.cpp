/*
 * Plays the game from its launch by a script, without a window, and reports what the interface
 * then shows. RunScriptedLaunch parses the whole script before it makes a world, so a bad word
 * fails before the game starts. It then feeds the tokens one at a time to a ScriptPlayer and turns
 * the outcome into the return code. UiReport combines a walk over the world's objects with the
 * state held by the process-wide instances of the managers.
 */
#include "scenes/ScriptedLaunch.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/GameConfig.h"
#include "mechanics/PlayState.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "mechanics/CubeController.h"
#include "scenes/GameScenes.h"
#include "scenes/HintFinder.h"
#include "scenes/Replay.h"
#include "scenes/ScriptPlayer.h"
#include "ui/ScenesManager.h"

namespace {

// Walks depth first, a parent before its children. An object that is not visible ends the walk
// there, so nothing below it is listed. One object can add to both lists, and a Text that is
// disabled is left out even when its object is visible.
void CollectShown(engine::GameObject& object, nlohmann::ordered_json& panels, nlohmann::ordered_json& texts) {
  if (!engine::IsUiVisible(object)) return;
  if (object.GetComponent<engine::PanelGroup>()) panels.push_back(object.name);
  if (const auto* text = object.GetComponent<engine::Text>(); text && text->enabled()) texts.push_back({{"name", object.name}, {"text", text->text}});
  for (engine::GameObject* child : object.children()) CollectShown(*child, panels, texts);
}

std::optional<std::vector<ReplayToken>> ReadTokens(const ScriptedLaunchOptions& options, std::ostream& err) {
  if (options.inputs && options.inputsFile) {
    err << "cubeshift: give the inputs either inline or in a file, not both\n";
    return std::nullopt;
  }
  std::optional<std::string> script = options.inputs;
  if (options.inputsFile) {
    std::string error;
    script = engine::ReadFile(*options.inputsFile, &error);
    if (!script) {
      err << "cubeshift: cannot read the inputs file: " << error << "\n";
      return std::nullopt;
    }
  }
  std::string error;
  // With neither option given the script is empty, which parses to no tokens: the game is launched
  // and just runs its frames.
  std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(script.value_or(std::string()), error);
  if (!tokens) err << "cubeshift: " << error << "\n";
  return tokens;
}

}  // namespace

nlohmann::ordered_json UiReport(const engine::World& world) {
  nlohmann::ordered_json panels = nlohmann::ordered_json::array();
  nlohmann::ordered_json texts = nlohmann::ordered_json::array();
  for (engine::GameObject* root : world.Roots()) CollectShown(*root, panels, texts);
  nlohmann::ordered_json report;
  // The null checks let a report be made where these objects don't exist: the scene is then empty,
  // the level and the steps are 0 and `paused` is false.
  report["scene"] = ScenesManager::instance ? ScenesManager::instance->GetSceneName() : std::string();
  report["level"] = DataManager::instance ? DataManager::instance->currentLevel : 0;
  report["paused"] = PlayState::instance && PlayState::instance->isGamePause;
  report["panels"] = std::move(panels);
  report["texts"] = std::move(texts);
  report["stepCount"] = PlayState::instance ? PlayState::instance->stepCount : 0;
  report["result"] = ScriptPlayer::Result();
  // Set to null first so that the key is there in every report; an object replaces it only while
  // the HintFinder beside the controller has a hint to show.
  report["hint"] = nullptr;
  if (CubeController* controller = ScriptPlayer::Controller())
    if (const auto* hints = controller->gameObject().GetComponent<HintFinder>(); hints && hints->Shown()) {
      const BoardHint& hint = *hints->Shown();
      report["hint"] = {{"cell", {hint.cell.x, hint.cell.y, hint.cell.z}},
                        {"direction", {hint.direction.x, hint.direction.y, hint.direction.z}},
                        {"pushesLeft", hint.pushesLeft}};
    }
  return report;
}

int RunScriptedLaunch(const ScriptedLaunchOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::vector<ReplayToken>> tokens = ReadTokens(options, err);
  if (!tokens) return kReplayBadArguments;
  constexpr float dt = engine::Time::kDefaultStep;
  // Has to come before the world is made, because this state outlives worlds: a second run in the
  // same process would otherwise start from what the first one left.
  ScriptPlayer::ResetProcessState(1, false);
  engine::World world;
  LaunchGame(world, GameConfig::Read(options.mode));
  world.Frames(2, dt);  // the launch scene loads, then its components start
  ScriptPlayer player(world, dt);
  for (const ReplayToken& token : *tokens) {
    // Tested before each token, since the one just applied may have left the game. The tokens that
    // remain are dropped, and the run still counts as done.
    if (engine::Application::IsQuitRequested()) break;  // the player left the game
    std::string error;
    // Done goes on to the next token. The other two outcomes return at once, so neither the
    // closing frames nor the report on `out` follows them.
    switch (player.Apply(token, error)) {
      case ScriptPlayer::Outcome::Done: continue;
      case ScriptPlayer::Outcome::NoSuchWidget: err << "cubeshift: " << error << "\n"; return kReplayBadArguments;
      case ScriptPlayer::Outcome::PushNeverEnded:
        err << "cubeshift: a push had not ended after " << ScriptPlayer::kPushLimitSeconds << " s of game time\n";
        return kReplayPushNeverEnded;
    }
  }
  // After a quit no more frames are run, but the report below is still written if it was asked
  // for.
  if (!engine::Application::IsQuitRequested()) world.Frames(options.frames, dt);
  if (options.uiJson) out << UiReport(world).dump() << "\n";
  return kReplayDone;
}
