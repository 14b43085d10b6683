#include "mechanics/BoardHint.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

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

BoardHint FindHint(const LevelRules& level, const BoardState& start, const SolverLimits& limits) {
  BoardHint hint;
  if (Over(start)) {
    hint.kind = BoardHint::Kind::Over;
    return hint;
  }
  const SolverResult solved = SolveBoard(level, start, limits);
  hint.seconds = solved.seconds;
  if (!solved.tokens) {
    const bool exhausted = !solved.timedOut && !solved.statesCapped && !solved.cancelled;
    hint.kind = exhausted ? BoardHint::Kind::NoWay : BoardHint::Kind::GaveUp;
    return hint;
  }
  hint.pushesLeft = solved.steps - start.stepCount;
  // The way's inputs are played up to its first push, to learn which cube that push moves.
  InputPlayer player(level, start, limits.dt);
  for (const std::string& token : *solved.tokens) {
    const std::optional<glm::ivec3> direction = DirectionOf(token);
    const int8_t held = player.state().selected;
    if (direction && held >= 0) {
      hint.kind = BoardHint::Kind::Push;
      hint.cube = held;
      hint.cell = player.state().cubes[static_cast<size_t>(held)].cell.vec();
      hint.direction = *direction;
      return hint;
    }
    if (direction)
      player.Apply({PlayInput::Kind::Move, *direction, 0.0f});
    else if (token == "select")
      player.Apply({PlayInput::Kind::Select, {}, 0.0f});
    else if (token.starts_with(kWait))
      player.Apply({PlayInput::Kind::Wait, {}, std::stof(token.substr(kWait.size()))});
  }
  // A way without a push: the board wins as it rests, which the search's opening wait plays.
  hint.kind = BoardHint::Kind::Over;
  return hint;
}
