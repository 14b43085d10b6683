/*
 * Swaps the sprite of each hinted control when the last used input device changes, and returns
 * early on every other frame.
 */
#include "mechanics/ControlHints.h"

#include "platform/World.h"

void ControlHints::Update() {
  const engine::InputDevice device = world().input.lastDevice();
  if (device == shown_) return;
  shown_ = device;
  const bool pad = device == engine::InputDevice::Pad;
  for (Hint& hint : hints) {
    if (!hint.image) continue;
    // Taken before the next line overwrites the sprite, so the switch back can restore it.
    if (pad) hint.keyPicture = hint.image->sprite;
    hint.image->sprite = pad ? hint.padPicture : hint.keyPicture;
  }
}
