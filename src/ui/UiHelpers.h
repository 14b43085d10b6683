#pragma once
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Object.h"
#include "presentation/AudioManager.h"

// Small steps every menu takes; each leaves a missing widget alone.
namespace ui {

inline void PlaySound(std::string_view key) {
  if (AudioManager::instance) AudioManager::instance->SoundEffectPlayOneShot(key);
}

// The keys that choose what a menu has selected, as a click on it does.
inline bool ChooseKeyDown(const engine::Input& input) {
  return input.GetKeyDown(engine::KeyCode::Space) || input.GetKeyDown(engine::KeyCode::Return) ||
         input.GetKeyDown(engine::KeyCode::KeypadEnter);
}

inline void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// A time in seconds with two decimals, as the tables write it ("12.50s").
inline std::string Seconds(float seconds) {
  return engine::Localization::Format("time.seconds", {fmt::format("{:.2f}", seconds)});
}

template <class Widget>
void SetShown(const engine::Handle<Widget>& widget, bool shown) {
  if (widget) widget->gameObject().SetActive(shown);
}

}  // namespace ui
