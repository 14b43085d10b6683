#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "scenes/LevelStats.h"

struct GeneratorOptions {
  int32_t stageSize = 4;
  std::vector<std::pair<CubeType, int32_t>> kinds;  // what to place, and how many of each
  // What a good candidate measures: its fewest pushes, the boards its complete search reaches, and
  // its forgiveness, the share of those boards from which a win remains.
  int32_t targetPushes = 4;
  int64_t targetStates = 1000;
  double targetForgiveness = 0.5;
  uint32_t seed = 1;
  int32_t count = 3;          // candidates to give
  int32_t placements = 40;    // random placements tried first
  int32_t improvements = 60;  // single-cube moves tried on each of the best placements
  LevelStatsOptions measure = [] {
    LevelStatsOptions options;
    options.maxStates = 20000;
    options.timeLimitSeconds = 1e6;  // a time limit would make the measures hang on the machine's speed
    return options;
  }();
};

struct GeneratedLevel {
  DataFile level;
  LevelStats stats;
  double score = 0.0;  // distance from the targets, 0 for a perfect match
};

// How far a level's measures lie from the targets: a push off costs 1, a tenfold in boards 1, a tenth
// of forgiveness 0.4; a level without a win is the farthest of all.
double TargetDistance(const LevelStats& stats, const GeneratorOptions& options);

// Why the options cannot make levels (a stage size out of range, a kind that cannot be placed at
// random, no cube to push or no finishing point, more cubes than cells), or none.
std::optional<std::string> GeneratorFaults(const GeneratorOptions& options);

// Candidates for a designer: random placements of the kinds on the stage, each measured by a
// complete search; the best are then improved by moving one cube at a time while that brings them
// nearer the targets. Every finishing point is a goal of the level's one batch; each gold cube has
// a group of its own, and wood cubes ride with the gold cubes in turn. Gives up to `count` distinct
// levels, nearest first. The same options give the same levels.
std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options);
