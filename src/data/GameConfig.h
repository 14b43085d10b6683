#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/Enums.h"

// Settings of an installation, in the game configuration file (a JSON object with the keys
// "levelServer" and "DevelopmentMode"), so that a tester can point a build at a level server:
//   { "levelServer": "http://192.168.1.20:8000", "DevelopmentMode": "InnerTest_cloud" }
// Missing keys keep the defaults below.
inline constexpr std::string_view kDefaultLevelServer = "http://127.0.0.1:8000";

struct GameConfig {
  // Scheme, host and port of the level server, without a trailing "/".
  std::string levelServer{kDefaultLevelServer};
  DevelopmentMode developmentMode = DevelopmentMode::Release;

  // The file, then the environment variable CUBESHIFT_LEVEL_SERVER over its server, then the
  // command-line option --mode (a DevelopmentMode name) over its mode. Bad values are logged
  // and leave the value they would have replaced.
  static GameConfig Read(std::optional<std::string_view> modeOption = std::nullopt);
};
