#pragma once
#include <iosfwd>
#include <string>

struct PackOptions {
  std::string folder;  // served as it stands: the level files under its "levels/"
};

enum PackStatus : int {
  kPackWritten = 0,
  kPackBadArguments = 1,  // the folder cannot be read, or the list cannot be written
  kPackRefused = 2,       // a level the catalogue would refuse, or none at all: nothing written
};

// Writes FOLDER/GetAllFiles.php, the level list of FOLDER/levels/*.gamesave, so that a static web
// server of FOLDER is a level server. Prints the levels listed in order; when any file would be
// refused, prints why for each and leaves the folder as it was.
int RunPack(const PackOptions& options, std::ostream& out, std::ostream& err);
