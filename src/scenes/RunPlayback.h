#pragma once
#include <cstddef>
#include <vector>

#include "platform/Object.h"
#include "scenes/ScriptTokens.h"

// Plays the run of DataManager::watchedRun back on the board in real time, from each start of the
// level, as RunRecorder wrote it: the tokens in order, a wait counted from the end of the push
// before it, at most one input a frame. The player's own controls are locked meanwhile; Space or
// the bar pauses and resumes.
class RunPlayback : public engine::Component {
 public:
  void Start() override;
  void Update() override;

  void TogglePause();
  bool Playing() const { return playing_; }
  bool Finished() const { return playing_ && next_ == tokens_.size(); }

 private:
  void Begin();
  void Apply(const ReplayToken& token);
  void ShowBar() const;

  std::vector<ReplayToken> tokens_;
  size_t next_ = 0;
  float idle_ = 0.0f;
  bool playing_ = false;
  bool paused_ = false;
};
