/*
 * Keeps a finger's last position from its begin to its end.
 */
#include "mechanics/FingerTracker.h"

void FingerTracker::BeginTouch(int fingerId, glm::vec2 position) { activeTouches[fingerId] = position; }

// A finger that never began here is ignored, not added.
void FingerTracker::MoveTouch(int fingerId, glm::vec2 position) {
  if (auto it = activeTouches.find(fingerId); it != activeTouches.end()) it->second = position;
}

void FingerTracker::EndTouch(int fingerId) { activeTouches.erase(fingerId); }

bool FingerTracker::IsActiveTouch(int fingerId) const { return activeTouches.contains(fingerId); }
