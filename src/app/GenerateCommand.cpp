/*
 * Turns a list of kinds and counts into generated level files, numbered from 1 in the order the
 * search returns them. The arguments are parsed and judged and the target names checked before the
 * search, so a bad request costs no search time and writes nothing. Each refusal goes to the error
 * stream with its own status, while the output stream gets one line per level written.
 */
#include "app/GenerateCommand.h"

#include <charconv>
#include <filesystem>
#include <ostream>

#include <fmt/format.h>

#include "data/LevelWriter.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

std::optional<std::vector<std::pair<CubeType, int32_t>>> ParseKindCounts(const std::string& text, std::string& error) {
  std::vector<std::pair<CubeType, int32_t>> kinds;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view item = rest.substr(0, rest.find(','));
    // Drops the item and its comma; the last item has no comma, so min keeps the removal within
    // the text. "Gold:2,Soil:3" loses 7 characters, then 6. A single comma at the very end is
    // accepted, but an empty item before a comma is refused.
    rest.remove_prefix(std::min(rest.size(), item.size() + 1));
    const size_t colon = item.find(':');
    const std::optional<CubeType> kind = Parse<CubeType>(item.substr(0, colon));
    int32_t count = 0;
    const std::string_view number = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), count);
    // The whole number must be read: "Gold" has none, "Gold:2x" stops before the x, and a count
    // beyond int32_t is out of range, so all three are refused.
    if (!kind || ec != std::errc() || end != number.data() + number.size()) {
      error = fmt::format("\"{}\" is not KIND:COUNT with a kind such as Gold, Soil or FinishingPoint", item);
      return std::nullopt;
    }
    kinds.emplace_back(*kind, count);
  }
  if (kinds.empty()) error = "no kinds given";
  return kinds.empty() ? std::nullopt : std::optional(kinds);
}

int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
  std::string error;
  const std::optional<std::vector<std::pair<CubeType, int32_t>>> kinds = ParseKindCounts(options.kinds, error);
  if (!kinds) {
    err << "cubeshift generate: --kinds: " << error << "\n";
    return kGenerateBadArguments;
  }
  GeneratorOptions generator = options.generator;
  generator.kinds = *kinds;
  if (const std::optional<std::string> fault = GeneratorFaults(generator)) {
    err << "cubeshift generate: " << *fault << "\n";
    return kGenerateBadArguments;
  }
  const fs::path folder(options.folder);
  // Every name up to the count is checked: with a count of 3, a 2.json already there refuses the
  // whole run.
  for (int32_t k = 1; k <= generator.count; ++k) {
    std::error_code ec;
    if (fs::exists(folder / fmt::format("{}.json", k), ec)) {
      err << "cubeshift generate: " << (folder / fmt::format("{}.json", k)).string()
          << " is there already; give an empty folder or a smaller --count\n";
      return kGenerateBadArguments;
    }
  }
  const std::vector<GeneratedLevel> levels = GenerateLevels(generator);
  if (levels.empty()) {
    err << "cubeshift generate: none of the placements tried can be won\n";
    return kGenerateNoneFound;
  }
  std::error_code ec;
  // If the folder cannot be made, the write below fails and its reason is the one reported.
  fs::create_directories(folder, ec);
  for (size_t k = 0; k < levels.size(); ++k) {
    const GeneratedLevel& level = levels[k];
    const fs::path file = folder / fmt::format("{}.json", k + 1);
    if (!engine::WriteFileAtomic(file, WriteLevelFile(level.level), &error)) {
      err << "cubeshift generate: cannot write " << file.string() << ": " << error << "\n";
      return kGenerateNotWritten;
    }
    out << fmt::format("{}: distance {:.2f}: {} pushes, {}{} boards, {:.0f}% winnable, {} of {} first pushes lose\n",
                       file.string(), level.score, level.stats.fewestPushes.value_or(0), level.stats.states,
                       level.stats.complete ? "" : "+", level.stats.winnableShare * 100.0,
                       level.stats.losingFirstPushes.size(), level.stats.firstPushes);
  }
  return kGenerateWritten;
}
