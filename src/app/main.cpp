/*
 * Turns the command line into one run of the program and returns its exit status. The helpers tie
 * options to structs that live in main, so nothing is filled in until parse runs. After that the
 * first match decides: a tool command, then a windowed screenshot or measurement, then a scripted
 * headless launch, and last a plain game with or without a window. The order matters because
 * options for several kinds of run can be given together. The tool commands return before the run
 * log and the signal handlers are set up.
 */
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/Game.h"
#include "app/PackCommand.h"
#include "app/SolveCommand.h"
#include "app/ValidateCommand.h"
#include "app/WindowedGame.h"
#include "data/Enums.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "scenes/Replay.h"
#include "scenes/ScriptedLaunch.h"
#include "ui/LevelEditor.h"

namespace {

// Runs as a signal handler, so it does no more than ask for a quit; the windowed loops see the
// request and end the run by the normal way out.
void RequestQuit(int) { engine::Application::Quit(); }

const CLI::Validator kModeName(
    [](std::string& name) {
      // CLI11 takes an empty string from a validator as acceptance and anything else as the error
      // text.
      return Parse<DevelopmentMode>(name) ? std::string()
                                          : "not a mode: InnerTest_local, InnerTest_cloud, Demo or Release";
    },
    "MODE");

// CLI11's own range check prints its bounds in full, the largest double in 309 digits.
const CLI::Validator kPositive(
    [](std::string& text) {
      double value = 0.0;
      // The test is made on a double, so it refuses 0, -3, inf, nan and text that is no number.
      // Whether the value fits the option's own type is left to CLI11's conversion.
      if (CLI::detail::lexical_cast(text, value) && std::isfinite(value) && value > 0.0) return std::string();
      return "wants a number above 0, not " + text;
    },
    "POSITIVE");

void AddReplay(CLI::App& app, ReplayOptions& replay) {
  CLI::App* command = app.add_subcommand("replay", "Play a level file with scripted inputs and print the outcome as JSON");
  command->add_option("LEVEL_FILE", replay.levelFile, "The level file to play")->required();
  command->add_option("--inputs", replay.inputs,
                      "Tokens: +x -x +y -y +z -z select undo wait:SECONDS key:NAME pad:NAME click:NAME text:STRING");
  command->add_option("--inputs-file", replay.inputsFile, "A file of tokens ('#' starts a comment)");
  // capture_default_str copies the value the field holds at this moment into the help text, so the
  // struct must have its defaults before this call.
  command->add_option("--level-number", replay.levelNumber, "Play it as this level (1 runs the tutorial)")
      ->capture_default_str();
  command->add_option("--dt", replay.dt, "Seconds per frame")->capture_default_str();
  command->add_flag("--trace", replay.trace, "Add every debug log line to the output");
  command->add_option("--seed", replay.seed, "Seed of the random draws")->capture_default_str();
  command->add_option("--save-level", replay.saveLevel,
                      "Write the board at the end as a level file that plays on from there");
}

void AddSolve(CLI::App& app, SolveOptions& solve) {
  CLI::App* command = app.add_subcommand("solve", "Find the winning inputs with the fewest steps for a level file");
  command->add_option("LEVEL_FILE", solve.levelFile, "The level file to solve")->required();
  command->add_option("--max-pushes", solve.limits.maxPushes, "Pushes along any one line of play")
      ->capture_default_str()
      ->check(kPositive);
  command->add_option("--time-limit", solve.limits.timeLimitSeconds, "Seconds of searching")
      ->capture_default_str()
      ->check(kPositive);
  // No number is captured as the default here, since it depends on what fits in memory; the
  // description says so in words.
  command->add_option("--max-states", solve.limits.maxStates,
                      "Boards kept in memory at most (default: as many as fit in 1 GB)")
      ->check(kPositive);
}

void AddValidate(CLI::App& app, ValidateOptions& validate) {
  CLI::App* command = app.add_subcommand("validate", "Check every level file of a folder, solving each one");
  // Not required: with no folder named, levelFolder stays empty, which stands for the release
  // levels.
  command->add_option("LEVEL_FOLDER", validate.levelFolder, "The folder of level files (the release levels by default)");
  command->add_option("--thresholds", validate.thresholds, "A thresholds file (the game's own by default)");
  command->add_option("--max-pushes", validate.limits.maxPushes, "Pushes along any one line of play")
      ->capture_default_str()
      ->check(kPositive);
  command->add_option("--time-limit", validate.limits.timeLimitSeconds, "Seconds of searching per level")
      ->capture_default_str()
      ->check(kPositive);
  command->add_option("--max-states", validate.limits.maxStates,
                      "Boards kept in memory at most, per level (default: as many as fit in 1 GB)")
      ->check(kPositive);
  command->add_option("--jobs", validate.jobs, "Threads the solver plays pushes on")->capture_default_str()->check(kPositive);
}

void AddPack(CLI::App& app, PackOptions& pack) {
  CLI::App* command =
      app.add_subcommand("pack", "Write the level list of FOLDER/levels/*.gamesave, to serve FOLDER as a level server");
  command->add_option("FOLDER", pack.folder, "The folder to serve; its level files are under levels/")->required();
}

// A tool command: headless, without a sound device, in the mode asked for.
template <class Options>
int RunTool(Options& options, const std::optional<std::string>& mode,
            int (*run)(const Options&, std::ostream&, std::ostream&)) {
  // --mode belongs to the main command, so it is copied in here and has to come before the tool's
  // name: cubeshift --mode Demo solve FILE.
  options.mode = mode;
  engine::Audio::Init(true);
  const int status = run(options, std::cout, std::cerr);
  engine::Audio::Shutdown();
  return status;
}

// The window's own options: screenshots, frame figures, a size and a level.
void AddWindowOptions(CLI::App& app, WindowedOptions& window, std::string& size) {
  app.add_option("--screenshot", window.screenshot,
                 "In the window: go through the level and inputs, run the frames, save the last one as a PNG and exit");
  // Kept as text here; StartWindow checks its form and range, so a bad size is refused after
  // parsing and just for runs that open a window.
  app.add_option("--size", size, "Window size WxH for this run, such as 1280x720");
  app.add_option("--level", window.level, "With --screenshot or --frame-stats: go straight into this level")
      ->check(kPositive);
  app.add_option("--frame-stats", window.frameStats,
                 "In the window: run this many frames and print frame-time percentiles and peak memory")
      ->check(kPositive);
}

// The window's run: its size checked, the scripted tokens read from the line or the file.
int StartWindow(WindowedOptions& window, const std::string& size, const ScriptedLaunchOptions& scripted,
                const GameOptions& game) {
  // The assignment stores the size and tests it in one go. Without --size the optional stays
  // empty, and RunWindowed uses the remembered window.
  if (!size.empty() && !(window.size = ParseWindowSize(size))) {
    std::fprintf(stderr, "cubeshift: --size wants WIDTHxHEIGHT, such as 1280x720\n");
    return 1;
  }
  window.inputs = scripted.inputs;
  std::string error;
  // The file's tokens replace those of --inputs when both are given; a file that cannot be read
  // stops the run.
  if (scripted.inputsFile && !(window.inputs = engine::ReadFile(*scripted.inputsFile, &error))) {
    std::fprintf(stderr, "cubeshift: cannot read the inputs file: %s\n", error.c_str());
    return 1;
  }
  window.mode = game.mode;
  window.frames = game.frames;
  return RunWindowed(window);
}

// A run of the game keeps its whole log in the data folder; the terminal shows only the problems
// a player should know of, unless asked for every line.
void KeepLog(bool verbose) {
  engine::Log::SetVerbose(verbose);
  std::string error;
  // Failing to keep the log is a warning and not an error: the game starts all the same.
  if (!engine::Log::KeepRunFile(engine::Paths::DataFolder() / "Logs", error))
    engine::Log::Warning(error + "; the log is not kept");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Cubeshift: a 3D cube-pushing puzzle game"};
  app.set_version_flag("--version", std::string("cubeshift ") + CUBESHIFT_VERSION);
  GameOptions game;
  app.add_flag("--headless", game.headless, "Run the game without a window or sound device");
  app.add_option("--frames", game.frames, "Stop after this many frames")->check(kPositive);
  app.add_option("--mode", game.mode, "Development mode, over the configuration file's")->check(kModeName);
  bool verbose = false;
  app.add_flag("--verbose", verbose, "Show every log line on the terminal (they are always kept in the data folder's Logs/)");
  ScriptedLaunchOptions scripted;
  app.add_option("--inputs", scripted.inputs,
                 "Play from launch with these tokens: those of replay, click:NAME, text:STRING, key:NAME (a key such "
                 "as Return or Escape), pad:NAME (a controller button: A B X Y Back Start LeftShoulder RightShoulder "
                 "LeftTrigger RightTrigger DpadUp DpadDown DpadLeft DpadRight LeftStickUp ... LeftStickRight "
                 "RightStickUp ... RightStickRight), edit:ACTION (the level editor's: new:N, open:N, openmine:N, "
                 "openfile:PATH, cursor:X:Y:Z, move:+x ... move:-z, kind:NAME, nextkind, previouskind, place, "
                 "place:NAME, remove, turn, limit:N, limit:+N, limit:-N, nextbatch, nextcountdown, group:NAME, batch:I:GROUP, unbatch:I:GROUP, resize:N, "
                 "random:EVERY:KIND+KIND, countdown:S, "
                 "targets:SECONDS:STEPS, title:LANGUAGE:TEXT, sentence:LANGUAGE:TEXT with _ for spaces, undo, "
                 "redo, test, save, check (waits for the solver's answer, which sets the star targets), cancel)");
  app.add_option("--inputs-file", scripted.inputsFile, "Play from launch with the tokens of this file");
  app.add_flag("--ui-json", scripted.uiJson, "After the inputs, print what the interface shows as JSON");
  WindowedOptions window;
  std::string size;
  AddWindowOptions(app, window, size);
  ReplayOptions replay;
  AddReplay(app, replay);
  SolveOptions solve;
  AddSolve(app, solve);
  ValidateOptions validate;
  AddValidate(app, validate);
  PackOptions pack;
  AddPack(app, pack);
  std::optional<std::string> editFile;
  CLI::App* edit = app.add_subcommand(
      "edit", "Start in the level editor, on a copy of FILE or on a new stage (with the game's other options)");
  edit->add_option("FILE", editFile, "A level file to open as a copy");
  edit->fallthrough();  // the game's own options (--headless, --inputs, --size ...) follow it
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version also arrive as a ParseError; app.exit prints their text and returns 0.
    // Any other code is replaced by the one for bad arguments.
    return app.exit(e) == 0 ? 0 : kReplayBadArguments;
  }

  if (app.got_subcommand("replay")) return RunTool(replay, game.mode, RunReplay);
  if (app.got_subcommand("solve")) return RunTool(solve, game.mode, RunSolve);
  if (app.got_subcommand("pack")) return RunPack(pack, std::cout, std::cerr);  // reads files only
  if (app.got_subcommand("validate")) {
    // Redrawing a line makes sense on a terminal alone; with the error stream sent to a file or
    // pipe, no count is asked for.
    validate.progress = ::isatty(STDERR_FILENO) == 1;
    return RunTool(validate, game.mode, RunValidate);
  }

  // Set before the branches below because edit can lead into any of them: window, scripted or
  // headless.
  if (app.got_subcommand("edit")) LevelEditor::openAtLaunch = editFile;

  KeepLog(verbose);
  // With a handler in place Ctrl-C no longer kills the process outright, so a windowed run still
  // gets to store its window size and shut the audio down.
  std::signal(SIGINT, RequestQuit);
  std::signal(SIGTERM, RequestQuit);
  // Checked ahead of --inputs and --headless: a screenshot needs a drawn frame, so these runs open
  // a window even when either is given, and the tokens are played in it.
  if (window.screenshot || window.frameStats) return StartWindow(window, size, scripted, game);

  if (scripted.inputs || scripted.inputsFile) {
    // --frames and --mode were parsed into game, so they are copied over; without --frames the
    // count is 0.
    scripted.frames = game.frames.value_or(0);
    scripted.mode = game.mode;
    engine::Audio::Init(true);
    const int status = RunScriptedLaunch(scripted, std::cout, std::cerr);
    engine::Audio::Shutdown();
    return status;
  }

  if (!game.headless) return StartWindow(window, size, scripted, game);
  std::printf("cubeshift %s: running headless%s\n", CUBESHIFT_VERSION,
              game.frames ? "" : "; press Ctrl-C to quit");
  // Flushed because RunGame may go on for long, and a redirected stdout would hold the line back
  // in its buffer.
  std::fflush(stdout);
  return RunGame(game);
}
