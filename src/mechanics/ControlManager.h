#pragma once
#include "mechanics/FingerTracker.h"

// The fingers on the controls half of the screen.
class ControlManager : public FingerTracker {
 public:
  // Bound to the press and release of a control.
  void OnButtonBeginTouch() { BeginTouch(0, glm::vec2(0.0f)); }
  void OnButtonEndTouch() { EndTouch(0); }
};
