#pragma once
#include <optional>
#include <string>

struct GameOptions {
  bool headless = false;             // no window and no sound device
  std::optional<int> frames;         // stop after this many frames
  std::optional<std::string> mode;   // a DevelopmentMode name over the configuration file's
};

// Runs the game from launch ("MainScene") without a window (RunWindowed has one): a fixed step per
// frame, paced to real time when no frame count is given, until the game quits or the frames are done.
int RunGame(const GameOptions& options);
