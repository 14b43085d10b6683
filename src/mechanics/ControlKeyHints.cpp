#include "mechanics/ControlKeyHints.h"

#include <optional>
#include <string>

#include "data/DataManager.h"
#include "presentation/KeyPictures.h"

namespace {

constexpr const char* kBlankKey = "Sprites/UI/KeyCap";

}  // namespace

void ControlKeyHints::Update() {
  const DataManager* data = DataManager::instance.get();
  if (!data) return;
  shown_.resize(hints.size(), engine::KeyCode::None);
  for (size_t i = 0; i < hints.size(); ++i) {
    const Hint& hint = hints[i];
    const engine::KeyCode key = data->BoundKey(hint.control);
    if (key == shown_[i]) continue;
    shown_[i] = key;
    const std::optional<std::string> sprite = key_pictures::Sprite(key);
    if (hint.picture) hint.picture->sprite = sprite.value_or(kBlankKey);
    if (hint.name) hint.name->text = sprite ? std::string() : std::string(engine::KeyCodeName(key));
  }
}
