/*
 * Splits a server's level list at spaces and keeps the entries that pass the name check, paired
 * with their local names. The extension is tested first, so other entries are dropped without a
 * warning.
 */
#include "data/OnlineLevelList.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace {

constexpr std::string_view kServerExtension = ".gamesave";

}  // namespace

bool IsOnlineLevelName(std::string_view name) {
  return name.ends_with(kServerExtension) && engine::IsPlainFileName(name);
}

// The name must already end with the extension: its last nine characters are cut unseen.
std::string LocalLevelName(std::string_view serverName) {
  return std::string(serverName.substr(0, serverName.size() - kServerExtension.size())) + ".json";
}

std::string Quoted(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::vector<OnlineLevel> ListOnlineLevels(std::string_view list) {
  std::vector<OnlineLevel> levels;
  for (size_t start = 0; start <= list.size();) {
    // After the last piece, end is list.size(), so start passes it and the loop stops.
    const size_t end = std::min(list.find(' ', start), list.size());
    const std::string_view piece = list.substr(start, end - start);
    start = end + 1;
    if (piece.empty() || piece == "." || piece == ".." || !piece.ends_with(kServerExtension)) continue;
    if (!IsOnlineLevelName(piece)) {
      engine::Log::Warning("Skipped the level list entry " + Quoted(piece) + ": not a plain file name");
      continue;
    }
    levels.push_back({std::string(piece), LocalLevelName(piece)});
  }
  return levels;
}
