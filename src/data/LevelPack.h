#pragma once
#include <filesystem>
#include <string>
#include <vector>

// A folder served as a level server: the level files under "levels/", named NAME.gamesave, and
// the list of them in "GetAllFiles.php", which the game's level catalogue reads. Any static web
// server can then serve the folder.
struct LevelPack {
  std::vector<std::string> names;    // the listed level files, in the order of the levels
  std::vector<std::string> refused;  // one line for each file the catalogue would not take
  std::vector<std::string> notes;    // files of the levels folder that are no level files, left out
  std::string listing;               // the list's text: the names, separated by single spaces
};

// Reads "levels/" of `folder` and lists its level files in the order of their names, numbers
// counted as numbers ("2" before "10"). A file the catalogue would refuse (a name it cannot
// store, a file larger than kMostLevelFileBytes, a level that does not read or has no task, more
// levels or a longer list than it takes) is refused with the reason; `error` is set when the folder cannot be read.
LevelPack PackLevelFolder(const std::filesystem::path& folder, std::string& error);

// "a2b10" after "a2b9": runs of digits compare as numbers, the rest byte by byte.
bool NaturalLess(const std::string& a, const std::string& b);
