#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "mechanics/BoardRules.h"

// One input of play, between frames.
struct PlayInput {
  enum class Kind { Move, Select, Undo, Wait };
  Kind kind = Kind::Select;
  glm::ivec3 direction{0};
  float seconds = 0.0f;
};

// Plays inputs on a board value frame by frame as scripted play does in the game: a select or an undo
// takes a frame, a push is followed to its end and a frame beyond, a wait takes whole frames. Undo
// puts back a copy of the board from before the last counted push, with the clock running on.
class InputPlayer {
 public:
  static constexpr float kPushLimitSeconds = 30.0f;
  static constexpr float kSettleLimitSeconds = 30.0f;

  InputPlayer(const LevelRules& level, BoardState start, float dt) : level_(level), state_(start), dt_(dt) {}

  // False when a push had not ended after kPushLimitSeconds.
  bool Apply(const PlayInput& input, PlayEvents* events = nullptr);
  // Frames until nothing moves, no effect is still to land and no cube still bumps, then until the
  // result of an ended level shows.
  void Settle(PlayEvents* events = nullptr);
  void Frame(PlayEvents* events = nullptr) { board_rules::Frame(state_, level_, dt_, events); }

  const BoardState& state() const { return state_; }
  BoardState& state() { return state_; }

 private:
  bool RunUntil(bool (*done)(const BoardState&), float seconds, PlayEvents* events);
  void Undo();

  const LevelRules& level_;
  BoardState state_;
  float dt_;
  std::vector<BoardState> history_;
};
