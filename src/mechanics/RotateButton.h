#pragma once
#include <glm/vec2.hpp>

#include "platform/Object.h"

namespace engine {
class RectTransform;
}

// A rotary knob: a drag turns it about its z axis.
class RotateButton : public engine::Component {
 public:
  float rotationValue = 0.0f;
  engine::Handle<engine::RectTransform> rect;  // its own screen rectangle, found when created

  void Awake() override;
  void OnDrag(glm::vec2 delta);
  void OnEndDrag() {}
};
