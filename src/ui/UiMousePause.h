#pragma once
#include "platform/Object.h"
#include "platform/PointerHandler.h"

// The hover highlight of a pause-menu button.
class UiMousePause : public engine::Component, public engine::PointerHandler {
 public:
  engine::Handle<engine::GameObject> bloom;

  void OnPointerEnter() override;
  void OnPointerClick() override;
  void OnPointerExit() override;
};
