#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The level list a level server sends: file names separated by single spaces. Only plain names
// with the exact extension ".gamesave" are level files; each is kept locally as the name without
// that extension followed by ".json".
struct OnlineLevel {
  std::string serverName;
  std::string localName;
};

// A list naming more levels than this is cut short: each level is a tile, a download and a file.
inline constexpr size_t kMaxOnlineLevels = 500;

// The level files of a list, in its order, at most kMaxOnlineLevels of them. Entries that look
// like level files but could name a place outside the levels folder, could not be stored under
// their local name, or repeat an earlier entry are skipped with a warning.
std::vector<OnlineLevel> ListOnlineLevels(std::string_view list);

// A plain file name with the level extension whose local name, and the temporary file it is
// written through, fit a file name; the name before the extension starts with a letter or a digit,
// so that no hidden file and no bare ".json" is ever written.
bool IsOnlineLevelName(std::string_view name);
std::string LocalLevelName(std::string_view serverName);

// Server text shown safely in the log, control characters and all.
std::string Quoted(std::string_view text);
