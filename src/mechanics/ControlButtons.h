#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/Enums.h"

// The eight on-screen controls of the play scene, known by these object names, in the order the
// menus and the tutorial's pictures name them: the six directions, select and the step display.
inline constexpr std::string_view kControlPrefix = "Button ";
inline constexpr std::array<std::string_view, 8> kControlObjectNames = {
    "Button W", "Button A", "Button S", "Button D", "Button Q", "Button E", "Button Space", "Button Steps"};

// Each control's own name, the object name without its prefix: "W" ... "Steps".
inline constexpr std::array<std::string_view, kControlObjectNames.size()> kControlNames = [] {
  std::array<std::string_view, kControlObjectNames.size()> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kControlObjectNames[i].substr(kControlPrefix.size());
  return names;
}();

// The bound control each on-screen control stands for, in the order of kControlNames: the button
// and the control's key do the same.
inline constexpr std::array<ControlKeys, kControlNames.size()> kControlBindings = {
    ControlKeys::Up,   ControlKeys::Left,  ControlKeys::Down,   ControlKeys::Right,
    ControlKeys::Back, ControlKeys::Front, ControlKeys::Select, ControlKeys::ShowStep};

// The bound control of an on-screen control's name; none for a name that is not one of the eight.
inline std::optional<ControlKeys> BindingOfControl(std::string_view control) {
  for (size_t i = 0; i < kControlNames.size(); ++i)
    if (kControlNames[i] == control) return kControlBindings[i];
  return std::nullopt;
}

// The scene object of a control.
inline std::string ControlObjectName(std::string_view control) { return std::string(kControlPrefix) + std::string(control); }
