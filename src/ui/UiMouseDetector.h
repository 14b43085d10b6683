#pragma once
#include <cstdint>

#include "platform/Object.h"
#include "platform/PointerHandler.h"

// A main-menu entry: hovering selects it, a press chooses what is selected.
class UiMouseDetector : public engine::Component, public engine::PointerHandler {
 public:
  int32_t nameOrder = 0;  // the entry's SelectionMode

  void OnPointerEnter() override;
  void OnPointerDown(glm::vec2 point) override;
};
