#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/Game.h"
#include "app/WindowedGame.h"
#include "data/Enums.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "scenes/Replay.h"

namespace {

void RequestQuit(int) { engine::Application::Quit(); }

const CLI::Validator kModeName(
    [](std::string& name) {
      return Parse<DevelopmentMode>(name) ? std::string()
                                          : "not a mode: InnerTest_local, InnerTest_cloud, Demo or Release";
    },
    "MODE");

void AddReplay(CLI::App& app, ReplayOptions& replay) {
  CLI::App* command = app.add_subcommand("replay", "Play a level file with scripted inputs and print the outcome as JSON");
  command->add_option("LEVEL_FILE", replay.levelFile, "The level file to play")->required();
  command->add_option("--inputs", replay.inputs, "Tokens: +x -x +y -y +z -z select wait:SECONDS key:NAME");
  command->add_option("--inputs-file", replay.inputsFile, "A file of tokens ('#' starts a comment)");
  command->add_option("--level-number", replay.levelNumber, "Play it as this level (1 runs the tutorial)")
      ->capture_default_str();
  command->add_option("--dt", replay.dt, "Seconds per frame")->capture_default_str();
  command->add_flag("--trace", replay.trace, "Add every debug log line to the output");
  command->add_option("--seed", replay.seed, "Seed of the random draws")->capture_default_str();
}

// The window's own options: screenshots, frame figures, a size, a level and scripted inputs.
void AddWindowOptions(CLI::App& app, WindowedOptions& window, std::string& size) {
  app.add_option("--screenshot", window.screenshot, "Run the frames in the window, save the last one as a PNG and exit");
  app.add_option("--size", size, "Window size WxH for this run, such as 1280x720");
  app.add_option("--level", window.level, "Go straight into this level")->check(CLI::PositiveNumber);
  app.add_option("--inputs", window.inputs, "Scripted tokens, as replay takes them");
  app.add_option("--frame-stats", window.frameStats, "Run this many frames and print frame-time percentiles and peak memory")
      ->check(CLI::PositiveNumber);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Cubeshift: a 3D cube-pushing puzzle game"};
  app.set_version_flag("--version", std::string("cubeshift ") + CUBESHIFT_VERSION);
  GameOptions game;
  app.add_flag("--headless", game.headless, "Run the game without a window or sound device");
  app.add_option("--frames", game.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--mode", game.mode, "Development mode, over the configuration file's")->check(kModeName);
  WindowedOptions window;
  std::string size;
  AddWindowOptions(app, window, size);
  ReplayOptions replay;
  AddReplay(app, replay);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kReplayBadArguments;
  }

  if (app.got_subcommand("replay")) {
    replay.mode = game.mode;
    engine::Audio::Init(true);
    const int status = RunReplay(replay, std::cout, std::cerr);
    engine::Audio::Shutdown();
    return status;
  }

  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);
  if (!game.headless) {
    if (!size.empty() && !(window.size = ParseWindowSize(size))) {
      std::fprintf(stderr, "cubeshift: --size wants WIDTHxHEIGHT, such as 1280x720\n");
      return 1;
    }
    window.mode = game.mode;
    window.frames = game.frames;
    return RunWindowed(window);
  }
  std::printf("cubeshift %s: running headless%s\n", CUBESHIFT_VERSION,
              game.frames ? "" : "; press Ctrl-C to quit");
  std::fflush(stdout);
  return RunGame(game);
}
