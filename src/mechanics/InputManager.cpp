/*
 * Routes each touch to the control or camera side: the landing spot picks the side, and later
 * moves follow the finger's owner.
 */
#include "mechanics/InputManager.h"

#include "mechanics/CameraController.h"
#include "mechanics/ControlManager.h"
#include "platform/World.h"

void InputManager::Update() {
  for (const engine::Touch& touch : world().input.touches()) {
    switch (touch.phase) {
      case engine::TouchPhase::Moved:
      case engine::TouchPhase::Stationary:
        // Ownership decides, not position: a finger that began on the left and slid across still
        // drives the controls.
        if (controlManager && controlManager->IsActiveTouch(touch.fingerId))
          controlManager->MoveTouch(touch.fingerId, touch.position);
        else if (cameraController && cameraController->IsActiveTouch(touch.fingerId))
          cameraController->MoveTouch(touch.fingerId, touch.position);
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        // Both sides are told, without asking which one holds the finger.
        if (controlManager) controlManager->EndTouch(touch.fingerId);
        if (cameraController) cameraController->EndTouch(touch.fingerId);
        break;
      case engine::TouchPhase::Began:
        if (IsLeftSide(touch.position)) {
          if (controlManager) controlManager->BeginTouch(touch.fingerId, touch.position);
        } else if (cameraController) {
          cameraController->BeginTouch(touch.fingerId, touch.position);
        }
        break;
    }
  }
}

bool InputManager::IsLeftSide(glm::vec2 position) const {
  // Integer halving: at width 1081 the split is 540, and x = 540 counts as right.
  return position.x < static_cast<float>(world().input.screenWidth() / 2);
}
