#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Preferences.h"

namespace {

// Every test of the binary keeps its saves, preferences and downloads in a folder of its own
// run, never in the user's real data and configuration folders.
class HermeticFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("cubeshift-tests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
    ::setenv("CUBESHIFT_DATA_DIR", (root_ / "data").c_str(), 1);
    ::setenv("CUBESHIFT_CONFIG_DIR", (root_ / "config").c_str(), 1);
    ::unsetenv("CUBESHIFT_LEVEL_SERVER");
    engine::Preferences::Reload();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::filesystem::path root_;
};

[[maybe_unused]] ::testing::Environment* const kHermeticFolders =
    ::testing::AddGlobalTestEnvironment(new HermeticFolders);

}  // namespace
