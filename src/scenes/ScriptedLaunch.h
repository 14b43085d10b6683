#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class World;
}

// The game played from launch with scripted input, headless, so that the whole flow (menus, level
// map, levels, results) can be driven without a window: by tests, and by players reporting a bug.
// It uses the player's data and configuration folders (CUBESHIFT_DATA_DIR, CUBESHIFT_CONFIG_DIR)
// like the game.
struct ScriptedLaunchOptions {
  std::optional<std::string> inputs;      // the script itself
  std::optional<std::string> inputsFile;  // or a file holding it
  int frames = 0;                          // frames run after the last token
  bool uiJson = false;                     // print what the interface shows at the end
  std::optional<std::string> mode;         // a DevelopmentMode name over the configuration file's
};

// Leaving the game (Exit Game) ends the script there. 0 when the script ran; 1 for a bad script or a click on a widget that is not on the screen
// (named in the message on `err`); 3 when a push never ended.
int RunScriptedLaunch(const ScriptedLaunchOptions& options, std::ostream& out, std::ostream& err);

// What the interface shows now: the scene, the level, whether it is paused, the panels and texts
// on the screen, the steps and the level's result (the report --ui-json prints).
nlohmann::ordered_json UiReport(const engine::World& world);
