#include "platform/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/UiLayout.h"
#include "platform/World.h"

namespace engine {

float Slider::Clamp(float v) const {
  v = std::clamp(v, minValue, maxValue);
  return wholeNumbers ? std::round(v) : v;
}

void Button::OnPointerClick() {
  if (IsUiInteractable(gameObject())) Click();
}

void Toggle::OnPointerClick() {
  if (interactable && IsActiveAndEnabled() && IsUiInteractable(gameObject())) SetIsOn(!isOn_);
}

void Slider::SetFromPointer(glm::vec2 point) {
  if (!interactable || !IsUiInteractable(gameObject())) return;
  const Input& input = world().input;
  const ScreenRect rect = UiRect(gameObject(), {input.screenWidth(), input.screenHeight()});
  const float width = rect.Size().x;
  const float fraction = width > 0.0f ? std::clamp((point.x - rect.min.x) / width, 0.0f, 1.0f) : 0.0f;
  SetValue(minValue + fraction * (maxValue - minValue));
}

bool Slider::OnStep(int sign) {
  if (!interactable || !IsUiInteractable(gameObject())) return true;
  const float step = std::max((maxValue - minValue) / 20.0f, wholeNumbers ? 1.0f : 0.0f);
  SetValue(value_ + static_cast<float>(sign) * step);
  return true;
}

void Slider::SetValue(float v) {
  float clamped = Clamp(v);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

}  // namespace engine
