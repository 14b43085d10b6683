#pragma once
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "data/DataManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "progress/TempFolders.h"

// A world in which DataManager starts the way the scene creates it: its fields are set before it
// wakes. Resources come from a small folder of the test's own (the star thresholds "level").
class ProgressWorld : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    savedRoot_ = engine::Resources::Root();
    std::filesystem::create_directories(assetsDir());
    engine::Resources::SetRoot(assetsDir());
    SetThresholds("40\t12\n0\t0\n30\t5\n");
  }
  void TearDown() override {
    engine::Resources::SetRoot(savedRoot_);
    TempFolders::TearDown();
  }

  std::filesystem::path assetsDir() const { return rootDir() / "assets"; }
  void SetThresholds(const std::string& text) { std::ofstream(assetsDir() / "level.txt", std::ios::binary) << text; }

  // A new DataManager, as at a start of the game; `configure` sets what the scene would set.
  DataManager* StartDataManager(const std::function<void(DataManager&)>& configure = {}) {
    engine::Template scene{"Tests/DataManager", "DataManager", [configure](engine::GameObject& root) {
                             DataManager* data = root.AddComponent<DataManager>();
                             data->MAX_STAGE_NUM = 30;
                             data->currentVersion = "v1.0.1";
                             if (configure) configure(*data);
                           }};
    return world.Instantiate(scene)->GetComponent<DataManager>();
  }

  // Frames in real time, so that background work can finish; the bound only keeps a broken
  // build from hanging.
  bool RunFramesUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      world.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static bool LogHas(engine::LogLevel level, std::string_view part) {
    for (const auto& line : engine::Log::Lines())
      if (line.level == level && line.text.find(part) != std::string::npos) return true;
    return false;
  }

  engine::World world;

 private:
  std::filesystem::path savedRoot_;
};
