#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/Preferences.h"

namespace {

// Benchmarks build boards and level stores, which read and write a save file and preferences:
// keep them out of the player's folders, and leave nothing behind.
class ScratchFolders {
 public:
  ScratchFolders() {
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "config");
    ::setenv("CUBESHIFT_DATA_DIR", (root_ / "data").c_str(), 1);
    ::setenv("CUBESHIFT_CONFIG_DIR", (root_ / "config").c_str(), 1);
    engine::Preferences::Reload();
  }
  ~ScratchFolders() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  const std::filesystem::path root_ =
      std::filesystem::temp_directory_path() / ("cubeshift-bench-" + std::to_string(::getpid()));
};

const ScratchFolders kScratchFolders;

}  // namespace
