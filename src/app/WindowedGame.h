#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

struct WindowedOptions {
  std::optional<std::string> mode;          // a DevelopmentMode name over the configuration file's
  std::optional<std::string> screenshot;    // save the last frame here and exit
  std::optional<int> frames;                // frames to run after the level and the inputs
  std::optional<glm::ivec2> size;           // window size for this run (not remembered)
  std::optional<int32_t> level;             // go straight into this level
  std::optional<std::string> inputs;        // scripted tokens, as replay takes them
  std::optional<int> frameStats;            // measure this many frames and print the figures
  bool playOn = false;                      // after the script, the game goes on as a player's run
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// The game in a window: draws every frame, feeds the window's input to the game, plays sound.
// Without a display it prints one line naming --headless and returns 1. In the browser the frames
// come from the page's animation frames and a player's run never returns (RunMainLoop).
int RunWindowed(const WindowedOptions& options);

// "1280x720" → (1280, 720); none unless both numbers are from 64 to 16384.
std::optional<glm::ivec2> ParseWindowSize(const std::string& text);
