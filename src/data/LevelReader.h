#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/LevelRecords.h"

struct LevelReadResult {
  std::optional<DataFile> file;  // none when the text is not a playable level
  std::string error;             // why not, when file is none
};

// Reads a level file. Keys a record does not know are ignored; a missing key keeps the record's
// default. A value of the wrong type or range, or a level the game cannot play (see CheckLevel),
// gives no file and an error naming the place in the text; so does a text too large for the memory.
LevelReadResult ReadLevelFile(std::string_view text);

// A level text from outside the game (a file named on the command line, a download): read as
// ReadLevelFile does, and refused as well when it would be won the moment it starts (TaskFault).
LevelReadResult ReadPlayableLevelFile(std::string_view text);

// Why a level cannot be played, or none: a stage size outside kMinStageSize..kMaxStageSize, fewer
// than 30 portal coordinates, more cubes than cells, a cube outside the stage, of no known kind, a
// portal without a portal index 0-9, or two cubes in one cell (only a finishing point or a fire
// source shares its cell, with the cube resting on it), or a saved play that names cubes, cells,
// batches or conditions the level does not have.
std::optional<std::string> CheckLevel(const DataFile& file);

// Why a level would be won the moment it starts, or none: it has neither a cell condition in any
// batch nor a gold cube.
std::optional<std::string> TaskFault(const DataFile& file);
