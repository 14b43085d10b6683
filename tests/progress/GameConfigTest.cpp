/*
 * Checks how GameConfig::Read settles the level server and the development mode from defaults, a
 * JSON file, an environment variable and an optional mode argument. Each test has temporary
 * folders, writes the file if it needs one, then reads. Bad input must leave the value from the
 * layer below and log an error.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "data/GameConfig.h"
#include "platform/Paths.h"
#include "progress/TempFolders.h"

namespace {

class GameConfigTest : public TempFolders {
 protected:
  // The environment belongs to the whole process, so a server set by one test would otherwise
  // override the file in the next.
  void TearDown() override {
    ::unsetenv("CUBESHIFT_LEVEL_SERVER");
    TempFolders::TearDown();
  }
  void WriteConfig(const std::string& text) { std::ofstream(engine::Paths::GameConfigFile()) << text; }
};

TEST_F(GameConfigTest, DefaultsWithoutAFile) {
  GameConfig config = GameConfig::Read();
  EXPECT_EQ(config.developmentMode, DevelopmentMode::Release);
  EXPECT_EQ(config.levelServer, "http://127.0.0.1:8000");
  EXPECT_EQ(engine::Paths::GameConfigFile(), configDir() / "cubeshift.json");
}

TEST_F(GameConfigTest, TheFileThenTheEnvironmentThenTheOption) {
  WriteConfig(R"({"levelServer": "http://10.0.0.5:8080/", "DevelopmentMode": "Demo"})");
  GameConfig fromFile = GameConfig::Read();
  // The slash at the end of the file's address is dropped.
  EXPECT_EQ(fromFile.levelServer, "http://10.0.0.5:8080");
  EXPECT_EQ(fromFile.developmentMode, DevelopmentMode::Demo);

  ::setenv("CUBESHIFT_LEVEL_SERVER", "http://127.0.0.1:9000", 1);
  // The file still says Demo and names another server, so both results show a later layer winning.
  GameConfig overridden = GameConfig::Read("InnerTest_cloud");
  EXPECT_EQ(overridden.levelServer, "http://127.0.0.1:9000");
  EXPECT_EQ(overridden.developmentMode, DevelopmentMode::InnerTest_cloud);
}

TEST_F(GameConfigTest, BadValuesAreLoggedAndChangeNothing) {
  struct Case {
    const char* file;
    const char* mode;
    DevelopmentMode expected;
  };
  // Mode names are case-sensitive and must be strings, so "release" and 2 both fall back to the
  // default. In the last case the unknown argument "Cloud" is refused and the file's Demo stays.
  const Case cases[] = {
      {R"({"DevelopmentMode": "release"})", nullptr, DevelopmentMode::Release},
      {R"({"DevelopmentMode": 2, "levelServer": ["x"]})", nullptr, DevelopmentMode::Release},
      {"not json", nullptr, DevelopmentMode::Release},
      {R"({"DevelopmentMode": "Demo"})", "Cloud", DevelopmentMode::Demo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteConfig(c.file);
    // Cleared for each case, so the error found below comes from this read.
    engine::Log::Clear();
    GameConfig config = c.mode ? GameConfig::Read(c.mode) : GameConfig::Read();
    EXPECT_EQ(config.developmentMode, c.expected);
    EXPECT_EQ(config.levelServer, "http://127.0.0.1:8000");
    ASSERT_FALSE(engine::Log::Lines().empty());
    EXPECT_EQ(engine::Log::Lines().back().level, engine::LogLevel::Error);
  }
}

}  // namespace
