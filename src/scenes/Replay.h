#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "scenes/ScriptTokens.h"
#include "platform/Time.h"

// A level played from outside the game's assets with scripted input, headless, as a tester or a
// tool would: the game is launched, the level is chosen and confirmed, the inputs are applied
// between frames, and the state of play at the end is printed as one JSON object.

struct ReplayOptions {
  std::string levelFile;
  std::optional<std::string> inputs;      // the script itself
  std::optional<std::string> inputsFile;  // or a file holding it
  int32_t levelNumber = 2;                // 1 runs the tutorial
  float dt = engine::Time::kDefaultStep;
  bool trace = false;  // add every debug log line to the report
  uint32_t seed = 1;
  std::optional<std::string> mode;  // a DevelopmentMode name over the default
  std::optional<std::string> saveLevel;  // where to write the board at the end, as a level file
};

enum ReplayStatus : int {
  kReplayDone = 0,            // the level loaded, whatever the result
  kReplayBadArguments = 1,    // options or tokens, or a click on a widget that is not there
  kReplayLevelNotLoaded = 2,  // the level file cannot be read or played
  kReplayPushNeverEnded = 3,  // a push still ran after 30 s of game time
};

// Plays the replay in a world of its own, with a fresh temporary data and configuration folder, so
// the player's own save and settings are never touched. Writes the report to `out`, errors to
// `err`, and returns a ReplayStatus (a level file that cannot be saved is kReplayBadArguments). The same file and tokens give the same report byte for byte.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);
