#include "scenes/Replay.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "data/LevelReader.h"
#include "data/LevelWriter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "scenes/SceneSnapshot.h"
#include "scenes/ReplaySandbox.h"
#include "scenes/ReplaySession.h"
#include "scenes/ScriptPlayer.h"

namespace {

// Bounds the work of a run: at this step, 30 s of game time is already 30000 frames.
constexpr float kShortestFrame = 0.001f;
// The level played gets a progress record for every level up to it; far more levels than any
// game has would only exhaust the memory.
constexpr int32_t kHighestLevelNumber = 10000;

// The file is used when one is named, otherwise the inline text. With neither, the script is
// empty, which is valid; none is returned only when the file cannot be read.
std::optional<std::string> ReadScript(const ReplayOptions& options, std::ostream& err) {
  if (!options.inputsFile) return options.inputs.value_or(std::string());
  std::string error;
  std::optional<std::string> script = engine::ReadFile(*options.inputsFile, &error);
  if (!script) err << "cubeshift replay: cannot read the inputs file " << *options.inputsFile << ": " << error << "\n";
  return script;
}

// The options checked and the tokens read, or none with the reason written to `err`.
std::optional<std::vector<ReplayToken>> CheckedTokens(const ReplayOptions& options, std::ostream& err) {
  if (options.levelNumber < 1 || options.levelNumber > kHighestLevelNumber) {
    err << "cubeshift replay: the level number must be from 1 to " << kHighestLevelNumber << "\n";
    return std::nullopt;
  }
  // Written as a negated range so that NaN is refused too: comparisons with NaN are false, and the
  // negation turns that into an error.
  if (!(options.dt >= kShortestFrame && options.dt <= 1.0f)) {
    err << "cubeshift replay: the frame time must be from " << kShortestFrame << " to 1 second\n";
    return std::nullopt;
  }
  // Tests whether the options were given and not what they hold, so an empty inline script
  // together with a file is also refused.
  if (options.inputs && options.inputsFile) {
    err << "cubeshift replay: give the inputs either inline or in a file, not both\n";
    return std::nullopt;
  }
  std::optional<std::string> script = ReadScript(options, err);
  if (!script) return std::nullopt;
  std::string error;
  std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(*script, error);
  if (!tokens) err << "cubeshift replay: " << error << "\n";
  return tokens;
}

// Both forms of one level file. The text is moved into the session, while the parsed file stays
// behind for SaveBoard.
struct PlayableLevel {
  std::string text;  // for the session, which reads it as the game does
  DataFile file;     // what the board started from
};

// The level file once it reads as a level, or none with the reason written to `err`.
std::optional<PlayableLevel> ReadPlayableLevel(const std::string& levelFile, std::ostream& err) {
  std::string error;
  std::optional<std::string> levelText = engine::ReadFile(levelFile, &error);
  if (!levelText) {
    err << "cubeshift replay: cannot read the level file " << levelFile << ": " << error << "\n";
    return std::nullopt;
  }
  LevelReadResult read = ReadPlayableLevelFile(*levelText);
  if (!read.file) {
    err << "cubeshift replay: " << levelFile << " is not a playable level: " << read.error << "\n";
    return std::nullopt;
  }
  return PlayableLevel{std::move(*levelText), std::move(*read.file)};
}

// The board as it stands, with the flow and portals of the level it was played from and where
// play stood in them.
bool SaveBoard(const DataFile& level, const std::string& file, std::ostream& err) {
  const std::optional<SceneSnapshot> board = SceneSnapshot::Capture();
  if (!board) {
    err << "cubeshift replay: there is no board to save\n";
    return false;
  }
  std::string error;
  if (engine::WriteFileAtomic(file, WriteLevelFile(board->ToLevel(level)), &error)) return true;
  err << "cubeshift replay: cannot write the level file " << file << ": " << error << "\n";
  return false;
}

}  // namespace

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::vector<ReplayToken>> tokens = CheckedTokens(options, err);
  if (!tokens) return kReplayBadArguments;
  std::optional<PlayableLevel> level = ReadPlayableLevel(options.levelFile, err);
  if (!level) return kReplayLevelNotLoaded;

  // Declared before the session, so it is destroyed after it: the world is gone before the
  // environment is restored and the folder removed.
  ReplaySandbox sandbox;
  if (!sandbox.ready()) {
    err << "cubeshift replay: " << sandbox.error() << "\n";
    return kReplayBadArguments;
  }
  ScriptPlayer::ResetProcessState(options.seed, options.trace);

  ReplaySession run(options, std::move(level->text));
  if (!run.StartLevel()) {
    const auto& lines = engine::Log::Lines();
    // Searches from the newest line backwards, since the last error logged is the closest to the
    // reason for the failed start.
    auto lastError = std::find_if(lines.rbegin(), lines.rend(),
                                  [](const engine::LogLine& line) { return line.level == engine::LogLevel::Error; });
    err << "cubeshift replay: the level " << options.levelFile << " did not start"
        << (lastError != lines.rend() ? ": " + lastError->text : std::string()) << "\n";
    return kReplayLevelNotLoaded;
  }
  for (const ReplayToken& token : *tokens) {
    std::string error;
    switch (run.Apply(token, error)) {
      // This continue belongs to the for loop and moves on to the next token; the other outcomes
      // leave the function.
      case ScriptPlayer::Outcome::Done: continue;
      case ScriptPlayer::Outcome::NoSuchWidget: err << "cubeshift replay: " << error << "\n"; return kReplayBadArguments;
      case ScriptPlayer::Outcome::PushNeverEnded:
        // The report is still printed here, so the state in which the push hung can be examined. A
        // missing widget gives only the error.
        out << run.Report().dump() << "\n";
        err << "cubeshift replay: a push had not ended after " << ScriptPlayer::kPushLimitSeconds
            << " s of game time\n";
        return kReplayPushNeverEnded;
    }
  }
  run.Settle();
  out << run.Report().dump() << "\n";
  // Saving comes after the report is written, so a failed save changes the status but the report
  // is already on `out`.
  if (options.saveLevel && !SaveBoard(level->file, *options.saveLevel, err)) return kReplayBadArguments;
  return kReplayDone;
}
