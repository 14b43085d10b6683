#pragma once
#include <string>
#include <vector>

#include "data/LevelRecords.h"

// What would break a level that reads: a cube outside the stage, portals that do not pair up (each
// index 0-9 once, its twin present, the level's portal positions where the portals stand) or whose
// exit cell lies outside the stage, a batch naming a group the level does not have. One line per
// fault; none for a sound level.
std::vector<std::string> LevelFaults(const DataFile& level);
