#pragma once
#include <cstddef>
#include <optional>
#include <span>

#include "platform/UiLayout.h"

namespace engine {

enum class FocusDirection { Up, Down, Left, Right };

// The widget the focus moves to from widget `from` when the player presses `direction`, chosen
// by the widgets' places on the screen (screen pixels, y up): the nearest one that lies that way.
// A widget lies that way when its centre is beyond the focused one's centre in that direction;
// among those, one in line with the focused one (their spans across the direction overlap) beats
// one off to the side unless it is much farther, and then the nearer centre wins. None when
// nothing lies that way or `from` is not an index of `widgets`.
std::optional<size_t> NextFocus(std::span<const ScreenRect> widgets, size_t from, FocusDirection direction);

}  // namespace engine
