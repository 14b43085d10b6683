#pragma once
#include <glm/vec2.hpp>

#include "platform/Object.h"

// The roll-down of the level description: while its animator's "isRollDown" is set, the widget
// slides from where it was put away down to its place.
class RollDownMotion : public engine::Component {
 public:
  glm::vec2 place{0.0f};
  float speed = 6.0f;  // fraction of the way covered per second, roughly

  void Update() override;
};
