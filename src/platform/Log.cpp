/*
 * Sends each log line to up to three places: the terminal, the run's file and an in-memory
 * capture. The short calls all end in the three-argument Write, which takes the audience either
 * from the caller or from the level. One shared state holds the capture, the switches and the open
 * run file. KeepRunFile shifts the older files before opening a new one, and lines written before
 * it succeeds are not in that file.
 */
#include "platform/Log.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::vector<LogLine> lines;
  size_t captureLimit = Log::kDefaultCaptureLimit;
  bool echo = true;
  bool verbose = false;
  std::FILE* terminal = nullptr;  // stderr
  std::FILE* runFile = nullptr;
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

// Echo off wins over verbose: with echo false nothing passes, whoever the line is for.
bool ForTheTerminal(const LogState& s, LogAudience audience) {
  return s.echo && (s.verbose || audience == LogAudience::Player);
}

LogAudience AudienceOf(LogLevel level) { return level == LogLevel::Info ? LogAudience::Developer : LogAudience::Player; }

// The text is passed as an argument and not as the format, so a percent sign in it prints as it
// stands.
void WriteLine(std::FILE* file, LogLevel level, const std::string& text) {
  std::fprintf(file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Info(std::string&& text) { Write(LogLevel::Info, std::move(text)); }
void Log::Notice(std::string_view text) { Write(LogLevel::Info, std::string(text), LogAudience::Player); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::DeveloperWarning(std::string_view text) {
  Write(LogLevel::Warning, std::string(text), LogAudience::Developer);
}
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) { Write(level, std::string(text)); }
void Log::Write(LogLevel level, std::string&& text) { Write(level, std::move(text), AudienceOf(level)); }

void Log::Write(LogLevel level, std::string&& text, LogAudience audience) {
  LogState& s = State();
  // Makes room before the new line is added. Rounding up means a limit of 1 still drops its one
  // line; at 200000 lines the oldest 100000 go. Dropping half at a time keeps the costly shift of
  // the vector rare.
  if (s.captureLimit > 0 && s.lines.size() >= s.captureLimit)
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>((s.lines.size() + 1) / 2));
  if (ForTheTerminal(s, audience)) WriteLine(s.terminal ? s.terminal : stderr, level, text);
  if (s.runFile) WriteLine(s.runFile, level, text);
  // Last, because the move empties the text that the writes above still need.
  s.lines.push_back({level, std::move(text)});
}

const std::vector<LogLine>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view text) { return Count(text) > 0; }

// Compares whole texts. The capture holds them without the "warning: " or "error: " prefix, which
// is added only on output.
int Log::Count(std::string_view text) {
  const auto& lines = State().lines;
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echoToTerminal) { State().echo = echoToTerminal; }
void Log::SetVerbose(bool everyLine) { State().verbose = everyLine; }
void Log::SetTerminal(std::FILE* terminal) { State().terminal = terminal; }

void Log::SetCaptureLimit(size_t lines) { State().captureLimit = lines; }

std::filesystem::path Log::RunFileName(int runsBack) {
  return runsBack == 0 ? "cubeshift.log" : "cubeshift." + std::to_string(runsBack) + ".log";
}

bool Log::KeepRunFile(const std::filesystem::path& folder, std::string& error, int runsKept) {
  // The current file is closed before it is renamed below, and a failure further on leaves no run
  // file set.
  CloseRunFile();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + folder.string() + ": " + ec.message();
    return false;
  }
  const int kept = std::max(1, runsKept);
  // The oldest goes first, then the rest move up from the highest number so that no rename lands
  // on a file still to be moved. With 5 kept, number 4 is removed, then 3 becomes 4, 2 becomes 3,
  // 1 becomes 2 and the unnumbered file becomes 1.
  std::filesystem::remove(folder / RunFileName(kept - 1), ec);
  for (int back = kept - 2; back >= 0; --back)
    if (std::filesystem::exists(folder / RunFileName(back), ec))
      std::filesystem::rename(folder / RunFileName(back), folder / RunFileName(back + 1), ec);
  const std::filesystem::path file = folder / RunFileName(0);
  std::FILE* runFile = std::fopen(file.c_str(), "w");
  if (!runFile) {
    error = "cannot write the log file " + file.string();
    return false;
  }
  // Line by line, so the file holds what led up to a crash.
  std::setvbuf(runFile, nullptr, _IOLBF, 1 << 14);
  State().runFile = runFile;
  return true;
}

void Log::CloseRunFile() {
  LogState& s = State();
  if (s.runFile) std::fclose(s.runFile);
  // Null makes Write skip the file and a second close do nothing.
  s.runFile = nullptr;
}

}  // namespace engine
