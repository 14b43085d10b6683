#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"

// Data, configuration and assets folders of the fuzzing process's own, in memory where the system
// offers it (targets write files for every input), removed at exit. The log is kept quiet.
class ScratchFolders {
 public:
  ScratchFolders() {
    std::filesystem::remove_all(root_);
    for (const char* folder : {"data", "config", "assets"}) std::filesystem::create_directories(root_ / folder);
    ::setenv("CUBESHIFT_DATA_DIR", (root_ / "data").c_str(), 1);
    ::setenv("CUBESHIFT_CONFIG_DIR", (root_ / "config").c_str(), 1);
    engine::Resources::SetRoot(root_ / "assets");
    engine::Preferences::Reload();
    engine::Log::SetEcho(false);
  }
  ~ScratchFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::filesystem::path& root() const { return root_; }

 private:
  static std::filesystem::path Base() {
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
  }

  const std::filesystem::path root_ = Base() / ("cubeshift-fuzz-" + std::to_string(::getpid()));
};
