/*
 * Turns the text a level server sends into pairs of server name and local file name.
 * ListOnlineLevels cuts the text at spaces and puts each piece through the extension test, the
 * full name check, the duplicate check and the count limit, in that order. Only a piece that
 * passes them gets a local name.
 */
#include "data/OnlineLevelList.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace {

constexpr std::string_view kServerExtension = ".gamesave";
constexpr std::string_view kLocalExtension = ".json";
// The longest name a Linux file system stores, less the suffix of the file written first.
constexpr size_t kMaxLocalNameBytes = 255 - std::string_view(".tmp").size();

}  // namespace

bool IsOnlineLevelName(std::string_view name) {
  if (!name.ends_with(kServerExtension) || !engine::IsPlainFileName(name)) return false;
  const std::string_view stem = name.substr(0, name.size() - kServerExtension.size());
  // isalnum is undefined for negative values, hence the cast. With ".json" added, the stem may
  // have at most 246 bytes.
  return !stem.empty() && std::isalnum(static_cast<unsigned char>(stem.front())) &&
         stem.size() + kLocalExtension.size() <= kMaxLocalNameBytes;
}

// Cuts the extension's length without looking, so the name must have passed IsOnlineLevelName:
// "3.gamesave" becomes "3.json".
std::string LocalLevelName(std::string_view serverName) {
  return std::string(serverName.substr(0, serverName.size() - kServerExtension.size())) + std::string(kLocalExtension);
}

std::string Quoted(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::vector<OnlineLevel> ListOnlineLevels(std::string_view list) {
  std::vector<OnlineLevel> levels;
  // These views point into `list`, which outlives the set.
  std::set<std::string_view> listed;
  for (size_t start = 0; start <= list.size();) {
    // After the last space find gives npos; min makes it the end, and the next start ends the
    // loop.
    const size_t end = std::min(list.find(' ', start), list.size());
    const std::string_view piece = list.substr(start, end - start);
    start = end + 1;
    if (piece.empty() || piece == "." || piece == ".." || !piece.ends_with(kServerExtension)) continue;
    if (!IsOnlineLevelName(piece)) {
      engine::Log::Warning("Skipped the level list entry " + Quoted(piece) +
                           ": not a level file name that can be stored");
      continue;
    }
    if (!listed.insert(piece).second) {
      engine::Log::Warning("Skipped the level list entry " + Quoted(piece) + ": listed before");
      continue;
    }
    if (levels.size() == kMaxOnlineLevels) {
      engine::Log::Warning(
          fmt::format("The level list names more than {} levels; the rest are left out", kMaxOnlineLevels));
      break;
    }
    levels.push_back({std::string(piece), LocalLevelName(piece)});
  }
  return levels;
}
