#pragma once
#include <array>
#include <cstdint>

#include "platform/Object.h"
#include "platform/PointerHandler.h"
#include "platform/Widgets.h"

// An unlocked tile of the level map: shows its level's number and stars; a press chooses the level
// and opens its description.
class StageMouseDetector : public engine::Component, public engine::PointerHandler {
 public:
  int32_t num = 0;
  std::array<engine::Handle<engine::Image>, 3> images;  // the star slots, filled left to right

  void SetStageNumber(int32_t number);
  void OnPointerDown(glm::vec2 point) override;
  bool TakesFocus() const override { return true; }
};
