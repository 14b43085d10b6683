#pragma once
#include <filesystem>

namespace engine {

// Where the game keeps its files on this machine. Each folder is looked up on every call, so
// tests and portable installs can point it elsewhere through the environment at any time:
// CUBESHIFT_DATA_DIR moves the data folder (and the streaming assets in it), CUBESHIFT_CONFIG_DIR
// the configuration folder.
// The desktop's folders (Paths_desktop.cpp) are SDL's per-user folder and XDG's; the browser's
// (Paths_web.cpp) lie in the page's IndexedDB store, which has no environment to move them.
class Paths {
 public:
  // Per-user data: progress and downloaded content.
  static std::filesystem::path DataFolder();
  // Per-user settings: the preference store and the game configuration file.
  static std::filesystem::path ConfigFolder();
  // Content the game fetches or writes at run time. It lives in the data folder because the
  // installed assets folder may be read-only.
  static std::filesystem::path StreamingAssetsFolder();
  static std::filesystem::path GameConfigFile();
};

}  // namespace engine
