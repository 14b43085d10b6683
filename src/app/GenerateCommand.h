#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "scenes/LevelGenerator.h"

struct GenerateOptions {
  std::string kinds;   // "Gold:2,Soil:3,FinishingPoint:2"
  std::string folder;  // where the levels are written, as 1.json, 2.json ...
  GeneratorOptions generator;
  std::optional<std::string> mode;
};

enum GenerateStatus : int {
  kGenerateWritten = 0,
  kGenerateBadArguments = 1,  // options, kinds, or a level file of that name already in the folder
  kGenerateNoneFound = 2,     // no placement could be won
  kGenerateNotWritten = 3,    // the folder or a file cannot be written
};

// The kinds as "Name:count,..." by CubeType names, or none with the reason in `error`.
std::optional<std::vector<std::pair<CubeType, int32_t>>> ParseKindCounts(const std::string& text, std::string& error);

// Searches candidate levels (GenerateLevels) and writes them as level files into the folder, nearest
// the targets first, printing a line of measures for each. Nothing is overwritten: a folder that
// already holds a file of one of the names is refused before the search.
int RunGenerate(const GenerateOptions& options, std::ostream& out, std::ostream& err);
