#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/World.h"
#include "scenes/Replay.h"
#include "scenes/ScriptPlayer.h"

class CubeController;

// One level played with scripted input in a world of its own: the game is launched, the level is
// chosen and confirmed, and tokens are applied between frames.
class ReplaySession {
 public:
  static constexpr float kPushLimitSeconds = ScriptPlayer::kPushLimitSeconds;

  ReplaySession(const ReplayOptions& options, std::string levelText)
      : options_(options), levelText_(std::move(levelText)) {}

  // State that outlives a world; a run starts from what a fresh start of the program has.
  static void ResetProcessState(const ReplayOptions& options);

  // Launches the game and chooses the level; false when it did not start.
  bool StartLevel();
  // On NoSuchWidget, `error` says which widget and why.
  ScriptPlayer::Outcome Apply(const ReplayToken& token, std::string& error) { return player_.Apply(token, error); }
  // Frames until no push, slide or timed effect is under way, and the result is shown if the level ended.
  void Settle();
  // No push, paired slide or timed effect under way (visual tweens aside).
  bool AtRest() const;

  // The state of play as one JSON object.
  nlohmann::ordered_json Report() const;
  // "won" or "lost" once the result is shown, "playing" before.
  static std::string Result();
  static bool ResultShown();
  static CubeController* Controller();

  // A push in two halves, as a Move token plays it: the push started (false when it did not start),
  // then followed to its end and judged; false when it never ended.
  bool StartPush(glm::ivec3 d);
  bool FinishPush(bool started);

  void Frame() { world_.Frame(options_.dt); }
  engine::World& world() { return world_; }

 private:
  bool RunUntil(const std::function<bool()>& done, float seconds) { return world_.RunUntil(done, seconds, options_.dt); }
  bool EffectsRunning() const;
  // False when the level's saved play cannot be put on its board.
  bool TakeSavedPlay();

  const ReplayOptions& options_;
  std::string levelText_;
  engine::World world_;
  ScriptPlayer player_{world_, options_.dt};
};
