/*
 * Adds wheel, trigger and pinch input, in that order each frame, to the radius of every camera
 * orbit, each clamped on its own between minZoom and maxZoom.
 */
#include "mechanics/PinchZoom.h"

#include <glm/geometric.hpp>

#include "platform/FollowCamera.h"
#include "platform/World.h"

void PinchZoom::Update() {
  const engine::Input& input = world().input;
  if (!cameraRig) return;
  if (input.scrollDelta() != 0.0f) Zoom(-input.scrollDelta() * wheelStep);
  const int pull = (input.GetPad(engine::PadButton::LeftTrigger) ? 1 : 0) - (input.GetPad(engine::PadButton::RightTrigger) ? 1 : 0);
  if (pull != 0) Zoom(static_cast<float>(pull) * triggerSpeed * world().time.deltaTime);
  if (input.touchCount() != 2) return;
  const engine::Touch& a = input.touches()[0];
  const engine::Touch& b = input.touches()[1];
  const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
  const float now = glm::length(a.position - b.position);
  // Fingers closing from 300 to 200 apart give +100; times 0.05 and a 0.02 s frame, the radius
  // grows by 0.1.
  Zoom((before - now) * zoomSpeed * world().time.deltaTime);
}

void PinchZoom::Zoom(float delta) {
  for (engine::CameraOrbit& orbit : cameraRig->orbits)
    orbit.radius = glm::clamp(orbit.radius + delta, minZoom, maxZoom);
}
