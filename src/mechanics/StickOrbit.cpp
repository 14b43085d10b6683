/*
 * Turns held right-stick directions into changes of the camera rig's two axes, scaled by frame
 * time, and does nothing while the game is paused.
 */
#include "mechanics/StickOrbit.h"

#include <algorithm>

#include "data/DataManager.h"
#include "mechanics/PlayState.h"
#include "platform/FollowCamera.h"
#include "platform/World.h"

void StickOrbit::Update() {
  const engine::Input& input = world().input;
  if (!cameraRig || (PlayState::instance && PlayState::instance->isGamePause)) return;
  using engine::PadButton;
  // Opposite directions held together cancel to 0.
  const int turn = (input.GetPad(PadButton::RightStickRight) ? 1 : 0) - (input.GetPad(PadButton::RightStickLeft) ? 1 : 0);
  const int climb = (input.GetPad(PadButton::RightStickUp) ? 1 : 0) - (input.GetPad(PadButton::RightStickDown) ? 1 : 0);
  if (turn == 0 && climb == 0) return;
  const float dt = world().time.deltaTime;
  const float speed = DataManager::instance ? DataManager::instance->cameraValue : 0.0f;
  engine::FollowCamera& rig = *cameraRig;
  // A camera speed of 5 gives 90 + 6 * 5 = 120 degrees a second; without a DataManager it is 90.
  rig.xAxis.value += static_cast<float>(turn) * (degreesPerSecond + degreesPerSpeedStep * speed) * dt;
  rig.yAxis.value = std::clamp(rig.yAxis.value + static_cast<float>(climb) * orbitsPerSecond * dt, 0.0f, 1.0f);
}
