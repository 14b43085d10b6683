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

  // Keys and controllers: whether the focus may rest on this widget, what choosing it with a key
  // does (a click in its middle, unless it says otherwise), what Left and Right do while it has the
  // focus (true when it used them, so they do not move the focus), what it does as the focus
  // comes to it, and as it goes to another widget.
  virtual bool TakesFocus() const { return false; }
  virtual void OnSubmit(glm::vec2 centre) {
    OnPointerDown(centre);
    OnPointerUp();
    OnPointerClick();
  }
  virtual bool OnStep(int /*sign*/) { return false; }
  virtual void OnFocus() {}
  virtual void OnFocusLost() {}

  bool pointerInside = false;  // kept by the event system, for hover looks
};

}  // namespace engine
