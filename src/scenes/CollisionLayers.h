#pragma once
#include <cstdint>

// Collision layers of the board's objects.
inline constexpr int kCubeLayer = 8;
inline constexpr int kWallLayer = 9;
inline constexpr int kCursorLayer = 10;

constexpr uint32_t LayerBit(int layer) { return 1u << layer; }
