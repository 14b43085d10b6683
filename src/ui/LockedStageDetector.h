#pragma once
#include <cstdint>

#include "platform/Object.h"
#include "platform/PointerHandler.h"
#include "platform/Widgets.h"

// A locked tile of the level map: shows its level's number under the lock; a press shakes the
// tile, sounds the error and has the map say which level opens it.
class LockedStageDetector : public engine::Component, public engine::PointerHandler {
 public:
  int32_t num = 0;
  engine::Handle<engine::Text> number;
  engine::Handle<engine::GameObject> face;  // what shakes: the tile's picture, lock and number

  static constexpr float kShakeDistance = 14.0f;  // canvas units
  static constexpr float kShakeSeconds = 0.4f;

  void SetStageNumber(int32_t level);
  void OnPointerDown(glm::vec2 point) override;
};
