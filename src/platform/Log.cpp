/*
 * Keeps one process-wide list of lines and echoes them to stderr. The level methods all end in the
 * Write that owns its string, which first makes room, then echoes, then stores; the queries read
 * the same list.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::vector<LogLine> lines;
  size_t captureLimit = Log::kDefaultCaptureLimit;
  bool echo = true;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Info(std::string&& text) { Write(LogLevel::Info, std::move(text)); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) { Write(level, std::string(text)); }

void Log::Write(LogLevel level, std::string&& text) {
  LogState& s = State();
  // Dropping half at once keeps the costly shift of the vector rare: at 200000 lines the oldest
  // 100000 go. The + 1 rounds up, so a limit of 1 still drops its line.
  if (s.captureLimit > 0 && s.lines.size() >= s.captureLimit)
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>((s.lines.size() + 1) / 2));
  // Printed before the text is moved away below.
  if (s.echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  s.lines.push_back({level, std::move(text)});
}

// This is the live list: a later Write may move or drop its lines.
const std::vector<LogLine>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view text) { return Count(text) > 0; }

int Log::Count(std::string_view text) {
  const auto& lines = State().lines;
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echoToStderr) { State().echo = echoToStderr; }

// Trims nothing by itself; the next Write applies the new limit.
void Log::SetCaptureLimit(size_t lines) { State().captureLimit = lines; }

}  // namespace engine
