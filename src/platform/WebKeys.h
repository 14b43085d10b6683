#pragma once
#include <string_view>

#include "platform/Input.h"

namespace engine {

// Where a browser's keyboard event says the key lies (KeyboardEvent.location).
enum class DomKeyLocation { Standard = 0, Left = 1, Right = 2, Numpad = 3 };

// The engine's key for a browser key (KeyboardEvent.key), as the SDL backend reads a key on the
// desktop: a printable key by its character (letters lower case, whatever Shift says), the others by
// name, the left and right twins of a modifier by `location`. None for keys the game has no code for.
KeyCode KeyCodeOfDomKey(std::string_view key, DomKeyLocation location);

}  // namespace engine
