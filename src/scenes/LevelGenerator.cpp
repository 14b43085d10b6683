/*
 * Searches for levels near a wanted difficulty by chance and small improvements. Random layouts of
 * the requested cubes are built through a level draft, measured, and scored by their distance from
 * the targets, where 0 is a perfect match. The best are then improved by moving one cube at a time
 * and keeping only moves that lower the score. GenerateLevels does not check its options itself,
 * so callers run GeneratorFaults first; the draws rely on those limits.
 */
#include "scenes/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include <fmt/format.h>

#include "data/LevelDraft.h"
#include "data/LevelWriter.h"
#include "data/OccupancyGrid.h"

namespace {

// The score of a layout that cannot be built, measured or won. Being infinite, it sorts behind
// every real score and never counts as an improvement.
constexpr double kNoWin = std::numeric_limits<double>::infinity();

// One cube to place: a draft is built from these alone.
struct Piece {
  CubeType kind = CubeType::Gold;
  glm::ivec3 cell{0};
  int32_t limit = 0;  // moves of a limited gold cube
  int32_t turns = 0;  // of a portal or laser trap, from its first direction
};
using Layout = std::vector<Piece>;

// These kinds get a group of their own in Build, and at least one is required by GeneratorFaults.
bool Pushable(CubeType kind) {
  return kind == CubeType::Gold || kind == CubeType::LimitGoldM || kind == CubeType::LimitGoldCM;
}

// Draws are taken as the remainder of the generator's own numbers, which are the same on every
// standard library (its distributions are not).
class Draws {
 public:
  explicit Draws(uint32_t seed) : engine_(seed) {}
  // Gives 0 to n - 1; n must be above 0. Each call uses up one number, so adding or reordering
  // calls changes what a seed produces.
  int32_t Below(int32_t n) { return static_cast<int32_t>(engine_() % static_cast<uint32_t>(n)); }

 private:
  std::mt19937 engine_;
};

// The last coordinate runs fastest. At size 5, index 38 gives 38 / 25 = 1, 38 / 5 % 5 = 2 and 38 %
// 5 = 3, the cell (1, 2, 3).
glm::ivec3 CellOf(int32_t index, int32_t size) { return {index / (size * size), index / size % size, index % size}; }

// A cell no piece but `except` takes.
glm::ivec3 FreeCell(const Layout& layout, int32_t size, Draws& draws, size_t except = SIZE_MAX) {
  // Draws again until a cell is free, so it ends only if there is one. The excepted piece's own
  // cell counts as free, which lets a move end even on a full board, though it may leave the piece
  // where it was.
  while (true) {
    const glm::ivec3 cell = CellOf(draws.Below(size * size * size), size);
    bool taken = false;
    for (size_t i = 0; i < layout.size(); ++i) taken |= i != except && layout[i].cell == cell;
    if (!taken) return cell;
  }
}

Layout RandomLayout(const GeneratorOptions& options, Draws& draws) {
  Layout layout;
  for (const auto& [kind, count] : options.kinds)
    for (int32_t k = 0; k < count; ++k) {
      Piece piece{kind, FreeCell(layout, options.stageSize, draws), 0, 0};
      // A limit of 1 to 4 moves; other kinds keep 0, which Build takes as no limit to set.
      if (kind == CubeType::LimitGoldM || kind == CubeType::LimitGoldCM) piece.limit = 1 + draws.Below(4);
      // 0 to 5 turns.
      if (kind == CubeType::Portal || kind == CubeType::LaserTrap) piece.turns = draws.Below(6);
      layout.push_back(piece);
    }
  return layout;
}

// The level of a layout, or none when the draft refuses it.
std::optional<DataFile> Build(const Layout& layout, int32_t size) {
  LevelDraft draft(size);
  std::vector<glm::ivec3> riders;  // the gold cubes wood cubes ride with
  int golds = 0;
  for (const Piece& piece : layout) {
    // The draft's setters return something that tests true when they refuse, and one refusal
    // discards the whole layout.
    if (draft.Place(piece.cell, piece.kind)) return std::nullopt;
    if (piece.limit > 0 && draft.SetLimit(piece.cell, piece.limit)) return std::nullopt;
    for (int32_t t = 0; t < piece.turns; ++t) draft.Turn(piece.cell);
    if (Pushable(piece.kind)) {
      riders.push_back(piece.cell);
      // Each pushable cube gets a separate group, Cube1, Cube2 and so on, numbered in layout
      // order.
      if (draft.SetGroup(piece.cell, fmt::format("Cube{}", ++golds))) return std::nullopt;
    }
  }
  // A second pass, because a wood cube may stand before the gold cubes in the layout and needs
  // their groups to be set. Wood cubes are dealt out in rotation: with two gold cubes and three
  // wood, the third rides with the first gold cube again.
  size_t rider = 0;
  for (const Piece& piece : layout)
    if (piece.kind == CubeType::WoodNew && !riders.empty()) {
      const std::string group = draft.TopCubeAt(riders[rider++ % riders.size()])->group;
      if (draft.SetGroup(piece.cell, group)) return std::nullopt;
    }
  // Placing each cube can succeed while the level as a whole still has faults, so the finished
  // draft is checked too.
  if (!draft.SaveFaults().empty()) return std::nullopt;
  return draft.ToLevel();
}

// A layout that cannot be built comes back with the infinite score and skips the measuring.
GeneratedLevel Measured(const Layout& layout, const GeneratorOptions& options) {
  GeneratedLevel generated;
  generated.score = kNoWin;
  const std::optional<DataFile> level = Build(layout, options.stageSize);
  if (!level) return generated;
  generated.level = *level;
  generated.stats = MeasureBoards("candidate", *level, options.measure);
  generated.score = TargetDistance(generated.stats, options);
  return generated;
}

}  // namespace

// Adds three gaps; lower is better. With 12 pushes for a target of 10, 1000 states for 100 and a
// winnable share of 0.5 for 0.25, it is 2 + 1 + 4 * 0.25 = 4. One push thus weighs as much as a
// tenfold difference in states or a quarter of the share.
double TargetDistance(const LevelStats& stats, const GeneratorOptions& options) {
  if (!stats.Measured() || !stats.fewestPushes) return kNoWin;
  // Kept at 1 or more so that the logarithm stays finite.
  const double states = static_cast<double>(std::max<int64_t>(1, stats.states));
  return std::abs(*stats.fewestPushes - options.targetPushes) +
         std::abs(std::log10(states / static_cast<double>(std::max<int64_t>(1, options.targetStates)))) +
         4.0 * std::abs(stats.winnableShare - options.targetForgiveness);
}

// Returns the first fault found, or nothing when the options can be used.
std::optional<std::string> GeneratorFaults(const GeneratorOptions& options) {
  if (options.stageSize < kMinStageSize || options.stageSize > kMaxStageSize)
    return fmt::format("the stage size must be {} to {}", kMinStageSize, kMaxStageSize);
  int32_t cubes = 0, pushable = 0, goals = 0, portals = 0;
  for (const auto& [kind, count] : options.kinds) {
    if (!IsDeclared(kind) || kind == CubeType::TestCube) return fmt::format("cubes of kind {} cannot be placed", static_cast<int>(kind));
    if (count < 1) return fmt::format("the count of {} must be above 0", ToString(kind));
    cubes += count;
    pushable += Pushable(kind) ? count : 0;
    goals += kind == CubeType::FinishingPoint ? count : 0;
    portals += kind == CubeType::Portal ? count : 0;
  }
  if (pushable == 0) return std::string("no cube to push: give Gold, LimitGoldM or LimitGoldCM");
  if (goals == 0) return std::string("no goal: give FinishingPoint");
  if (portals % 2 != 0) return std::string("portals come in twins: give an even count");
  // An equal number is allowed: FreeCell still finds the last cell.
  if (cubes > options.stageSize * options.stageSize * options.stageSize) return std::string("more cubes than cells");
  if (options.count < 1 || options.placements < 1 || options.improvements < 0)
    return std::string("the count and placements must be above 0, the improvements not below");
  if (options.targetPushes < 1 || options.targetStates < 1 || options.targetForgiveness < 0.0 || options.targetForgiveness > 1.0)
    return std::string("the target pushes and states must be above 0, the forgiveness 0 to 1");
  return std::nullopt;
}

// Every placement is measured first, and only the leading ones are improved, since each
// improvement step costs another measurement.
std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options) {
  Draws draws(options.seed);
  struct Tried {
    Layout layout;
    GeneratedLevel generated;
  };
  std::vector<Tried> tried;
  for (int32_t p = 0; p < options.placements; ++p) {
    Layout layout = RandomLayout(options, draws);
    GeneratedLevel generated = Measured(layout, options);
    tried.push_back({std::move(layout), std::move(generated)});
  }
  // Stable, so that equal scores keep the order in which they were drawn.
  std::stable_sort(tried.begin(), tried.end(),
                   [](const Tried& a, const Tried& b) { return a.generated.score < b.generated.score; });
  std::vector<GeneratedLevel> best;
  std::set<std::string> written;
  for (Tried& candidate : tried) {
    // Sorted by score, so after the first candidate without a win there are only more of the same.
    if (static_cast<int32_t>(best.size()) >= options.count || candidate.generated.score == kNoWin) break;
    for (int32_t step = 0; step < options.improvements && candidate.generated.score > 0.0; ++step) {
      Layout moved = candidate.layout;
      const auto piece = static_cast<size_t>(draws.Below(static_cast<int32_t>(moved.size())));
      moved[piece].cell = FreeCell(moved, options.stageSize, draws, piece);
      GeneratedLevel generated = Measured(moved, options);
      // Only a strictly lower score replaces the candidate, so it never gets worse and each step
      // starts from the best layout so far.
      if (generated.score < candidate.generated.score) candidate = {std::move(moved), std::move(generated)};
    }
    // Two candidates may end as the same level; the written text is the key, and only the first is
    // kept. A dropped one does not fill a place, so the loop goes on to the next candidate.
    if (written.insert(WriteLevelFile(candidate.generated.level)).second) best.push_back(std::move(candidate.generated));
  }
  // Improvement can change the ranking, so the results are sorted again.
  std::stable_sort(best.begin(), best.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) { return a.score < b.score; });
  return best;
}
