#pragma once
#include "platform/Object.h"

namespace engine {
class FollowCamera;
}

// A game controller's right stick turns the camera around the stage (left and right) and moves it
// between its orbits (up and down) while the game runs, as a drag does; the camera speed of the
// options makes it faster.
class StickOrbit : public engine::Component {
 public:
  engine::Handle<engine::FollowCamera> cameraRig;
  float degreesPerSecond = 90.0f;       // at the slowest camera speed
  float degreesPerSpeedStep = 6.0f;     // added for each step of the camera speed
  float orbitsPerSecond = 0.8f;         // of the vertical axis, bottom (0) to top (1)

  void Update() override;
};
