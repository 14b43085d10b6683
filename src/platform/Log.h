#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The debug log: every line goes to stderr (unless muted) and to a capture that tests and
// `cubeshift replay --trace` read. Many behaviours are observable only as log lines.
class Log {
 public:
  static void Info(std::string_view text);
  // A line built for the log moves into the capture rather than being copied: the move engine
  // writes dozens a push.
  static void Info(std::string&& text);
  static void Info(const char* text) { Info(std::string_view(text)); }
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  static void Write(LogLevel level, std::string&& text);

  static const std::vector<LogLine>& Lines();
  static bool Contains(std::string_view text);  // some line equals text
  static int Count(std::string_view text);      // lines equal to text
  static void Clear();
  static void SetEcho(bool echoToStderr);
  // The capture keeps at most this many lines, dropping the older half when full, so a long
  // session cannot grow it without end. A trace that must hold every line lifts it.
  static constexpr size_t kDefaultCaptureLimit = 200000;
  static void SetCaptureLimit(size_t lines);  // 0: no limit
};

}  // namespace engine
