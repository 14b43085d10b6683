/*
 * Evaluates by binary search, which relies on the constructor having sorted the keys.
 */
#include "platform/Curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::initializer_list<Key> keys) : keys_(keys) {
  std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // With keys at 0 and 2, t = 0.5 makes hi the second key, lo the first and f 0.25.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  float f = span > 0.0f ? (t - lo->time) / span : 1.0f;
  return lo->value + (hi->value - lo->value) * f;
}

}  // namespace engine
