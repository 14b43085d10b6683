/*
 * Fixes a target side when a turn starts, then brings the angle towards it at constant speed, one
 * Step at a time.
 */
#include "mechanics/SideOrbit.h"

#include <cmath>

namespace {

constexpr float kSide = 90.0f;

float Wrap360(float degrees) {
  const float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign: -90 stays -90 and becomes 270 here.
  return d < 0.0f ? d + 360.0f : d;
}

// From `from` to `to` the short way round, in -180 to 180.
float Towards(float from, float to) {
  const float d = Wrap360(to - from);
  return d > 180.0f ? d - 360.0f : d;
}

}  // namespace

float SideOrbit::NextSide(float angle, int sides) {
  // From 350, one side on: 3.89 rounds to 4, plus 1 is 5, times 90 is 450, wrapped to 90.
  return Wrap360((std::round(Wrap360(angle) / kSide) + static_cast<float>(sides)) * kSide);
}

void SideOrbit::Start(float angle, int sides) { target_ = NextSide(target_.value_or(angle), sides); }

std::optional<float> SideOrbit::Step(float angle, float seconds) {
  if (!target_) return std::nullopt;
  const float left = Towards(angle, *target_);
  const float reach = kDegreesPerSecond * seconds;
  if (std::fabs(left) <= reach) {
    const float arrived = *target_;
    target_.reset();
    return arrived;
  }
  return Wrap360(angle + (left > 0.0f ? reach : -reach));
}
