#pragma once
#include "platform/Object.h"
#include "platform/Widgets.h"

// The guide's speech bubble: shown while the guide has words and play is in view (the play
// overlay is up), so every window and pop-up of play hides it and the menus never show it.
class GuideBubble : public engine::Component {
 public:
  engine::Handle<engine::Text> words;
  engine::Handle<engine::GameObject> bubble;     // the backing with the words in it
  engine::Handle<engine::GameObject> shownWith;  // the play overlay

  void LateUpdate() override;
  bool ShouldShow() const;
};
