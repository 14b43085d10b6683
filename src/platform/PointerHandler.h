#pragma once
#include <glm/vec2.hpp>

namespace engine {

// What a widget does with the pointer; the UI event system calls these on the topmost widget
// under the pointer. Points are in screen pixels, origin at the bottom left.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}
  virtual void OnPointerDown(glm::vec2) {}
  virtual void OnDrag(glm::vec2) {}
  virtual void OnPointerUp() {}
  // Down and up on the same widget.
  virtual void OnPointerClick() {}

  bool pointerInside = false;  // kept by the event system, for hover looks
};

}  // namespace engine
