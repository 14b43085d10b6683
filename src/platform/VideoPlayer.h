#pragma once
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Widgets.h"

namespace engine {

// Plays a clip: a resource holding a frame rate and a list of pictures ({"framesPerSecond": 12,
// "frames": ["Video/Ending/1", ...]}), shown one after the other in `targetImage`. Headless runs
// play it the same way, so preparing and reaching the end are reported after the clip's length.
class VideoPlayer : public Component {
 public:
  std::string clip;  // resource path
  Handle<Image> targetImage;

  Signal<VideoPlayer&> prepareCompleted;
  Signal<VideoPlayer&> loopPointReached;  // the last frame has been shown for its time
  Signal<VideoPlayer&, const std::string&> errorReceived;

  // Reads the clip; prepareCompleted follows in the next frame, or errorReceived.
  void Prepare();
  void Play();  // prepares first when needed
  void Stop();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  double time = 0.0;  // seconds played
  double length() const;
  const std::string& CurrentFrame() const;

  void Update() override;

 private:
  bool Load(std::string& error);
  void ShowFrame();

  std::vector<std::string> frames_;
  double framesPerSecond_ = 0.0;
  bool prepared_ = false;
  bool preparing_ = false;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
};

}  // namespace engine
