#pragma once
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "mechanics/BoardHint.h"
#include "mechanics/InputPlayer.h"

// Makes the hinted push as a player would from the board: lets go of another cube held, walks the
// cursor onto the hinted cell, picks the cube up and pushes it the hinted way.
inline void PlayHint(InputPlayer& player, const BoardHint& hint) {
  if (player.state().selected >= 0 && player.state().selected != hint.cube)
    player.Apply({PlayInput::Kind::Select, {}, 0.0f});
  if (player.state().selected != hint.cube) {
    for (int axis = 0; axis < 3; ++axis) {
      glm::ivec3 step{0};
      step[axis] = hint.cell[axis] > player.state().cursor.vec()[axis] ? 1 : -1;
      while (player.state().cursor.vec()[axis] != hint.cell[axis]) player.Apply({PlayInput::Kind::Move, step, 0.0f});
    }
    player.Apply({PlayInput::Kind::Select, {}, 0.0f});
  }
  ASSERT_EQ(player.state().selected, hint.cube) << "the hinted cube is picked up";
  player.Apply({PlayInput::Kind::Move, hint.direction, 0.0f});
}

// Follows hint after hint from `start` until the level is won; the steps that took, or none (with a
// failure) when a hint named no push or the way left did not shrink by the steps taken.
inline constexpr int32_t kMostHintedPushes = 40;

inline std::optional<int32_t> FollowHintsToTheEnd(const LevelRules& level, const BoardState& start, const SolverLimits& limits) {
  InputPlayer player(level, start, limits.dt);
  std::optional<int32_t> promised;
  for (int32_t pushes = 0;; ++pushes) {
    player.Settle();
    const int32_t steps = player.state().stepCount - start.stepCount;
    if (player.state().result == BoardState::Result::Won) {
      EXPECT_EQ(steps, promised.value_or(0)) << "the win came after the steps the first hint promised";
      return steps;
    }
    if (pushes > kMostHintedPushes) {
      ADD_FAILURE() << "no win after " << pushes << " hinted pushes";
      return std::nullopt;
    }
    const BoardHint hint = FindHint(level, player.state(), limits);
    if (hint.kind != BoardHint::Kind::Push) {
      ADD_FAILURE() << "after " << pushes << " hinted pushes the hint names no push";
      return std::nullopt;
    }
    if (!promised) promised = hint.pushesLeft;
    if (hint.pushesLeft != *promised - steps) {
      ADD_FAILURE() << "after " << pushes << " hinted pushes the way left takes " << hint.pushesLeft << " steps, not "
                    << *promised - steps;
      return std::nullopt;
    }
    PlayHint(player, hint);
    if (::testing::Test::HasFatalFailure()) return std::nullopt;
  }
}
