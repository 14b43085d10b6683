#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "scenes/Replay.h"

namespace engine {
class World;
}

// Scripted play in a running game, one step before each frame: once the launch scene is up, the
// optional level is chosen and started (unlocked for this run only), then the tokens are applied
// as `replay` applies them, each push followed to its end.
class ScriptedPlay {
 public:
  ScriptedPlay(std::optional<int32_t> level, std::vector<ReplayToken> tokens)
      : level_(level), tokens_(std::move(tokens)) {}

  void BeforeFrame(engine::World& world);
  bool done() const { return stage_ == Stage::Done; }

 private:
  enum class Stage { Launching, StartingLevel, Tokens, Done };
  void StartLevel();
  void ApplyNext(engine::World& world);

  std::optional<int32_t> level_;
  std::vector<ReplayToken> tokens_;
  size_t next_ = 0;
  Stage stage_ = Stage::Launching;
  int launchFrames_ = 0;
  float waitSeconds_ = 0.0f;
  int waitFrames_ = 0;
  bool followingPush_ = false;
  float stageSeconds_ = 0.0f;
};
