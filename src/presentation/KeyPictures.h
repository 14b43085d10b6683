#pragma once
#include <optional>
#include <string>

#include "platform/Input.h"

// The keys the game has a picture of (W, A, S, D, Q, E and the space bar): where a text or a
// control names a key, it shows the picture when there is one and the key's name otherwise.
namespace key_pictures {

// The key's picture, as a sprite path; none for a key without one.
std::optional<std::string> Sprite(engine::KeyCode key);
// The key as rich text: the inline mark of its picture ("<sprite=15>"), or its name.
std::string Mark(engine::KeyCode key);

}  // namespace key_pictures
