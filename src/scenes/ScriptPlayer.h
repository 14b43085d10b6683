#pragma once
#include <cstdint>
#include <string>

#include "scenes/ScriptTokens.h"

namespace engine {
class World;
}
class CubeController;

// Applies scripted inputs to a running game between frames, as a player would give them: pushes
// are followed to their end, keys, controller buttons and typed characters are pressed for a frame
// and released, and clicks press and release the pointer over the named widget.
class ScriptPlayer {
 public:
  enum class Outcome { Done, PushNeverEnded, NoSuchWidget };

  ScriptPlayer(engine::World& world, float dt) : world_(world), dt_(dt) {}

  // On NoSuchWidget, `error` says which widget and why.
  Outcome Apply(const ReplayToken& token, std::string& error);

  // State that outlives a world; a run starts from what a fresh start of the program has. A
  // trace keeps every log line.
  static void ResetProcessState(uint32_t seed, bool trace);

  // "won" or "lost" once the result pop-up is up, "playing" before.
  static std::string Result();
  static bool ResultShown();
  // The player of the loaded play scene, or none.
  static CubeController* Controller();
  // A push has started and not ended.
  static bool Pushing();
  // A push is under way and can still end: the level's end puts the board and the player away,
  // and a push under way then stands still for good (a pause only holds it).
  static bool PushCanGoOn();

  static constexpr float kPushLimitSeconds = 30.0f;

 private:
  void Frame();
  bool Move(glm::ivec3 d);
  void Press(engine::KeyCode key);
  void PressPad(engine::PadButton button);
  void Type(const std::string& text);
  bool Click(const std::string& name, std::string& error);
  bool Edit(const std::string& action, std::string& error);

  engine::World& world_;
  float dt_;
};
