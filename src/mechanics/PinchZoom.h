#pragma once
#include "platform/Object.h"

namespace engine {
class FollowCamera;
}

// Two fingers moving together pull the camera out; apart, in. The wheel does the same, a notch
// towards the player pulling out by `wheelStep`, and so do a controller's triggers while held: the
// left one pulls out, the right one moves in, by `triggerSpeed` a second.
class PinchZoom : public engine::Component {
 public:
  engine::Handle<engine::FollowCamera> cameraRig;
  float zoomSpeed = 0.05f;
  float minZoom = 5.0f;
  float maxZoom = 20.0f;
  float wheelStep = 0.75f;
  float triggerSpeed = 6.0f;

  void Update() override;

 private:
  void Zoom(float delta);
};
