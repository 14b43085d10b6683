/*
 * Compares the animator's state with the last answer each update and switches the target only on a
 * change.
 */
#include "platform/ShownWhilePlaying.h"

namespace engine {

void ShownWhilePlaying::Update() {
  const bool playing = animator && animator->currentState() == state && animator->normalizedTime() < 1.0f;
  if (playing == playing_) return;
  playing_ = playing;
  if (target) target->SetActive(playing);
}

}  // namespace engine
