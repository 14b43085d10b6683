#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {
class FollowCamera;
}
class CameraPosition;

// On the stage object: sizes the outline, the six walls and the camera rig to the stage's edge.
class StageSettings : public engine::Component {
 public:
  engine::Handle<engine::FollowCamera> cameraRig;
  engine::Handle<CameraPosition> cameraPosition;
  engine::Handle<engine::GameObject> Outline;
  std::vector<std::string> walls;  // wall templates by edge: element N - 3 serves edge N
  int32_t getNUM = 0;

  // False, with an error logged and nothing changed, when the stage's edge has no wall template.
  bool StageInit();
};
