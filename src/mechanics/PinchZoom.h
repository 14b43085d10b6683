#pragma once
#include "platform/Object.h"

namespace engine {
class FollowCamera;
}

// Two fingers moving together pull the camera out; apart, in.
class PinchZoom : public engine::Component {
 public:
  engine::Handle<engine::FollowCamera> cameraRig;
  float zoomSpeed = 0.05f;
  float minZoom = 5.0f;
  float maxZoom = 20.0f;

  void Update() override;
};
