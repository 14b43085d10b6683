#pragma once
#include <string>

#include "data/LevelRecords.h"

// A level as the text of a level file, in the field names and order the shipped files use, so
// that ReadLevelFile gives the same records back. Cell bindings of the flow are written as the
// empty reference they are in every stored level. A saved play goes last, under "savedPlay", a key
// that readers without it pass over.
std::string WriteLevelFile(const DataFile& file);
