#pragma once
#include <cstdint>

#include "data/Enums.h"
#include "data/GameConfig.h"

namespace engine {
class World;
}

inline constexpr const char* kMainScene = "MainScene";
inline constexpr const char* kPlayScene = "PlayScene";
inline constexpr const char* kEmptyScene = "EmptyScene";

// Registers the game's three scenes. "MainScene" builds the persistent layer (the data, sound and
// effect services, the UI roots with every menu, the scene switcher); "PlayScene" builds the
// stage and the play components; "EmptyScene" is a bare backdrop for the menus after play.
void RegisterGameScenes(engine::World& world, const GameConfig& config);
// The game as it launches: its scenes registered and "MainScene" loading at the end of the next frame.
void LaunchGame(engine::World& world, const GameConfig& config);

// The levels shipped for a mode: "1", "2", ... under its level folder, up to the first gap.
int32_t CountShippedLevels(DevelopmentMode mode);
