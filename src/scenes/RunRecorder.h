#pragma once
#include <string>
#include <string_view>

#include "mechanics/PlayState.h"
#include "platform/Object.h"

// Writes the player's inputs into DataManager::runInputs as replay tokens as they take effect,
// each after a wait for the time spent since the last one ended (a push ends when its cubes stop),
// so that a won run can be kept and played back as it was played. Each start of the level starts
// a new run. Time in the pause menu does not count, and a longer pause than kLongestPause is kept
// as that long: nothing on the board waits on the clock but a countdown, which a shorter wait
// cannot lose.
//
// Random drops are the exception. They draw from the generator the board building and the
// guide's idle lines draw from as well, so a run of a level with them begins with a comment line
// holding the generator as the level started, and keeps its pauses whole (up to the longest wait a
// script takes), for the guide to speak as often.
class RunRecorder : public engine::Component {
 public:
  static constexpr float kLongestPause = 3.0f;
  static constexpr float kLongestWholePause = 3600.0f;

  // The comment line a run with random drops begins with.
  static std::string RandomLine();
  // Puts the generator back as the run's comment line holds it; false when the run has none.
  static bool RestoreRandom(std::string_view run);

  void Start() override;
  void Update() override;

 private:
  void Record(const PlayAction& action);

  float idle_ = 0.0f;  // seconds since the last input ended
  float longestPause_ = kLongestPause;
};
