#pragma once
#include <string>

#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/GameConfig.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "progress/TempFolders.h"
#include "scenes/GameScenes.h"
#include "scenes/ScriptPlayer.h"
#include "mechanics/PlayState.h"
#include "tasks/TaskManager.h"
#include "ui/MenuController.h"
#include "ui/ScenesManager.h"

// The game from launch in a world of the test's own, driven the way a player drives it: pointer
// clicks on the widgets by name, keys and typed text, through the scripted-input player.
class MenuWorld : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    ScriptPlayer::ResetProcessState(1, false);
  }

  void Launch(DevelopmentMode mode = DevelopmentMode::Release) {
    GameConfig config;
    config.developmentMode = mode;
    LaunchGame(world, config);
    world.Frames(2);
    menu = MenuController::instance.get();
    data = DataManager::instance.get();
    ASSERT_TRUE(menu && data);
  }

  // Levels 1 to `count` playable.
  void Unlock(int32_t count) {
    data->currentUnlockLevelNum = count;
    AppendMissingRecords(data->levelRecords, count);
  }

  void Apply(ReplayToken token) {
    std::string error;
    ASSERT_EQ(player.Apply(token, error), ScriptPlayer::Outcome::Done) << error;
  }
  void Click(const std::string& name) { Apply({.kind = ReplayToken::Kind::Click, .text = name}); }
  void Key(engine::KeyCode key) { Apply({.kind = ReplayToken::Kind::Key, .key = key}); }
  void Type(const std::string& text) { Apply({.kind = ReplayToken::Kind::Text, .text = text}); }
  void Wait(float seconds) { Apply({.kind = ReplayToken::Kind::Wait, .seconds = seconds}); }
  // False, with the reason, when the widget cannot be clicked.
  bool TryClick(const std::string& name, std::string& error) {
    return player.Apply({.kind = ReplayToken::Kind::Click, .text = name}, error) == ScriptPlayer::Outcome::Done;
  }

  // From the main menu into a level, through the level map, until the level has started.
  void PlayLevel(int32_t level) {
    Click("startgameTMP");
    for (int32_t page = 0; page < (level - 1) / 24; ++page) {
      Click("nextPageButton");
      Wait(3.0f);  // the slide settles
    }
    Click("level:" + std::to_string(level));
    Click("levelConfirmButton");
    Wait(2.5f);
  }

  static bool Shown(const engine::Handle<engine::PanelGroup>& group) { return group && group->alpha == 1.0f; }
  static bool Active(const engine::Handle<engine::GameObject>& object) { return object && object->activeInHierarchy(); }
  template <class Widget>
  static bool Active(const engine::Handle<Widget>& widget) {
    return widget && widget->gameObject().activeInHierarchy();
  }
  std::string Scene() const { return ScenesManager::instance->GetSceneName(); }
  bool Paused() const { return PlayState::instance && PlayState::instance->isGamePause; }
  bool ControlShown(const char* name) const { return world.Find(name) != nullptr; }

  engine::World world;
  ScriptPlayer player{world, engine::Time::kDefaultStep};
  MenuController* menu = nullptr;
  DataManager* data = nullptr;
};
