#pragma once
#include <array>
#include <string>
#include <string_view>

// The eight on-screen controls of the play scene, in the order the menus and the tutorial's
// pictures name them: the six directions, select and the step display.
inline constexpr std::array<std::string_view, 8> kControlNames = {"W", "A", "S", "D", "Q", "E", "Space", "Steps"};

// The scene object of a control: "Button " + its name.
inline std::string ControlObjectName(std::string_view control) { return "Button " + std::string(control); }
