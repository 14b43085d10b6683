#include "mechanics/InputPlayer.h"

#include <algorithm>
#include <cmath>

bool InputPlayer::RunUntil(bool (*done)(const BoardState&), float seconds, PlayEvents* events) {
  const double end = state_.time + seconds;
  while (!done(state_)) {
    if (state_.time >= end) return false;
    Frame(events);
  }
  return true;
}

bool InputPlayer::Apply(const PlayInput& input, PlayEvents* events) {
  switch (input.kind) {
    case PlayInput::Kind::Move: {
      const BoardState before = state_;
      board_rules::MoveToNext(state_, level_, input.direction, events);
      const bool pushed = board_rules::Pushing(state_);
      Frame(events);
      if (!pushed) return true;
      const bool ended = RunUntil([](const BoardState& s) { return !board_rules::PushGoesOn(s); }, kPushLimitSeconds, events);
      // Only a push that counted a step can be taken back.
      if (state_.stepCount > before.stepCount) history_.push_back(before);
      if (!ended) return false;
      Frame(events);
      return true;
    }
    case PlayInput::Kind::Select:
      board_rules::SelectCube(state_, level_, events);
      Frame(events);
      return true;
    case PlayInput::Kind::Undo:
      Undo();
      Frame(events);
      return true;
    case PlayInput::Kind::Wait: {
      const double frames = std::ceil(static_cast<double>(input.seconds) / dt_ - 1e-6);
      for (int k = 0; k < std::max(1, static_cast<int>(frames)); ++k) Frame(events);
      return true;
    }
  }
  return true;
}

// The level clock and its countdown run on; the rest is the board from before the push, its effects
// landing as long after as they had left then. What stands in the cursor and the portal exits is
// seen afresh at the frame's end.
void InputPlayer::Undo() {
  if (history_.empty() || board_rules::Pushing(state_) || state_.isGameEnd) return;
  BoardState board = history_.back();
  history_.pop_back();
  for (PendingEffect& effect : board.effects) effect.landsAt += state_.time - board.time;
  board.time = state_.time;
  board.frame = state_.frame;
  board.timer = state_.timer;
  board.timerMOK = state_.timerMOK;
  board.countingDown = state_.countingDown;
  board.warningAt = state_.warningAt;
  board.remaining = state_.remaining;
  board.countDownAt = state_.countDownAt;
  board.cursorTouching = CubeBits();
  board.portalTouching.fill(CubeBits());
  board.portalOccupant.fill(-1);
  board.moved = CubeBits::First(board.cubes.size());
  // The cubes are the same objects: a bump under way goes on; one that went took its bump with it.
  for (size_t k = 0; k < board.cubes.size(); ++k)
    board.cubes[k].bumpUntil = k < state_.cubes.size() && state_.cubes[k].alive ? state_.cubes[k].bumpUntil : 0;
  board.quiet = false;
  board.stir = std::max(board.stir, state_.stir) + 1;
  board.cursorStir = std::max(board.cursorStir, state_.cursorStir) + 1;
  state_ = board;
}

void InputPlayer::Settle(PlayEvents* events) {
  RunUntil([](const BoardState& s) { return board_rules::AtRest(s) && !board_rules::Bumping(s); }, kSettleLimitSeconds,
           events);
  if (state_.isGameEnd)
    RunUntil([](const BoardState& s) { return s.batch < 0; }, kSettleLimitSeconds, events);
}
