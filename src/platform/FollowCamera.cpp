#include "platform/FollowCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/World.h"

namespace engine {
namespace {

CameraOrbit Lerp(const CameraOrbit& a, const CameraOrbit& b, float t) {
  return {a.height + (b.height - a.height) * t, a.radius + (b.radius - a.radius) * t};
}

// The vertical axis runs bottom (0) → middle (0.5) → top (1): which two orbits, and how far between.
struct Segment {
  int low;
  int high;
  float t;
};

Segment SegmentAt(float vertical) {
  float v = std::clamp(vertical, 0.0f, 1.0f);
  if (v < 0.5f) return {FollowCamera::kBottom, FollowCamera::kMiddle, v / 0.5f};
  return {FollowCamera::kMiddle, FollowCamera::kTop, (v - 0.5f) / 0.5f};
}

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0.0f ? d + 360.0f : d;
}

}  // namespace

void FollowCamera::LateUpdate() {
  ApplyInput(world().time.deltaTime);
  const Vec3 position = CameraPositionNow();
  gameObject().SetPosition(position);
  gameObject().SetRotation(RotationFrom(position));
}

glm::vec2 FollowCamera::InputMovement() {
  const Input& input = world().input;
  glm::vec2 pointer = input.mousePosition();
  glm::vec2 moved = lastPointer_ ? pointer - *lastPointer_ : glm::vec2(0.0f);
  lastPointer_ = pointer;
  return input.touchCount() > 0 ? input.touches().front().deltaPosition : moved;
}

void FollowCamera::ApplyInput(float deltaTime) {
  const glm::vec2 input = InputMovement() * inputPerPixel;
  auto step = [deltaTime](const CameraAxis& axis, float amount) {
    return amount * axis.maxSpeed * deltaTime * (axis.invertInput ? -1.0f : 1.0f);
  };
  xAxis.value = Wrap360(xAxis.value + step(xAxis, input.x));
  yAxis.value = std::clamp(yAxis.value + step(yAxis, input.y), 0.0f, 1.0f);
}

Vec3 FollowCamera::OrbitOffset(float angleDegrees, float vertical) const {
  Segment s = SegmentAt(vertical);
  CameraOrbit orbit = Lerp(orbits[s.low], orbits[s.high], s.t);
  float a = glm::radians(angleDegrees);
  return {std::sin(a) * orbit.radius, orbit.height, -std::cos(a) * orbit.radius};
}

Vec3 FollowCamera::Centre() const { return follow ? follow->position() : Vec3(0.0f); }

Vec3 FollowCamera::AimPoint() const { return lookAt ? lookAt->position() : Centre(); }

float FollowCamera::AimScreenY() const {
  Segment s = SegmentAt(yAxis.value);
  return aims[s.low].screenY + (aims[s.high].screenY - aims[s.low].screenY) * s.t;
}

Vec3 FollowCamera::CameraPositionNow() const {
  // Asked twice a frame, and the axes mostly hold still: the offset is worth keeping.
  if (lastOrbit_.angle != xAxis.value || lastOrbit_.vertical != yAxis.value || lastOrbit_.orbits != orbits)
    lastOrbit_ = {xAxis.value, yAxis.value, orbits, OrbitOffset(xAxis.value, yAxis.value)};
  return Centre() + lastOrbit_.offset;
}

Quat FollowCamera::CameraRotationNow() const { return RotationFrom(CameraPositionNow()); }

Quat FollowCamera::RotationFrom(Vec3 position) const {
  const Vec3 direction = AimPoint() - position;
  // Tilting down by part of the view raises the aimed-at object on the screen.
  const float tilt = (AimScreenY() - 0.5f) * fieldOfView;
  if (glm::length(direction) < 1e-5f) return gameObject().rotation();
  // The rig mostly stands still between frames; the look rotation is worth keeping.
  if (lastLook_.direction != direction || lastLook_.tilt != tilt) {
    const Vec3 forward = glm::normalize(direction);
    const Vec3 up = std::fabs(forward.y) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Quat look = glm::quatLookAtLH(forward, up);
    lastLook_ = {direction, tilt, glm::normalize(look * glm::angleAxis(glm::radians(tilt), Vec3(1, 0, 0)))};
  }
  return lastLook_.rotation;
}

void FollowCamera::ForceCameraPosition(Vec3 position, Quat rotation) {
  Vec3 offset = position - Centre();
  if (offset.x != 0.0f || offset.z != 0.0f) xAxis.value = Wrap360(glm::degrees(std::atan2(offset.x, -offset.z)));
  float bestError = std::numeric_limits<float>::max();
  for (float start : {0.0f, 0.5f}) {
    Segment s = SegmentAt(start);
    float low = orbits[s.low].height, span = orbits[s.high].height - low;
    float t = span != 0.0f ? std::clamp((offset.y - low) / span, 0.0f, 1.0f) : 0.0f;
    float error = std::fabs(low + span * t - offset.y);
    if (error < bestError) {
      bestError = error;
      yAxis.value = start + t * 0.5f;
    }
  }
  gameObject().SetPosition(position);
  gameObject().SetRotation(rotation);
}

}  // namespace engine
