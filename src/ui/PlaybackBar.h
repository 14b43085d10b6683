#pragma once
#include <vector>

#include "platform/Object.h"
#include "platform/Widgets.h"

// The small bar over the board while a best run plays back: what is shown, and pause or resume
// and leave. It shows; the playback itself decides.
class PlaybackBar : public engine::Component {
 public:
  engine::Handle<engine::Text> playingText, finishedText, unreadableText;
  engine::Handle<engine::Button> pauseButton, resumeButton, leaveButton;
  // The overlay's controls that would change the board or pause play: put away while the bar shows.
  std::vector<engine::Handle<engine::GameObject>> playControls;

  enum class Shows { Playing, Paused, Finished, Unreadable };

  void Show(Shows what);
  void Hide();
};
