#pragma once
#include "platform/Object.h"

// What the level being played hears from the dialogue; the level's task flow records itself here.
class DialogueListener {
 public:
  static inline engine::Handle<DialogueListener> instance;

  // A story scene ended; hasDialogue tells whether it had lines (and so changed the background).
  virtual void OnDialogueEnded(bool hasDialogue) = 0;
  // The guide character began a line.
  virtual void OnGuideSpoke() = 0;

 protected:
  ~DialogueListener() = default;
};
