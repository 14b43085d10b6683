#include "platform/UiEventSystem.h"

#include <algorithm>

#include "platform/Widgets.h"
#include "platform/World.h"

namespace engine {
namespace {

bool ReactsToPointer(const GameObject& object) {
  return object.GetComponent<Button>() || object.GetComponent<Toggle>() || object.GetComponent<Slider>() ||
         object.GetComponent<PointerEvents>();
}

const UiNode* TopmostAt(const std::vector<UiNode>& nodes, glm::vec2 at) {
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->blocksPointer && it->alpha > 0.0f && it->rect.Contains(at) && ReactsToPointer(*it->object)) return &*it;
  return nullptr;
}

template <class Member>
void Raise(GameObject* target, Member signal) {
  if (!target) return;
  if (PointerEvents* events = target->GetComponent<PointerEvents>()) (events->*signal).Invoke();
}

}  // namespace

std::optional<UiEventSystem::Pointer> UiEventSystem::ReadPointer() const {
  const Input& input = world().input;
  const glm::vec2 screen(input.screenWidth(), input.screenHeight());
  if (input.GetMouseButton(0) || input.GetMouseButtonDown(0) || input.GetMouseButtonUp(0) || input.touchCount() == 0)
    return Pointer{UiLayout::ToCanvas(input.mousePosition(), screen), input.GetMouseButtonDown(0),
                   input.GetMouseButtonUp(0), input.GetMouseButton(0)};
  const Touch& touch = input.touches().front();
  const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  return Pointer{UiLayout::ToCanvas(touch.position, screen), touch.phase == TouchPhase::Began, ended, !ended};
}

void UiEventSystem::Update() {
  const Input& input = world().input;
  const std::optional<Pointer> pointer = ReadPointer();
  if (!pointer) return;
  const std::vector<UiNode> nodes = UiLayout::Build(world(), glm::vec2(input.screenWidth(), input.screenHeight()));
  const UiNode* target = TopmostAt(nodes, pointer->position);
  Hover(target ? target->object : nullptr);
  if (pointer->down) Press(target, pointer->position);
  if (pointer->held && pressed_) {
    DragSlider(pointer->position);
    if (PointerEvents* events = pressed_->GetComponent<PointerEvents>())
      events->onDrag.Invoke(pointer->position - lastPosition_);
  }
  if (pointer->up) Release(target ? target->object : nullptr);
  lastPosition_ = pointer->position;
}

void UiEventSystem::Hover(GameObject* target) {
  if (hovered_.get() == target) return;
  Raise(hovered_.get(), &PointerEvents::onExit);
  hovered_ = target;
  Raise(target, &PointerEvents::onEnter);
}

void UiEventSystem::Press(const UiNode* target, glm::vec2 at) {
  pressed_ = target ? target->object : nullptr;
  pressedUsable_ = target && target->interactable;
  slider_ = nullptr;
  if (!target) return;
  Raise(target->object, &PointerEvents::onDown);
  Slider* slider = target->object->GetComponent<Slider>();
  if (slider && pressedUsable_ && slider->interactable) {
    slider_ = slider;
    sliderMin_ = target->rect.min;
    sliderWidth_ = std::max(1.0f, target->rect.size().x);
    DragSlider(at);
  }
}

void UiEventSystem::DragSlider(glm::vec2 at) const {
  Slider* slider = slider_.get();
  if (!slider) return;
  const float t = std::clamp((at.x - sliderMin_.x) / sliderWidth_, 0.0f, 1.0f);
  slider->SetValue(slider->minValue + (slider->maxValue - slider->minValue) * t);
}

void UiEventSystem::Release(GameObject* target) {
  GameObject* pressed = pressed_.get();
  pressed_ = nullptr;
  slider_ = nullptr;
  if (!pressed) return;
  Raise(pressed, &PointerEvents::onUp);
  if (pressed != target || !pressedUsable_) return;
  if (Button* button = pressed->GetComponent<Button>()) button->Click();
  if (Toggle* toggle = pressed->GetComponent<Toggle>(); toggle && toggle->interactable && toggle->IsActiveAndEnabled())
    toggle->SetIsOn(!toggle->isOn());
  Raise(pressed, &PointerEvents::onClick);
}

}  // namespace engine
