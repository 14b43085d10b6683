#include "platform/Widgets.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float v) const {
  v = std::clamp(v, minValue, maxValue);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  float clamped = Clamp(v);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

}  // namespace engine
