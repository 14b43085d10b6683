/*
 * Keeps each control's picture and name in step with its bound key and the last used device.
 * Update compares both with what it showed last and redraws just the hints that differ, so a
 * rebinding shows on the next frame.
 */
#include "mechanics/ControlKeyHints.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataManager.h"
#include "platform/World.h"
#include "presentation/KeyPictures.h"

namespace {

constexpr const char* kBlankKey = "Sprites/UI/KeyCap";

// A name as large as the key takes it: a letter fills the key, "LeftShift" still fits in it.
float NameSize(std::string_view name) {
  if (name.size() <= 1) return 40.0f;
  if (name.size() <= 3) return 26.0f;
  // Longer names share a fixed width: the 9 letters of "LeftShift" give 110 / 9, about 12.2, and
  // from 10 letters on the floor of 12 holds.
  return std::max(12.0f, 110.0f / static_cast<float>(name.size()));
}

}  // namespace

void ControlKeyHints::Update() {
  const DataManager* data = DataManager::instance.get();
  if (!data) return;
  const bool pad = world().input.lastDevice() == engine::InputDevice::Pad;
  const bool deviceChanged = pad != padShown_;
  padShown_ = pad;
  // New entries start at None, so a hint with a key bound differs from its entry and is drawn on
  // the first pass.
  shown_.resize(hints.size(), engine::KeyCode::None);
  for (size_t i = 0; i < hints.size(); ++i) {
    const Hint& hint = hints[i];
    const engine::KeyCode key = data->BoundKey(hint.control);
    if (key == shown_[i] && !deviceChanged) continue;
    shown_[i] = key;
    if (pad && !hint.padPicture.empty()) {
      if (hint.picture) hint.picture->sprite = hint.padPicture;
      if (hint.name) hint.name->text.clear();
      continue;
    }
    const std::optional<std::string> sprite = key_pictures::Sprite(key);
    if (hint.picture) hint.picture->sprite = sprite.value_or(kBlankKey);
    if (!hint.name) continue;
    hint.name->text = sprite ? std::string() : std::string(engine::KeyCodeName(key));
    hint.name->fontSize = NameSize(hint.name->text);
  }
}
