#pragma once
#include "platform/Object.h"
#include "platform/Widgets.h"

// The small bar over the board while a best run plays back: what is shown, and pause or resume
// and leave. It shows; the playback itself decides.
class PlaybackBar : public engine::Component {
 public:
  engine::Handle<engine::Text> playingText, finishedText, unreadableText;
  engine::Handle<engine::Button> pauseButton, resumeButton, leaveButton;

  enum class Shows { Playing, Paused, Finished, Unreadable };

  void Show(Shows what);
  void Hide();
};
