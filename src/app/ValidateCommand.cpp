/*
 * Checks that the levels of a folder load, have no faults, can be won within their step thresholds
 * and are won again when the solution is replayed. RunValidate picks the folder and the
 * thresholds, CheckAll runs CheckLevel on each file in turn, and ProgressCount shows the count on
 * the error stream meanwhile. Each level's line is kept with its verdict and printed after the
 * last level is done, followed by a total. A level is tied to its threshold by number alone: the
 * file name gives a place, counted from 1, in the threshold list.
 */
#include "app/ValidateCommand.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "app/SolveCommand.h"
#include "data/LevelChecks.h"
#include "data/LevelReader.h"
#include "mechanics/InputPlayer.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "scenes/LevelSearch.h"
#include "scenes/ScriptTokens.h"

namespace {

namespace fs = std::filesystem;

// One line of the threshold list; CheckLevel treats steps of 0 or less as no threshold.
struct Threshold {
  float seconds = 0.0f;
  float steps = 0.0f;
};

// Level files by number ("3.json" before "12.json"), then any others by name.
std::vector<fs::path> LevelFiles(const fs::path& folder, std::error_code& ec) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  auto number = [](const fs::path& p) {
    int n = 0;
    const std::string stem = p.stem().string();
    auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
    return error == std::errc() && end == stem.data() + stem.size() ? n : INT32_MAX;
  };
  std::sort(files.begin(), files.end(),
            [&](const fs::path& a, const fs::path& b) { return std::pair(number(a), a) < std::pair(number(b), b); });
  return files;
}

float Number(std::string_view field) {
  // Text that does not begin with a number leaves this at 0, which CheckLevel takes, for steps, as
  // a missing threshold.
  float value = 0.0f;
  while (!field.empty() && (field.back() == '\r' || field.back() == ' ')) field.remove_suffix(1);
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

// As the game reads them: a line per level, time then steps, tab-separated; the first line with
// fewer than two fields ends the list.
std::vector<Threshold> ReadThresholds(std::string_view text) {
  std::vector<Threshold> thresholds;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    // The last line may lack a newline: end is then the size of the text, and min keeps the
    // removal within it.
    text.remove_prefix(std::min(end + 1, text.size()));
    const size_t tab = line.find('\t');
    // Stopping rather than skipping keeps each entry's place equal to its line: index 2 is the
    // third line, for level 3.
    if (tab == std::string_view::npos) break;
    const std::string_view rest = line.substr(tab + 1);
    // Fields of 90, 12 and 5 give 90 seconds and 12 steps; whatever follows the second tab is
    // ignored.
    thresholds.push_back({Number(line.substr(0, tab)), Number(rest.substr(0, rest.find('\t')))});
  }
  return thresholds;
}

std::optional<int> LevelNumber(const fs::path& file) {
  int n = 0;
  const std::string stem = file.stem().string();
  auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
  // The number serves as an index counted from 1, so 0 and negative names are refused, as is "3b".
  if (error != std::errc() || end != stem.data() + stem.size() || n < 1) return std::nullopt;
  return n;
}

// The result the tokens reach when played on the level's board as a replay plays them, or the
// reason they cannot be.
std::string ReplayedResult(const DataFile& file, const std::vector<std::string>& tokens) {
  std::string error;
  const std::optional<LevelRules> level = LevelRules::Read(file, error);
  if (!level) return "not replayed: " + error;
  const std::optional<std::vector<ReplayToken>> script = ParseReplayTokens(fmt::format("{}", fmt::join(tokens, " ")), error);
  if (!script) return "not replayed: " + error;
  const ReplayOptions replay;
  InputPlayer player(*level, board_rules::StartingBoard(*level, replay.seed), replay.dt);
  for (const ReplayToken& token : *script) {
    const std::optional<PlayInput> input = BoardInputOf(token);
    if (!input) return "not replayed: the solution holds a token of the menus";
    if (!player.Apply(*input)) return "not replayed: a push never ended";
  }
  // The result is read only after the board has settled. A batch still at 0 or more is reported as
  // playing, which CheckLevel counts as a failure just like lost.
  player.Settle();
  if (player.state().batch >= 0) return "playing";
  return player.state().result == BoardState::Result::Won ? "won" : "lost";
}

// One level's line and whether it passed.
std::pair<std::string, bool> CheckLevel(const fs::path& file, const std::vector<Threshold>& thresholds,
                                        const ValidateOptions& options) {
  const std::string name = file.filename().string();
  std::optional<std::string> text = engine::ReadFile(file.string());
  if (!text) return {name + ": FAILED: cannot be read", false};
  LevelReadResult read = ReadPlayableLevelFile(*text);
  if (!read.file) return {name + ": FAILED: does not load: " + read.error, false};
  std::vector<std::string> faults = LevelFaults(*read.file);
  const std::optional<int> number = LevelNumber(file);
  // Left empty only in the branches that add a fault, so past the early return below it holds a
  // value.
  std::optional<Threshold> threshold;
  if (!number)
    faults.push_back("the file name is no level number, so it has no threshold line");
  else if (static_cast<size_t>(*number) > thresholds.size() || thresholds[static_cast<size_t>(*number - 1)].steps <= 0.0f)
    faults.push_back(fmt::format("no threshold line {}", *number));
  else
    threshold = thresholds[static_cast<size_t>(*number - 1)];
  // Leaving here spares a search for a level that has already failed; all the faults found so far
  // go into its one line.
  if (!faults.empty()) return {fmt::format("{}: FAILED: {}", name, fmt::join(faults, "; ")), false};

  ReplayOptions replay;
  replay.mode = options.mode;
  SearchLimits limits = options.limits;
  // The levels are checked one at a time, so all the jobs go to the single search as threads.
  limits.threads = options.jobs;
  const SearchResult solved = SearchLevel(*text, limits, replay);
  if (!solved.tokens)
    return {fmt::format("{}: FAILED: no win within {} ({} states, {:.2f} s){}", name,
                        NoWinWithin(options.limits, solved), solved.statesSearched, solved.seconds,
                        solved.error.empty() ? "" : ": " + solved.error),
            false};
  // Equal passes: with a threshold of 12, 12 steps are accepted and 13 are a fault.
  if (static_cast<float>(solved.steps) > threshold->steps)
    faults.push_back(fmt::format("the fewest steps, {}, are above the threshold {}", solved.steps, threshold->steps));
  // The tokens are played once more on the board, so a solution that does not win there fails the
  // level even though the search reported it.
  const std::string result = ReplayedResult(*read.file, *solved.tokens);
  if (result != "won") faults.push_back("the solution replayed ends " + result);
  if (!faults.empty()) return {fmt::format("{}: FAILED: {}", name, fmt::join(faults, "; ")), false};
  return {fmt::format("{}: ok: {} steps (threshold {}), {} states, {:.2f} s", name, solved.steps, threshold->steps,
                      solved.statesSearched, solved.seconds),
          true};
}

// On a terminal, a count of the levels checked that is redrawn once a second over itself, and
// cleared at the end; elsewhere nothing.
class ProgressCount {
 public:
  // Draws at once, so that a count of 0 shows while the first level is still being checked.
  ProgressCount(std::ostream& out, bool shown, size_t total) : out_(out), shown_(shown), total_(total) { Draw(); }
  // Blanks the longest line drawn and returns to the start, so the next output begins on an empty
  // row.
  ~ProgressCount() {
    if (shown_) out_ << "\r" << std::string(width_, ' ') << "\r" << std::flush;
  }

  void Checked(bool passed) {
    ++checked_;
    failed_ += passed ? 0 : 1;
  }

  void Tick() {
    // Called after each level, so the count stands still during a long search, and quick levels
    // cause at most one redraw a second.
    if (Clock::now() - drawn_ >= std::chrono::seconds(1)) Draw();
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Draw() {
    drawn_ = Clock::now();
    if (!shown_) return;
    const std::string line = fmt::format("checked {} of {} levels, {} failed", checked_, total_, failed_);
    width_ = std::max(width_, line.size());
    out_ << "\r" << line << std::flush;
  }

  std::ostream& out_;
  bool shown_;
  size_t total_;
  size_t checked_ = 0;
  size_t failed_ = 0;
  size_t width_ = 0;
  Clock::time_point drawn_;
};

// Checks the levels one after another in this process, each with the solver on the `jobs` threads,
// and gives the lines in level order.
std::vector<std::pair<std::string, bool>> CheckAll(const std::vector<fs::path>& files,
                                                   const std::vector<Threshold>& thresholds,
                                                   const ValidateOptions& options, ProgressCount& progress) {
  std::vector<std::pair<std::string, bool>> lines;
  for (const fs::path& file : files) {
    lines.push_back(CheckLevel(file, thresholds, options));
    progress.Checked(lines.back().second);
    progress.Tick();
  }
  return lines;
}

}  // namespace

int RunValidate(const ValidateOptions& options, std::ostream& out, std::ostream& err) {
  if (options.jobs < 1 || options.limits.maxPushes < 1 || !(options.limits.timeLimitSeconds > 0.0) ||
      options.limits.maxStates.value_or(1) < 1) {
    err << "cubeshift validate: the jobs, push, time and state limits must be above 0\n";
    return kValidateBadArguments;
  }
  const fs::path folder = options.levelFolder ? fs::path(*options.levelFolder)
                                              : fs::path(CUBESHIFT_ASSET_DIR) / "Levels(Release)";
  std::error_code ec;
  const std::vector<fs::path> files = LevelFiles(folder, ec);
  if (ec || files.empty()) {
    err << "cubeshift validate: " << folder.string() << (ec ? " cannot be read: " + ec.message() : " holds no level file")
        << "\n";
    return kValidateNoLevels;
  }
  std::string error;
  // A folder of levels made in the game carries its own targets beside them.
  const fs::path ownThresholds = folder / "level.txt";
  // The option comes first, then a level.txt in a folder the caller named, then the game's own
  // list. Only a failure to read the first ends the run; otherwise a missing text becomes an empty
  // list, and no level can pass for want of a threshold line.
  std::optional<std::string> thresholdText =
      options.thresholds                          ? engine::ReadFile(*options.thresholds, &error)
      : options.levelFolder && fs::exists(ownThresholds, ec) ? engine::ReadFile(ownThresholds, &error)
                                                  : engine::Resources::LoadText("level");
  if (!thresholdText && options.thresholds) {
    err << "cubeshift validate: cannot read the thresholds file: " << error << "\n";
    return kValidateBadArguments;
  }
  const std::vector<Threshold> thresholds = ReadThresholds(thresholdText.value_or(""));
  // Pending output is pushed out before the progress count starts writing to the other stream.
  out.flush();
  std::vector<std::pair<std::string, bool>> lines;
  {
    // The block ends the count's life, and so clears its line, before the results are printed.
    ProgressCount progress(err, options.progress, files.size());
    lines = CheckAll(files, thresholds, options, progress);
  }
  size_t failed = 0;
  for (const auto& [line, passed] : lines) {
    out << line << "\n";
    failed += passed ? 0 : 1;
  }
  out << (failed == 0 ? fmt::format("all {} levels pass\n", files.size())
                      : fmt::format("{} of {} levels fail\n", failed, files.size()));
  return failed == 0 ? kValidatePassed : kValidateFailed;
}
