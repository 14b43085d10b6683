/*
 * Gives each test its own empty data and configuration folders and puts the environment back
 * afterwards. SetUp makes the folders, remembers and replaces the two variables, then reloads the
 * preferences, which find their file through them; TearDown undoes this in the matching order. The
 * environment, the preferences and the log belong to the whole process, so tests on this fixture
 * must not run at the same time in one process.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Preferences.h"

// A fresh data folder and configuration folder per test, reached through the environment the way
// a portable install would, and a clean log.
class TempFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised names contain slashes, which would otherwise become nested folders.
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    // The process id keeps test programs that run side by side apart.
    root_ = std::filesystem::temp_directory_path() / ("cubeshift-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(dataDir());
    std::filesystem::create_directories(configDir());
    savedDataDir_ = Env("CUBESHIFT_DATA_DIR");
    savedConfigDir_ = Env("CUBESHIFT_CONFIG_DIR");
    ::setenv("CUBESHIFT_DATA_DIR", dataDir().c_str(), 1);
    ::setenv("CUBESHIFT_CONFIG_DIR", configDir().c_str(), 1);
    engine::Preferences::Reload();
    engine::Log::SetEcho(false);
    // Comes last, so that nothing the Reload logs counts as output of the test.
    engine::Log::Clear();
  }
  void TearDown() override {
    Restore("CUBESHIFT_DATA_DIR", savedDataDir_);
    Restore("CUBESHIFT_CONFIG_DIR", savedConfigDir_);
    // Needs the restored variables, and drops the values the test left in memory.
    engine::Preferences::Reload();
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path rootDir() const { return root_; }
  std::filesystem::path dataDir() const { return root_ / "data"; }
  std::filesystem::path configDir() const { return root_ / "config"; }

 private:
  // Unset and empty are kept apart, so Restore can remove a variable that did not exist before.
  static std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }

  std::filesystem::path root_;
  std::optional<std::string> savedDataDir_;
  std::optional<std::string> savedConfigDir_;
};
