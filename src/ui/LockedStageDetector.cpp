#include "ui/LockedStageDetector.h"

#include <string>
#include <utility>

#include "platform/Tweens.h"
#include "platform/World.h"
#include "ui/MenuController.h"
#include "ui/UiHelpers.h"

void LockedStageDetector::SetStageNumber(int32_t level) {
  num = level;
  if (number) number->text = std::to_string(level);
}

void LockedStageDetector::OnPointerDown(glm::vec2) {
  if (face) {
    engine::Tweens& tweens = world().tweens;
    // A second press restarts the shake from the tile's place instead of from a swing.
    tweens.StopAll(*face);
    face->SetLocalPosition({0.0f, 0.0f, 0.0f});
    engine::TweenArgs shake;
    shake.time = kShakeSeconds;
    tweens.PunchPosition(*face, engine::Axis::X, kShakeDistance, std::move(shake));
  }
  ui::PlaySound("cubeError");
  if (MenuController::instance) MenuController::instance->ShowLockedLevel(num);
}
