#pragma once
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

// The level files of a list, in its order. Entries that look like level files but could name a
// place outside the levels folder are skipped with a warning.
std::vector<OnlineLevel> ListOnlineLevels(std::string_view list);

bool IsOnlineLevelName(std::string_view name);
std::string LocalLevelName(std::string_view serverName);

// Server text shown safely in the log, control characters and all.
std::string Quoted(std::string_view text);
