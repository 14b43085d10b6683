#pragma once
#include <cstdint>

#include "platform/Object.h"

// The viewing object's component. The board builder places the six walls it shows and hides;
// each wall holder's first child is the wall's visible body.
class CameraPosition : public engine::Component {
 public:
  // The side of the stage the viewer is on: right +x, left -x, up +z, down -z.
  enum class Dir : int32_t { right = 0, left = 1, up = 2, down = 3 };
  static inline Dir camDir = Dir::right;

  engine::Handle<engine::GameObject> Wall;  // common holder of the six
  engine::Handle<engine::GameObject> FrontWall;
  engine::Handle<engine::GameObject> BackWall;
  engine::Handle<engine::GameObject> LeftWall;
  engine::Handle<engine::GameObject> RightWall;
  engine::Handle<engine::GameObject> TopWall;
  engine::Handle<engine::GameObject> BottomWall;
};
