#pragma once
#include <vector>

#include <glm/vec2.hpp>

#include "platform/Object.h"
#include "platform/PointerHandler.h"

namespace engine {

// Hands the pointer (mouse button 0, or the first finger) to the widgets: the topmost visible
// widget under it that handles the pointer gets enter and exit, down, drag, up and click (down and
// up on the same widget). The pointer enters a widget once it moves or presses, not by resting
// where it was when the window opened. Later siblings and later roots lie on top; a panel group
// that does not block the pointer lets it through to what lies beneath, and so does an image that
// is no target.
class UiEventSystem : public Component {
 public:
  void Update() override;

  // The topmost handler at a point in screen pixels, or none.
  PointerHandler* HandlerAt(glm::vec2 point) const;
  // The object of the topmost widget or pointer target at a point, or none.
  GameObject* TargetAt(glm::vec2 point) const;
  // The widget the pointer is over, or none.
  GameObject* hovered() const { return hovered_.get(); }

 private:
  struct Pointer {
    glm::vec2 position{0.0f};
    bool down = false;
    bool up = false;
    bool held = false;
    bool moved = false;  // a mouse placed where it rests has not moved
  };
  Pointer ReadPointer() const;
  void Hover(GameObject* target);

  Handle<GameObject> hovered_;
  Handle<GameObject> pressed_;
  glm::vec2 lastPosition_{-1.0f};
};

// The pointer handler among an object's components, or none.
PointerHandler* PointerHandlerOf(const GameObject& object);

}  // namespace engine
