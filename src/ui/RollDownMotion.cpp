/*
 * Eases a widget towards its place while its animator's isRollDown flag is set.
 */
#include "ui/RollDownMotion.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Widgets.h"
#include "platform/World.h"

void RollDownMotion::Update() {
  const auto* animator = gameObject().GetComponent<engine::Animator>();
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (!animator || !rect || !animator->GetBool("isRollDown")) return;
  // At speed 6 and 1/60 second, k is 0.1: a gap of 1000 shrinks to 900, then 810.
  const float k = std::clamp(world().time.deltaTime * speed, 0.0f, 1.0f);
  rect->anchoredPosition += (place - rect->anchoredPosition) * k;
  if (glm::vec2 gap = place - rect->anchoredPosition; gap.x * gap.x + gap.y * gap.y < 1.0f) rect->anchoredPosition = place;
}
