#pragma once
#include "mechanics/PlayState.h"
#include "platform/Object.h"

// Writes the player's inputs into DataManager::runInputs as replay tokens as they take effect,
// each after a wait for the time spent since the last one ended (a push ends when its cubes stop),
// so that a won run can be kept and played back as it was played. Each start of the level starts
// a new run. Time in the pause menu does not count, and a longer pause than kLongestPause is kept
// as that long: nothing on the board waits on the clock but a countdown, which a shorter wait
// cannot lose.
class RunRecorder : public engine::Component {
 public:
  static constexpr float kLongestPause = 3.0f;

  void Start() override;
  void Update() override;

 private:
  void Record(const PlayAction& action);

  float idle_ = 0.0f;  // seconds since the last input ended
};
