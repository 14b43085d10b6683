/*
 * Finds the next push towards a win and the pushes that follow it. FindHint solves the board, then
 * replays the solver's input tokens through an InputPlayer, since the tokens alone do not say
 * which cube is held or where it stands. Each push is read off the state just before its token is
 * applied.
 */
#include "mechanics/BoardHint.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "mechanics/InputPlayer.h"

namespace {

std::optional<glm::ivec3> DirectionOf(std::string_view token) {
  constexpr std::array<std::pair<std::string_view, glm::ivec3>, 6> kDirections{{
      {"+x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}}, {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}}, {"-z", {0, 0, -1}},
  }};
  for (const auto& [name, d] : kDirections)
    if (token == name) return d;
  return std::nullopt;
}

constexpr std::string_view kWait = "wait:";

bool Over(const BoardState& s) { return s.result != BoardState::Result::Playing; }

}  // namespace

std::string BoardLook(const BoardState& s, const LevelRules& level) {
  std::vector<std::array<int, 7>> cubes;
  for (const CubeState& c : s.cubes)
    if (c.alive)
      cubes.push_back({c.cell.x, c.cell.y, c.cell.z, static_cast<int>(c.kind), static_cast<int>(c.origin),
                       c.hasLabel ? c.label : -1, c.isEvent});
  // Sorted so that two boards with the same cubes in a different order give the same text.
  std::sort(cubes.begin(), cubes.end());
  std::string look = fmt::format("{} {} {} {} {}", s.stepCount, s.batch, s.cleanCount, s.tempCount,
                                 level.hasMoveRandom ? s.random.draws : 0);
  for (const auto& c : cubes) look += fmt::format(";{}", fmt::join(c, ","));
  return look;
}

BoardHint FindHint(const LevelRules& level, const BoardState& start, const SolverLimits& limits) {
  BoardHint hint;
  if (Over(start)) {
    hint.kind = BoardHint::Kind::Over;
    return hint;
  }
  const SolverResult solved = SolveBoard(level, start, limits);
  hint.seconds = solved.seconds;
  if (!solved.tokens) {
    // Only a search that ended by itself proves that no way exists; one cut short has merely found
    // none.
    const bool exhausted = !solved.timedOut && !solved.statesCapped && !solved.cancelled;
    hint.kind = exhausted ? BoardHint::Kind::NoWay : BoardHint::Kind::GaveUp;
    return hint;
  }
  // A way that ends at step 9, from a board at step 4, leaves 5.
  hint.pushesLeft = solved.steps - start.stepCount;
  // The way's inputs are played, to learn which cube each push moves and from which board.
  InputPlayer player(level, start, limits.dt);
  for (const std::string& token : *solved.tokens) {
    const std::optional<glm::ivec3> direction = DirectionOf(token);
    const int8_t held = player.state().selected;
    // With nothing held a direction only moves the cursor, so it is no push.
    if (direction && held >= 0) {
      const glm::ivec3 cell = player.state().cubes[static_cast<size_t>(held)].cell.vec();
      const int32_t left = solved.steps - player.state().stepCount;
      // The first push fills the hint itself; later ones go on the list with the look of the board
      // they start from.
      if (hint.kind != BoardHint::Kind::Push) {
        hint.kind = BoardHint::Kind::Push;
        hint.cube = held;
        hint.cell = cell;
        hint.direction = *direction;
      } else {
        hint.later.push_back({BoardLook(player.state(), level), cell, *direction, left});
      }
    }
    if (direction)
      player.Apply({PlayInput::Kind::Move, *direction, 0.0f});
    else if (token == "select")
      player.Apply({PlayInput::Kind::Select, {}, 0.0f});
    else if (token.starts_with(kWait))
      player.Apply({PlayInput::Kind::Wait, {}, std::stof(token.substr(kWait.size()))});
  }
  // A way without a push: the board wins as it rests, which the search's opening wait plays.
  if (hint.kind != BoardHint::Kind::Push) hint.kind = BoardHint::Kind::Over;
  return hint;
}
