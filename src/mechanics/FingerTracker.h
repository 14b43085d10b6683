#pragma once
#include <map>

#include <glm/vec2.hpp>

#include "platform/Object.h"

// The fingers that belong to one half of the screen, with their last screen positions.
class FingerTracker : public engine::Component {
 public:
  std::map<int, glm::vec2> activeTouches;

  void BeginTouch(int fingerId, glm::vec2 position);
  void MoveTouch(int fingerId, glm::vec2 position);
  void EndTouch(int fingerId);
  bool IsActiveTouch(int fingerId) const;
};
