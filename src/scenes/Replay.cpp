#include "scenes/Replay.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include <fmt/format.h>

#include "data/LevelReader.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "scenes/ReplaySandbox.h"
#include "scenes/ReplaySession.h"

namespace {

constexpr float kLongestWait = 3600.0f;
constexpr float kShortestFrame = 0.001f;

// ---- Tokens ----

std::optional<ReplayToken> ParseToken(std::string_view word, std::string& error) {
  static constexpr std::pair<std::string_view, glm::ivec3> kMoves[] = {
      {"+x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}}, {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}}, {"-z", {0, 0, -1}},
  };
  ReplayToken token;
  for (const auto& [name, direction] : kMoves)
    if (word == name) {
      token.kind = ReplayToken::Kind::Move;
      token.direction = direction;
      return token;
    }
  if (word == "select") return token;
  if (word == "undo") {
    token.kind = ReplayToken::Kind::Undo;
    return token;
  }
  if (word.starts_with("wait:")) {
    const std::string_view number = word.substr(5);
    float seconds = -1.0f;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
    if (ec != std::errc() || end != number.data() + number.size() || !(seconds >= 0.0f && seconds <= kLongestWait)) {
      error = fmt::format("bad token \"{}\": the wait must be a number of seconds from 0 to {}", word, kLongestWait);
      return std::nullopt;
    }
    token.kind = ReplayToken::Kind::Wait;
    token.seconds = seconds;
    return token;
  }
  if (word.starts_with("key:")) {
    std::optional<engine::KeyCode> key = engine::ParseKeyCode(word.substr(4));
    if (!key || *key == engine::KeyCode::None) {
      error = fmt::format("bad token \"{}\": \"{}\" is not a key name", word, word.substr(4));
      return std::nullopt;
    }
    token.kind = ReplayToken::Kind::Key;
    token.key = *key;
    return token;
  }
  error = fmt::format("bad token \"{}\": expected +x, -x, +y, -y, +z, -z, select, undo, wait:SECONDS or key:NAME", word);
  return std::nullopt;
}

std::optional<std::string> ReadScript(const ReplayOptions& options, std::ostream& err) {
  if (!options.inputsFile) return options.inputs.value_or(std::string());
  std::string error;
  std::optional<std::string> script = engine::ReadFile(*options.inputsFile, &error);
  if (!script) err << "cubeshift replay: cannot read the inputs file " << *options.inputsFile << ": " << error << "\n";
  return script;
}

}  // namespace

std::optional<std::vector<ReplayToken>> ParseReplayTokens(std::string_view script, std::string& error) {
  std::vector<ReplayToken> tokens;
  size_t at = 0;
  while (at < script.size()) {
    const size_t lineEnd = std::min(script.find('\n', at), script.size());
    std::string_view line = script.substr(at, lineEnd - at);
    at = lineEnd + 1;
    line = line.substr(0, line.find('#'));
    for (size_t start = 0; start < line.size();) {
      const size_t end = std::min(line.find_first_of(" ,\t\r", start), line.size());
      if (end > start) {
        std::optional<ReplayToken> token = ParseToken(line.substr(start, end - start), error);
        if (!token) return std::nullopt;
        tokens.push_back(*token);
      }
      start = end + 1;
    }
  }
  return tokens;
}

namespace {

// The options checked and the tokens read, or none with the reason written to `err`.
std::optional<std::vector<ReplayToken>> CheckedTokens(const ReplayOptions& options, std::ostream& err) {
  if (options.levelNumber < 1) {
    err << "cubeshift replay: the level number must be 1 or more\n";
    return std::nullopt;
  }
  if (!(options.dt >= kShortestFrame && options.dt <= 1.0f)) {
    err << "cubeshift replay: the frame time must be from " << kShortestFrame << " to 1 second\n";
    return std::nullopt;
  }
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

// The level file's text once it reads as a level, or none with the reason written to `err`.
std::optional<std::string> PlayableLevelText(const std::string& levelFile, std::ostream& err) {
  std::string error;
  std::optional<std::string> levelText = engine::ReadFile(levelFile, &error);
  if (!levelText) {
    err << "cubeshift replay: cannot read the level file " << levelFile << ": " << error << "\n";
    return std::nullopt;
  }
  if (LevelReadResult read = ReadLevelFile(*levelText); !read.file) {
    err << "cubeshift replay: " << levelFile << " is not a playable level: " << read.error << "\n";
    return std::nullopt;
  }
  return levelText;
}

}  // namespace

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::vector<ReplayToken>> tokens = CheckedTokens(options, err);
  if (!tokens) return kReplayBadArguments;
  std::optional<std::string> levelText = PlayableLevelText(options.levelFile, err);
  if (!levelText) return kReplayLevelNotLoaded;

  ReplaySandbox sandbox;
  if (!sandbox.ready()) {
    err << "cubeshift replay: " << sandbox.error() << "\n";
    return kReplayBadArguments;
  }
  ReplaySession::ResetProcessState(options);

  ReplaySession run(options, std::move(*levelText));
  if (!run.StartLevel()) {
    const auto& lines = engine::Log::Lines();
    auto lastError = std::find_if(lines.rbegin(), lines.rend(),
                                  [](const engine::LogLine& line) { return line.level == engine::LogLevel::Error; });
    err << "cubeshift replay: the level " << options.levelFile << " did not start"
        << (lastError != lines.rend() ? ": " + lastError->text : std::string()) << "\n";
    return kReplayLevelNotLoaded;
  }
  for (const ReplayToken& token : *tokens)
    if (!run.Apply(token)) {
      out << run.Report().dump() << "\n";
      err << "cubeshift replay: a push had not ended after " << ReplaySession::kPushLimitSeconds << " s of game time\n";
      return kReplayPushNeverEnded;
    }
  run.Settle();
  out << run.Report().dump() << "\n";
  return kReplayDone;
}
