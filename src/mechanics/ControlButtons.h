#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

// The scene object of a control.
inline std::string ControlObjectName(std::string_view control) { return std::string(kControlPrefix) + std::string(control); }
