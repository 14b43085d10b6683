/*
 * Measures the levels of a folder one after another and reports them as a table or as JSON.
 * RunLevelStats first collects a LevelStats for each file, with an error filled in for one that
 * cannot be read, and only then prints, since the name column is as wide as the longest name.
 * ToJson and Row render the same results, and both fall back to the name and the error for a level
 * that was not measured. The reasons also go to the error stream in either format, and one bad
 * level is enough to make the run return kLevelStatsBadLevel.
 */
#include "app/LevelStatsCommand.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "app/LevelFolder.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An absent value becomes null rather than 0, so a reader can tell no answer from a count of none.
json OrNull(const std::optional<int32_t>& value) { return value ? json(*value) : json(nullptr); }

// A level that was not measured has only its name and error. A measured one has all the other
// keys, with null for the chains, countdown or randomDrops it lacks, so a reader need not test for
// a missing key.
json ToJson(const LevelStats& stats) {
  json level = {{"level", stats.name}};
  if (!stats.Measured()) {
    level["error"] = stats.error;
    return level;
  }
  level["fewestPushes"] = OrNull(stats.fewestPushes);
  level["states"] = stats.states;
  level["complete"] = stats.complete;
  level["winnableShare"] = stats.winnableShare;
  level["winnableShareAtLeast"] = stats.winnableShareAtLeast;
  level["firstPushes"] = stats.firstPushes;
  level["losingFirstPushes"] = stats.losingFirstPushes;
  level["cubes"] = stats.cubes;
  level["cells"] = stats.cells;
  level["occupancy"] = stats.Occupancy();
  json kinds = json::array();
  for (const KindNeed& need : stats.kinds)
    kinds.push_back({{"kind", ToString(need.kind)}, {"essential", need.essential},
                     {"fewestPushesAsRock", OrNull(need.fewestPushesAsRock)}});
  level["kinds"] = kinds;
  level["chains"] = stats.chains ? json{{"first", stats.chains->first},
                                        {"second", stats.chains->second},
                                        {"winsFirstThenSecond", stats.chains->winsFirstThenSecond},
                                        {"winsSecondThenFirst", stats.chains->winsSecondThenFirst},
                                        {"orderMatters", stats.chains->Matters()}}
                                 : json(nullptr);
  level["countdown"] = stats.countdown ? json{{"seconds", stats.countdown->seconds},
                                              {"steadyPaceSeconds", stats.countdown->playedSeconds},
                                              {"slack", stats.countdown->Slack()},
                                              {"binds", stats.countdown->Binds()}}
                                       : json(nullptr);
  level["randomDrops"] = stats.drops ? json{{"fewestPushesWithout", OrNull(stats.drops->fewestPushesWithout)},
                                            {"binds", stats.drops->binds}}
                                     : json(nullptr);
  level["shape"] = stats.shape;
  level["seconds"] = stats.seconds;
  return level;
}

// Called once for the kinds that are essential and once for those that are not; the dash keeps an
// empty list visible in its column.
std::string KindsText(const LevelStats& stats, bool essential) {
  std::vector<std::string_view> names;
  for (const KindNeed& need : stats.kinds)
    if (need.essential == essential) names.push_back(ToString(need.kind));
  return names.empty() ? "-" : fmt::format("{}", fmt::join(names, ","));
}

// The columns after the level's name.
// The lists of kinds, of any length, go last.
constexpr const char* kColumns = " {:>6} {:>9} {:>8} {:>8} {:>10}  {:<30} {:<18} {:<11} {:<20} {}\n";

// The heading goes through kColumns too, so the ten values here and the ten titles in
// RunLevelStats must stay in the same order. The format is passed as a runtime string, so a
// mismatch with its arguments is not caught when compiling.
std::string Row(const LevelStats& stats, size_t nameWidth) {
  const std::string name = fmt::format("{:<{}}", stats.name, nameWidth);
  if (!stats.Measured()) return fmt::format("{} error: {}\n", name, stats.error);
  const std::string chains =
      stats.chains ? fmt::format("{}/{} {}", stats.chains->first, stats.chains->second,
                                 stats.chains->Matters() ? "order matters" : "either order")
                   : "-";
  // A countdown of 60 seconds with 12.5 to spare reads "60s slack 12.5s", with " idle" added when
  // it does not bind.
  const std::string countdown =
      stats.countdown ? fmt::format("{}s slack {:.1f}s{}", stats.countdown->seconds, stats.countdown->Slack(),
                                    stats.countdown->Binds() ? "" : " idle")
                      : "-";
  const std::string drops =
      stats.drops ? (stats.drops->binds ? "drops bind" : "drops idle") : "-";
  // A search cut short marks its state count with "+" and gives the winnable share as a range: at
  // least 0.2 and at most 0.45 read "20-45%". A complete search gives a single figure.
  return name + fmt::format(fmt::runtime(kColumns), stats.fewestPushes ? std::to_string(*stats.fewestPushes) : "none",
                     fmt::format("{}{}", stats.states, stats.complete ? "" : "+"),
                     stats.complete ? fmt::format("{:.0f}%", stats.winnableShare * 100.0)
                                    : fmt::format("{:.0f}-{:.0f}%", stats.winnableShareAtLeast * 100.0,
                                                  stats.winnableShare * 100.0),
                     fmt::format("{}/{}", stats.losingFirstPushes.size(), stats.firstPushes),
                     fmt::format("{}/{}", stats.cubes, stats.cells), chains, countdown, drops, KindsText(stats, false),
                     KindsText(stats, true));
}

}  // namespace

int RunLevelStats(const LevelStatsCommandOptions& options, std::ostream& out, std::ostream& err) {
  // The negated comparisons refuse NaN as well. A reading time or a thread count of 0 is allowed.
  if (options.measure.maxStates < 1 || !(options.measure.timeLimitSeconds > 0.0) || options.measure.threads < 0 ||
      !(options.measure.readingSeconds >= 0.0)) {
    err << "cubeshift levelstats: the state and time limits must be above 0, the jobs and reading time not below\n";
    return kLevelStatsBadArguments;
  }
  const fs::path folder = options.levelFolder ? fs::path(*options.levelFolder) : ShippedLevelFolder();
  std::error_code ec;
  const std::vector<fs::path> files = LevelFiles(folder, ec);
  if (ec || files.empty()) {
    err << "cubeshift levelstats: " << folder.string()
        << (ec ? " cannot be read: " + ec.message() : " holds no level file") << "\n";
    return kLevelStatsNoLevels;
  }
  std::vector<LevelStats> all;
  for (const fs::path& file : files) {
    std::string error;
    const std::optional<std::string> text = engine::ReadFile(file.string(), &error);
    LevelStats stats;
    if (text) {
      stats = MeasureLevelText(file.filename().string(), *text, options.measure);
      // A measured level with no win is given an error text too, so that it has a reason to
      // report; the text tells a search that ran to its end from one cut short.
      if (stats.Measured() && !stats.fewestPushes)
        stats.error = fmt::format("no win within {} boards{}", stats.states, stats.complete ? "" : " (cut short)");
    } else {
      stats.name = file.filename().string();
      stats.error = "cannot be read: " + error;
    }
    all.push_back(std::move(stats));
  }
  size_t failed = 0;
  for (const LevelStats& stats : all) failed += stats.Measured() ? 0 : 1;
  if (options.json) {
    json levels = json::array();
    for (const LevelStats& stats : all) levels.push_back(ToJson(stats));
    out << levels.dump(2) << "\n";
  } else {
    // 5 is the length of the title "level", so the column is never narrower than its heading.
    size_t nameWidth = 5;
    for (const LevelStats& stats : all) nameWidth = std::max(nameWidth, stats.name.size());
    out << fmt::format("{:<{}}", "level", nameWidth) << fmt::format(fmt::runtime(kColumns), "pushes", "states", "winnable", "losing", "occupancy", "chains",
                       "countdown", "drops", "idle kinds", "essential kinds");
    for (const LevelStats& stats : all) out << Row(stats, nameWidth);
    if (failed > 0) out << fmt::format("{} of {} levels could not be measured\n", failed, all.size());
  }
  // These lines are kept off the output stream, so a JSON array written there can still be parsed.
  for (const LevelStats& stats : all)
    if (!stats.Measured()) err << "cubeshift levelstats: " << stats.name << ": " << stats.error << "\n";
  return failed == 0 ? kLevelStatsDone : kLevelStatsBadLevel;
}
