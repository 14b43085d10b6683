#pragma once
#include "platform/Object.h"

namespace engine {
class FollowCamera;
}

// Two fingers moving together pull the camera out; apart, in. The wheel does the same, a notch
// towards the player pulling out by `wheelStep`.
class PinchZoom : public engine::Component {
 public:
  engine::Handle<engine::FollowCamera> cameraRig;
  float zoomSpeed = 0.05f;
  float minZoom = 5.0f;
  float maxZoom = 20.0f;
  float wheelStep = 0.75f;

  void Update() override;

 private:
  void Zoom(float delta);
};
