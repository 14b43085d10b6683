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
  bool TakesFocus() const override { return true; }
  // The focus selects the entry as hovering does; the focus itself plays the move's sound.
  void OnFocus() override;
  // A key chooses this entry, whatever the pointer selected last.
  void OnSubmit(glm::vec2 centre) override;
};
