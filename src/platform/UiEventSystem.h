#pragma once
#include <optional>

#include <glm/vec2.hpp>

#include "platform/Object.h"
#include "platform/UiLayout.h"

namespace engine {

class Slider;

// Turns the primary pointer (mouse button 0, or the first touch) into widget events: hover, press,
// click, toggle, slider drag. The widget under the pointer is the topmost one that reacts to the
// pointer and whose groups let it catch the pointer; a group that is not interactable still catches
// it but nothing reacts. Runs in the frame's updates, so scripted pointer input acts like a player's.
class UiEventSystem : public Component {
 public:
  void Update() override;

  GameObject* hovered() const { return hovered_.get(); }

 private:
  struct Pointer {
    glm::vec2 position;  // reference pixels
    bool down;
    bool up;
    bool held;
  };
  std::optional<Pointer> ReadPointer() const;
  void Hover(GameObject* target);
  void Press(const UiNode* target, glm::vec2 at);
  void Release(GameObject* target);
  void DragSlider(glm::vec2 at) const;

  Handle<GameObject> hovered_;
  Handle<GameObject> pressed_;
  bool pressedUsable_ = false;
  Handle<Slider> slider_;
  glm::vec2 sliderMin_{0.0f};
  float sliderWidth_ = 1.0f;
  glm::vec2 lastPosition_{0.0f};
};

}  // namespace engine
