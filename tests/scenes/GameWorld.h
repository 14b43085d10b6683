#pragma once
#include "data/GameConfig.h"
#include "platform/World.h"
#include "progress/TempFolders.h"
#include "scenes/GameScenes.h"
#include "ui/MenuController.h"
#include "ui/ScenesManager.h"

// The game as it launches, in a world of the test's own with fresh data and configuration folders:
// "MainScene" loaded and its components started.
class GameWorld : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    LaunchGame(world, GameConfig{});
    world.Frames(2);
    scenes = ScenesManager::instance.get();
    menu = MenuController::instance.get();
    ASSERT_TRUE(scenes && menu);
  }

  void RunFor(float seconds) { world.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  engine::World world;
  ScenesManager* scenes = nullptr;
  MenuController* menu = nullptr;
};
