#pragma once
#include <glm/vec2.hpp>

#include "platform/Object.h"

class CameraController;
class ControlManager;

// Hands every finger to the half of the screen it came down on.
class InputManager : public engine::Component {
 public:
  engine::Handle<CameraController> cameraController;
  engine::Handle<ControlManager> controlManager;

  void Update() override;
  bool IsLeftSide(glm::vec2 position) const;
};
