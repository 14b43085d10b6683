#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/Game.h"
#include "data/Enums.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "scenes/Replay.h"
#include "scenes/ScriptedLaunch.h"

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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Cubeshift: a 3D cube-pushing puzzle game"};
  app.set_version_flag("--version", std::string("cubeshift ") + CUBESHIFT_VERSION);
  GameOptions game;
  app.add_flag("--headless", game.headless, "Run the game without a window or sound device");
  app.add_option("--frames", game.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--mode", game.mode, "Development mode, over the configuration file's")->check(kModeName);
  ScriptedLaunchOptions scripted;
  app.add_option("--inputs", scripted.inputs,
                 "Play from launch with these tokens: those of replay, click:NAME, text:STRING, key:NAME");
  app.add_option("--inputs-file", scripted.inputsFile, "Play from launch with the tokens of this file");
  app.add_flag("--ui-json", scripted.uiJson, "After the inputs, print what the interface shows as JSON");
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

  if (scripted.inputs || scripted.inputsFile) {
    scripted.frames = game.frames.value_or(0);
    scripted.mode = game.mode;
    engine::Audio::Init(true);
    const int status = RunScriptedLaunch(scripted, std::cout, std::cerr);
    engine::Audio::Shutdown();
    return status;
  }

  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);
  std::printf("cubeshift %s: %s%s\n", CUBESHIFT_VERSION,
              game.headless ? "running headless" : "running without a window (the window is not built yet)",
              game.frames ? "" : "; press Ctrl-C to quit");
  std::fflush(stdout);
  return RunGame(game);
}
