#pragma once
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Who a line is for. The player's terminal shows only the lines meant for the player (warnings and
// errors, and notices such as how the sound plays); the game's own diagnostics (every other
// information line, and the warnings the menus and the flow give about pieces they look up and
// miss in their usual course) are for developers.
enum class LogAudience { Player, Developer };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The debug log: every line goes to a capture that tests and `cubeshift replay --trace` read, and
// to the run's log file once one is kept. The terminal (stderr) shows warnings and errors for the
// player, and every line when verbose. Many behaviours are observable only as log lines.
class Log {
 public:
  static void Info(std::string_view text);
  // A line built for the log moves into the capture rather than being copied: the move engine
  // writes dozens a push.
  static void Info(std::string&& text);
  static void Info(const char* text) { Info(std::string_view(text)); }
  // An information line for the player, shown on the terminal without a prefix.
  static void Notice(std::string_view text);
  static void Warning(std::string_view text);
  // A warning for developers: a missing piece that the game passes over in its usual course.
  static void DeveloperWarning(std::string_view text);
  static void Error(std::string_view text);
  // Information lines are for developers, warnings and errors for the player.
  static void Write(LogLevel level, std::string_view text);
  static void Write(LogLevel level, std::string&& text);
  static void Write(LogLevel level, std::string&& text, LogAudience audience);

  static const std::vector<LogLine>& Lines();
  static bool Contains(std::string_view text);  // some line equals text
  static int Count(std::string_view text);      // lines equal to text
  static void Clear();
  static void SetEcho(bool echoToTerminal);  // false: the terminal shows nothing
  static void SetVerbose(bool everyLine);    // true: the terminal shows every line
  static void SetTerminal(std::FILE* terminal);  // stderr unless told
  // The capture keeps at most this many lines, dropping the older half when full, so a long
  // session cannot grow it without end. A trace that must hold every line lifts it.
  static constexpr size_t kDefaultCaptureLimit = 200000;
  static void SetCaptureLimit(size_t lines);  // 0: no limit

  // From now on every line is also written to `folder`/"cubeshift.log". The files of earlier runs
  // move one place down ("cubeshift.1.log" is the run before); only `runsKept` runs stay, this
  // one included. False, with the reason in `error`, when the file cannot be opened: the game
  // then runs without one.
  static constexpr int kRunsKept = 5;
  static bool KeepRunFile(const std::filesystem::path& folder, std::string& error, int runsKept = kRunsKept);
  static void CloseRunFile();
  static std::filesystem::path RunFileName(int runsBack);  // 0: this run's
};

}  // namespace engine
