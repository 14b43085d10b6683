/*
 * Subtracts each drag's horizontal movement from rotationValue and, if Awake found a rect, from
 * the knob's z angle.
 */
#include "mechanics/RotateButton.h"

#include "platform/Widgets.h"

void RotateButton::Awake() { rect = gameObject().GetComponent<engine::RectTransform>(); }

void RotateButton::OnDrag(glm::vec2 delta) {
  if (rect) {
    engine::GameObject& knob = rect->gameObject();
    knob.SetLocalRotation(knob.localRotation() * engine::EulerToQuat(engine::Vec3(0.0f, 0.0f, -delta.x)));
  }
  rotationValue -= delta.x;
}
