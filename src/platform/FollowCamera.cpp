/*
 * Moves the camera after the frame's other updates by turning pointer or touch movement into two
 * axis values, these into a point on the orbit surface, and that point into a rotation towards the
 * aim. The inputs and resulting pose of the last placement are kept, so a frame in which neither
 * differs leaves the object alone. The public pose queries use the same helpers as the late update
 * but change nothing.
 */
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

// A vertical value of 0.75 gives the middle and top orbits with t = 0.5; exactly 0.5 belongs to
// the upper half with t = 0.
Segment SegmentAt(float vertical) {
  float v = std::clamp(vertical, 0.0f, 1.0f);
  if (v < 0.5f) return {FollowCamera::kBottom, FollowCamera::kMiddle, v / 0.5f};
  return {FollowCamera::kMiddle, FollowCamera::kTop, (v - 0.5f) / 0.5f};
}

float Wrap360(float degrees) {
  if (degrees >= 0.0f && degrees < 360.0f) return degrees;  // what fmod gives back, for less
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input: -30 stays -30 and becomes 330 here.
  return d < 0.0f ? d + 360.0f : d;
}

float AimScreenY(const std::array<CameraAim, 3>& aims, float vertical) {
  Segment s = SegmentAt(vertical);
  return aims[s.low].screenY + (aims[s.high].screenY - aims[s.low].screenY) * s.t;
}

}  // namespace

void FollowCamera::LateUpdate() {
  ApplyInput(world().time.deltaTime);
  PlacementInputs from = InputsNow();
  // Through a push the rig stands still: placing it again would change nothing.
  if (HoldsPlacement(from)) return;
  GameObject& camera = gameObject();
  const Vec3 position = from.centre + OrbitOffset(from.angle, from.vertical);
  camera.SetPosition(position);
  from.aim = AimPoint();  // after the move, which may carry the aimed-at object along
  const std::optional<Quat> look = LookFrom(position, from);
  camera.SetRotation(look.value_or(camera.rotation()));
  // NaN is unequal even to itself, so HoldsPlacement fails next frame and the aim is tried again.
  if (!look) from.angle = std::numeric_limits<float>::quiet_NaN();  // kept the rotation it had: no placement
  // The pose is read back from the object, so that a later move by other code shows up as a
  // difference.
  placed_ = {from, camera.localPosition(), camera.localRotation()};
}

// Only a camera without a parent is known to hold the pose it would be given again.
bool FollowCamera::HoldsPlacement(const PlacementInputs& from) const {
  const GameObject& camera = gameObject();
  return !camera.parent() && from == placed_.from && camera.localPosition() == placed_.position &&
         camera.localRotation() == placed_.rotation;
}

FollowCamera::PlacementInputs FollowCamera::InputsNow() const {
  return {xAxis.value, yAxis.value, orbits, aims, fieldOfView, Centre(), AimPoint()};
}

glm::vec2 FollowCamera::InputMovement() {
  const Input& input = world().input;
  glm::vec2 pointer = input.mousePosition();
  glm::vec2 moved = lastPointer_ ? pointer - *lastPointer_ : glm::vec2(0.0f);
  // Remembered even while a touch drives the rig, so the pointer's next movement is measured from
  // the last frame and not from before the touch.
  lastPointer_ = pointer;
  return input.touchCount() > 0 ? input.touches().front().deltaPosition : moved;
}

void FollowCamera::ApplyInput(float deltaTime) {
  const glm::vec2 input = InputMovement() * inputPerPixel;
  auto step = [deltaTime](const CameraAxis& axis, float amount) {
    // At the default 0.1 per pixel and 300 per second, 10 pixels in a 0.02 second frame turn the
    // rig by 1 × 300 × 0.02 = 6 degrees.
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

Vec3 FollowCamera::CameraPositionNow() const { return Centre() + OrbitOffset(xAxis.value, yAxis.value); }

Quat FollowCamera::CameraRotationNow() const {
  return LookFrom(CameraPositionNow(), InputsNow()).value_or(gameObject().rotation());
}

std::optional<Quat> FollowCamera::LookFrom(Vec3 position, const PlacementInputs& from) const {
  const Vec3 direction = from.aim - position;
  if (glm::length(direction) < 1e-5f) return std::nullopt;
  // Tilting down by part of the view raises the aimed-at object on the screen.
  const float tilt = (AimScreenY(from.aims, from.vertical) - 0.5f) * from.fieldOfView;
  const Vec3 forward = glm::normalize(direction);
  // Looking almost straight up or down, the y axis is nearly parallel to the view and cannot fix
  // the roll, so z stands in.
  const Vec3 up = std::fabs(forward.y) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Quat look = glm::quatLookAtLH(forward, up);
  // Multiplied on the right, the tilt turns about the camera's own x axis, not the world's.
  return glm::normalize(look * glm::angleAxis(glm::radians(tilt), Vec3(1, 0, 0)));
}

void FollowCamera::ForceCameraPosition(Vec3 position, Quat rotation) {
  Vec3 offset = position - Centre();
  // Inverts OrbitOffset. Straight above or below the centre no angle is defined, so the old one
  // stays.
  if (offset.x != 0.0f || offset.z != 0.0f) xAxis.value = Wrap360(glm::degrees(std::atan2(offset.x, -offset.z)));
  float bestError = std::numeric_limits<float>::max();
  // Tries the lower and the upper half and keeps the closer height. With the default orbits, an
  // offset of 3.5 misses the lower half by 1 but fits the upper at t = 0.5, giving a vertical
  // value of 0.75.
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
