/*
 * Turns the frame's mouse or first touch into enter, exit, down, drag, up and click calls on UI
 * objects. Update reads the pointer, finds the topmost object under it, moves the hover there and
 * then handles the press. hovered_ and pressed_ carry over between frames and are checked before
 * use, since objects may go in between.
 */
#include "platform/UiEventSystem.h"

#include "platform/UiLayout.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace engine {

// The first living handler, or null; ForEachHandler is used where all must hear of an event.
PointerHandler* PointerHandlerOf(const GameObject& object) {
  for (const auto& component : object.components())
    if (auto* handler = dynamic_cast<PointerHandler*>(component.get()); handler && component->IsAlive())
      return handler;
  return nullptr;
}

namespace {

// Every handler of the object: a button may carry a hover look beside it.
template <class Call>
void ForEachHandler(GameObject& object, Call call) {
  for (const auto& component : object.components())
    if (auto* handler = dynamic_cast<PointerHandler*>(component.get()); handler && component->IsAlive()) call(*handler);
}

// An image that takes raycasts counts even without a handler, so it covers what lies beneath it.
bool IsTarget(const GameObject& object) {
  if (PointerHandlerOf(object)) return true;
  const auto* image = object.GetComponent<Image>();
  return image && image->raycastTarget;
}

// Depth first, so the last hit is the one drawn on top.
void Hit(GameObject& object, glm::vec2 point, glm::vec2 screen, GameObject*& top) {
  // Returning here leaves out the children as well.
  if (!object.activeSelf()) return;
  if (const auto* group = object.GetComponent<PanelGroup>(); group && (!group->blocksPointer || group->alpha <= 0.0f))
    return;
  // Children are tested even when the parent is missed, as they may reach outside its rectangle.
  if (IsTarget(object) && UiRect(object, screen).Contains(point)) top = &object;
  for (GameObject* child : object.children()) Hit(*child, point, screen, top);
}

}  // namespace

GameObject* UiEventSystem::TargetAt(glm::vec2 point) const {
  const Input& input = world().input;
  const glm::vec2 screen{input.screenWidth(), input.screenHeight()};
  // Shared by all roots, so a hit in a later root replaces one from an earlier root.
  GameObject* top = nullptr;
  for (GameObject* root : UiRootsInOrder(world())) Hit(*root, point, screen, top);
  return top;
}

PointerHandler* UiEventSystem::HandlerAt(glm::vec2 point) const {
  GameObject* target = TargetAt(point);
  return target ? PointerHandlerOf(*target) : nullptr;
}

UiEventSystem::Pointer UiEventSystem::ReadPointer() const {
  const Input& input = world().input;
  // A touch takes precedence over the mouse. Its movement is measured against lastPosition_, so
  // Update must read the pointer before storing the new position.
  if (input.touchCount() > 0) {
    const Touch& touch = input.touches().front();
    return {touch.position, touch.phase == TouchPhase::Began,
            touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled, true,
            touch.position != lastPosition_};
  }
  return {input.mousePosition(), input.GetMouseButtonDown(0), input.GetMouseButtonUp(0), input.GetMouseButton(0),
          input.pointerMoved()};
}

void UiEventSystem::Hover(GameObject* target) {
  if (hovered_.get() == target) return;
  if (GameObject* old = hovered_.get()) ForEachHandler(*old, [](PointerHandler& h) {
      h.pointerInside = false;
      h.OnPointerExit();
    });
  hovered_ = target;
  if (target) ForEachHandler(*target, [](PointerHandler& h) {
      h.pointerInside = true;
      h.OnPointerEnter();
    });
}

void UiEventSystem::Update() {
  const Pointer pointer = ReadPointer();
  const bool moved = pointer.moved;
  lastPosition_ = pointer.position;
  // An idle pointer changes nothing: an object that slides under it is not hovered until the
  // pointer moves or presses.
  if (!moved && !pointer.down && !pointer.up && !pointer.held) return;
  if (hovered_ && !IsUiVisible(*hovered_)) hovered_.reset();
  GameObject* target = TargetAt(pointer.position);
  // Done after the search, so a plain image on top blocks the handlers below instead of letting
  // the pointer through.
  if (target && !PointerHandlerOf(*target)) target = nullptr;
  Hover(target);
  if (pointer.down) {
    // Pressing on nothing clears it, so no later drag or click reaches an earlier object.
    pressed_ = target;
    if (target) ForEachHandler(*target, [&](PointerHandler& h) { h.OnPointerDown(pointer.position); });
  } else if (pointer.held && moved && pressed_) {
    ForEachHandler(*pressed_, [&](PointerHandler& h) { h.OnDrag(pointer.position); });
  }
  if (pointer.up && pressed_) {
    GameObject* released = pressed_.get();
    // Cleared before the handlers run, with the object kept in `released` for the click.
    pressed_.reset();
    ForEachHandler(*released, [](PointerHandler& h) { h.OnPointerUp(); });
    // OnPointerUp may have destroyed the object. A click also needs the release to be over the
    // object that was pressed; dragging off it gives only the up.
    if (released->IsAlive() && released == target)
      ForEachHandler(*released, [](PointerHandler& h) { h.OnPointerClick(); });
  }
}

}  // namespace engine
