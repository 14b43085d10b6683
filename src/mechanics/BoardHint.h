#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "mechanics/BoardSolver.h"

// The next push of a shortest way to win from a board, or why there is none to show.
struct BoardHint {
  enum class Kind : uint8_t {
    Push,    // push `cube` (standing at `cell`) towards `direction`
    NoWay,   // every line of play within the limits ends without a win
    GaveUp,  // the search ran out of time or room, or was cancelled, before it found a way
    Over,    // the level is won or lost already
  };
  Kind kind = Kind::GaveUp;
  int8_t cube = -1;  // into the board's cubes
  glm::ivec3 cell{0};
  glm::ivec3 direction{0};
  int32_t pushesLeft = 0;  // counted steps of the whole way from this board, this push included
  double seconds = 0.0;    // the search's own time
  // The pushes of the same way after this one, next first, each with the look (BoardLook) of the
  // board it is made from: a later hint on a board of that look is that push, with no search.
  struct Later {
    std::string look;
    glm::ivec3 cell{0};
    glm::ivec3 direction{0};
    int32_t pushesLeft = 0;
  };
  std::vector<Later> later;
};

// What tells boards apart for a way to win from them: every cube's cell, kind, count and flags in
// any order, the steps, the task flow's progress and, on a level that draws random cubes, the draws
// taken. The cursor and the cube held only change the inputs to a push, not the pushes.
std::string BoardLook(const BoardState& s, const LevelRules& level);

// Solves the board as it stands (SolveBoard, so the way has the fewest counted steps) and names the
// first push of the way it finds: the cube held when the way's first directional input is made with
// a cube in hand, and that input's direction. `start` should be at rest, as a player leaves it
// between inputs; a board still moving is played on until it rests first.
BoardHint FindHint(const LevelRules& level, const BoardState& start, const SolverLimits& limits);
