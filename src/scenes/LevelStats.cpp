/*
 * Measures how hard and how forgiving a level is by searching the boards its pushes can reach.
 * Both MeasureBoards and MeasureLevel begin with Search, which explores the level without stopping
 * at a win and keeps the rules, the starting board and a shortest win along with the figures.
 * MeasureLevel then searches again under changed conditions (a kind turned to soil, a fixed order
 * of groups, no random drops) and compares the results with that first search. Starting boards are
 * made with the same seed and time step throughout, so a difference comes from the changed
 * condition.
 */
#include "scenes/LevelStats.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "data/LevelReader.h"
#include "mechanics/BoardSolver.h"
#include "platform/Time.h"
#include "scenes/ScriptTokens.h"

namespace {

// Shared by the starting boards and the searches, so that figures compared with each other rest on
// the same timing.
constexpr float kDt = engine::Time::kDefaultStep;

// `stopAtWin` is true where only the fewest pushes are wanted and false for the complete search,
// whose shares need the boards beyond the first win too.
ExploreLimits Limits(const LevelStatsOptions& options, bool stopAtWin) {
  ExploreLimits limits;
  limits.maxStates = options.maxStates;
  limits.timeLimitSeconds = options.timeLimitSeconds;
  limits.threads = options.threads;
  limits.dt = kDt;
  limits.stopAtWin = stopAtWin;
  return limits;
}

// The fewest pushes to a win, none when there is none within `maxPushes` (0: no cap).
std::optional<int32_t> FewestPushes(const LevelRules& level, const LevelStatsOptions& options,
                                    std::vector<CubeBits> phases = {}, int32_t maxPushes = 0) {
  ExploreLimits limits = Limits(options, true);
  limits.phases = std::move(phases);
  limits.maxPushes = maxPushes;
  const BoardGraph graph = ExploreBoards(level, board_rules::StartingBoard(level, options.seed, kDt), limits);
  // A negative count means that no win was found. That includes a search which the board or time
  // limit ended first, so none is not proof that the level cannot be won.
  if (graph.fewestPushesToWin < 0) return std::nullopt;
  return graph.fewestPushesToWin;
}

// The records with every cube of `kind` made soil; the groups are copied, not shared.
DataFile WithKindAsRock(const DataFile& file, CubeType kind) {
  DataFile rock = file;
  for (auto& group : rock.cubeGroupList) {
    // Copying the file copies only the pointers to its groups. Without a fresh group here, the
    // change below would reach the caller's records and the runs for the other kinds.
    group = std::make_shared<CubeGroup>(*group);
    for (CubeData& cube : group->cubeList)
      if (cube.cubeType == static_cast<int32_t>(kind)) cube.cubeType = cube.originCubeType = static_cast<int32_t>(CubeType::Soil);
  }
  return rock;
}

// Runs one search for each kind present. The set drops duplicates and puts the kinds in enum
// order; soil is left out, as turning it to soil changes nothing.
std::vector<KindNeed> KindNeeds(const DataFile& file, const LevelRules& level, std::optional<int32_t> fewest,
                                const LevelStatsOptions& options) {
  std::set<CubeType> present;
  for (const CubeData& record : level.records)
    if (record.cubeType != static_cast<int32_t>(CubeType::Soil)) present.insert(static_cast<CubeType>(record.cubeType));
  std::vector<KindNeed> needs;
  for (CubeType kind : present) {
    KindNeed need{kind, std::nullopt, false};
    std::string error;
    if (const std::optional<LevelRules> rock = LevelRules::Read(WithKindAsRock(file, kind), error))
      need.fewestPushesAsRock = FewestPushes(*rock, options, {}, fewest.value_or(0));
    // With a fewest of 6 the search is capped at 6 pushes: a win in 6 means the kind is not
    // essential, while a win in 4 or none at all means it is. A changed level that cannot be read
    // also counts as none. When the level itself has no win the cap is 0, that is no cap, and the
    // kind is essential only if its absence opens a win.
    need.essential = need.fewestPushesAsRock != fewest;
    needs.push_back(need);
  }
  return needs;
}

// The groups the shortest win pushes, in the order it first pushes them.
std::vector<int> GroupsPushed(const std::vector<BoardGraph::Move>& win, const BoardState& start) {
  std::vector<int> groups;
  for (const BoardGraph::Move& move : win) {
    // Skips moves whose cube is not one of the starting board's, since the group is looked up
    // there.
    if (move.cube < 0 || static_cast<size_t>(move.cube) >= start.cubes.size()) continue;
    const int group = start.cubes[static_cast<size_t>(move.cube)].group;
    if (group >= 0 && std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  return groups;
}

std::optional<ChainOrder> Chains(const LevelRules& level, const BoardState& start, const std::vector<BoardGraph::Move>& win,
                                 const LevelStatsOptions& options) {
  const std::vector<int> groups = GroupsPushed(win, start);
  // A win that pushes one group, three or more, or no cube at all has no pair to order.
  if (groups.size() != 2) return std::nullopt;
  // One bit set for each group, a bit standing for a cube's index on the starting board; the
  // searches below take them as phases.
  std::array<CubeBits, 2> cubes{};
  for (size_t i = 0; i < start.cubes.size(); ++i)
    for (size_t g = 0; g < 2; ++g)
      if (start.cubes[i].group == groups[g]) cubes[g].set(i);
  ChainOrder order;
  order.first = level.groups[static_cast<size_t>(groups[0])];
  order.second = level.groups[static_cast<size_t>(groups[1])];
  // No cap on pushes is given, so an order counts as winning even if it takes more pushes than the
  // shortest win.
  order.winsFirstThenSecond = FewestPushes(level, options, {cubes[0], cubes[1]}).has_value();
  order.winsSecondThenFirst = FewestPushes(level, options, {cubes[1], cubes[0]}).has_value();
  return order;
}

// The seconds the solver's win takes at the steady pace: a direction with a cube held is a push,
// any other input a cursor step; the waits for effects to land are played as they are.
std::optional<double> SteadyPaceSeconds(const LevelRules& level, const BoardState& start, const LevelStatsOptions& options) {
  SolverLimits limits;
  limits.timeLimitSeconds = options.timeLimitSeconds;
  limits.maxStates = options.maxStates;
  limits.threads = options.threads;
  limits.dt = kDt;
  // The solver is used here and not the board search, because its answer is a script of inputs,
  // with the cursor steps and waits the pace has to count.
  const SolverResult solved = SolveBoard(level, start, limits);
  if (!solved.tokens) return std::nullopt;
  std::string error;
  const std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(fmt::format("{}", fmt::join(*solved.tokens, " ")), error);
  if (!tokens) return std::nullopt;
  double seconds = options.readingSeconds;
  // A cube may already be held at the start, in which case the first direction is a push.
  bool holding = start.selected >= 0;
  for (const ReplayToken& token : *tokens) {
    if (token.kind == ReplayToken::Kind::Wait) {
      seconds += token.seconds;
      continue;
    }
    if (token.kind == ReplayToken::Kind::Select) holding = !holding;
    // With the default pace, the tokens select, move, select, move take 5 + 0.4 + 1.0 + 0.4 + 0.4
    // = 7.2 seconds: the first move is a push because the select before it took hold, and the
    // second is a cursor step because the cube was let go.
    seconds += token.kind == ReplayToken::Kind::Move && holding ? options.pushSeconds : options.cursorStepSeconds;
  }
  return seconds;
}

// The 48 symmetries of the stage, as where each of the six ways goes.
std::vector<std::array<int, 6>> StageSymmetries() {
  std::vector<std::array<int, 6>> symmetries;
  // Has to start sorted: next_permutation returns false on coming back to sorted order, so from
  // another start some of the six orders would be missed.
  std::array<int, 3> axes{0, 1, 2};
  do {
    for (int flips = 0; flips < 8; ++flips) {
      std::array<int, 6> to{};
      for (int way = 0; way < 6; ++way) {
        const int axis = axes[static_cast<size_t>(way / 2)];
        // A way is its axis times 2 plus a bit for its sense. With axes {1, 0, 2} and flips 2, way
        // 0 goes to axis 1, whose flip bit is set, and so becomes 1 * 2 + 1 = 3.
        to[static_cast<size_t>(way)] = axis * 2 + ((way % 2) ^ (flips >> axis & 1));
      }
      symmetries.push_back(to);
    }
  } while (std::next_permutation(axes.begin(), axes.end()));
  return symmetries;
}

// Writes the win once for each symmetry and keeps the text that sorts first, so a level and its
// mirrored or turned copy get the same shape if their wins match. A win without cube pushes gives
// an empty text.
std::string Shape(const std::vector<BoardGraph::Move>& win, const BoardState& start) {
  std::map<int, int> named;  // cube to its number by first use
  std::string least;
  for (const std::array<int, 6>& to : StageSymmetries()) {
    std::string text;
    named.clear();
    for (const BoardGraph::Move& move : win) {
      if (move.cube < 0) continue;
      // The size is read before the insertion, so the first cube gets 1 and the next new one 2; a
      // cube seen before keeps its number.
      const auto [at, fresh] = named.try_emplace(move.cube, static_cast<int>(named.size()) + 1);
      const CubeType kind = start.cubes[static_cast<size_t>(move.cube)].kind;
      text += fmt::format("{}{}.{}{}", text.empty() ? "" : " ", ToString(kind), at->second,
                          kPushDirectionNames[static_cast<size_t>(to[static_cast<size_t>(move.direction)])]);
    }
    // An empty text sorts before all others, so the first one is taken without comparing.
    if (least.empty() || text < least) least = text;
  }
  return least;
}

// Only for pushes from the starting board, since the cell comes from there, and only for a move
// with a valid cube index.
std::string PushName(const BoardGraph::Move& move, const BoardState& start) {
  const CubeState& cube = start.cubes[static_cast<size_t>(move.cube)];
  return fmt::format("{}({},{},{}){}", ToString(cube.kind), cube.cell.x, cube.cell.y, cube.cell.z,
                     kPushDirectionNames[static_cast<size_t>(move.direction)]);
}

}  // namespace

namespace {

// The measures of the complete search, and what the rest needs of it: the level's rules, its
// starting board and the moves of a shortest win.
struct Searched {
  LevelStats stats;
  // None when the rules could not be read; the start and the win are then left at their defaults.
  std::optional<LevelRules> level;
  BoardState start;
  std::vector<BoardGraph::Move> win;
};

Searched Search(const std::string& name, const DataFile& file, const LevelStatsOptions& options) {
  Searched searched;
  LevelStats& stats = searched.stats;
  stats.name = name;
  searched.level = LevelRules::Read(file, stats.error);
  if (!searched.level) return searched;
  const LevelRules& level = *searched.level;
  searched.start = board_rules::StartingBoard(level, options.seed, kDt);
  const BoardState& start = searched.start;
  const BoardGraph graph = ExploreBoards(level, start, Limits(options, false));
  if (graph.fewestPushesToWin >= 0) stats.fewestPushes = graph.fewestPushesToWin;
  stats.states = static_cast<int64_t>(graph.boards.size());
  stats.complete = graph.Complete();
  // The two calls bound the truth when the search is cut short: the first counts boards not yet
  // played as winnable, the second as lost.
  const std::vector<bool> winnable = graph.Winnable(true);
  const std::vector<bool> surelyWinnable = graph.Winnable(false);
  int64_t played = 0, winnablePlayed = 0, surelyWinnablePlayed = 0;
  // Only played boards count, above and below the line. With 200 played, 120 winnable and 90
  // surely so, the shares are 0.6 and 0.45.
  for (size_t b = 0; b < graph.boards.size(); ++b)
    if (graph.boards[b].played) {
      ++played;
      winnablePlayed += winnable[b] ? 1 : 0;
      surelyWinnablePlayed += surelyWinnable[b] ? 1 : 0;
    }
  const auto share = [played](int64_t count) { return played > 0 ? static_cast<double>(count) / static_cast<double>(played) : 0.0; };
  stats.winnableShare = share(winnablePlayed);
  stats.winnableShareAtLeast = share(surelyWinnablePlayed);
  if (!graph.boards.empty())
    for (const BoardGraph::Move& move : graph.boards.front().moves) {
      ++stats.firstPushes;
      // A push is listed only if no win could remain even when unplayed boards are given the
      // benefit of the doubt. The test for a negative `to` keeps the marks that are not boards
      // from being used as an index.
      if (move.to == BoardGraph::kLost || (move.to >= 0 && !winnable[static_cast<size_t>(move.to)]))
        stats.losingFirstPushes.push_back(PushName(move, start));
    }
  stats.cubes = static_cast<int32_t>(level.records.size());
  // The whole stage, filled or not: an extent of 4 gives 64 cells.
  stats.cells = level.extent * level.extent * level.extent;
  searched.win = graph.ShortestWin();
  stats.shape = Shape(searched.win, start);
  return searched;
}

}  // namespace

LevelStats MeasureBoards(const std::string& name, const DataFile& file, const LevelStatsOptions& options) {
  const auto begun = std::chrono::steady_clock::now();
  LevelStats stats = Search(name, file, options).stats;
  stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  return stats;
}

LevelStats MeasureLevel(const std::string& name, const DataFile& file, const LevelStatsOptions& options) {
  const auto begun = std::chrono::steady_clock::now();
  Searched searched = Search(name, file, options);
  LevelStats& stats = searched.stats;
  // Without rules there is nothing to search further; the error from Search goes back as it is.
  if (!searched.level) return stats;
  const LevelRules& level = *searched.level;
  stats.kinds = KindNeeds(file, level, stats.fewestPushes, options);
  stats.chains = Chains(level, searched.start, searched.win, options);
  // When the solver finds no win the played time is 0, so the slack is the whole countdown and a
  // countdown of 60 does not bind.
  if (level.hasCountDown)
    stats.countdown = CountdownSlack{level.countDownNum, SteadyPaceSeconds(level, searched.start, options).value_or(0.0)};
  if (level.hasMoveRandom) {
    // Only the flag on a copy of the rules is changed, so the records need not be read again and
    // the searched level stays as it was.
    LevelRules still = level;
    still.hasMoveRandom = false;
    DropsEffect drops;
    drops.fewestPushesWithout = FewestPushes(still, options, {}, stats.fewestPushes.value_or(0));
    // With a fewest of 8, a win in 8 without drops means they do not bind; a win in 6, or none
    // within 8, means they do.
    drops.binds = drops.fewestPushesWithout != stats.fewestPushes;
    stats.drops = drops;
  }
  stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  return stats;
}

LevelStats MeasureLevelText(const std::string& name, const std::string& text, const LevelStatsOptions& options) {
  LevelReadResult read = ReadPlayableLevelFile(text);
  // The name is set on this path too, so that a failed text can still be told apart among several
  // results.
  if (!read.file) {
    LevelStats stats;
    stats.name = name;
    stats.error = "not a playable level: " + read.error;
    return stats;
  }
  return MeasureLevel(name, *read.file, options);
}
