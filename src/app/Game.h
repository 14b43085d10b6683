#pragma once
#include <optional>

// Runs the game from launch without a window: a fixed step per frame, paced to real time when
// no frame count is given, until the game quits or the frames are done.
int RunHeadless(std::optional<int> frames);
