#pragma once
#include <optional>
#include <string>

#include "mechanics/BoardRules.h"

// A board of the game as a value, with the rules it is played by.
struct BoardInPlay {
  LevelRules level;
  BoardState state;
};

// The board value of the play in progress: none, with the reason in `error`, when no level is in
// play. Its cubes may stand in another order than the scene's, so a cube is named by its cell.
std::optional<BoardInPlay> BoardOfPlayInProgress(std::string& error);
