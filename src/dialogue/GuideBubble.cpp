/*
 * Compares the bubble's active flag with ShouldShow late in the frame, calling SetActive only on a
 * difference.
 */
#include "dialogue/GuideBubble.h"

bool GuideBubble::ShouldShow() const {
  return words && !words->text.empty() && shownWith && shownWith->activeInHierarchy();
}

void GuideBubble::LateUpdate() {
  if (bubble && bubble->activeSelf() != ShouldShow()) bubble->SetActive(ShouldShow());
}
