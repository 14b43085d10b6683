/*
 * Points the game's data and configuration variables at a temporary folder for the lifetime of one
 * object, then undoes it. The variables are process-wide, so sandboxes must be nested and not
 * overlap in other ways. Callers check ready() before playing.
 */
#include "scenes/ReplaySandbox.h"

#include <unistd.h>

#include <cstdlib>

#include <fmt/format.h>

#include "platform/Preferences.h"

namespace {

// Keeps unset apart from set but empty, and copies the text because a later setenv may invalidate
// getenv's pointer.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name, value->c_str(), 1);
  else
    ::unsetenv(name);
}

}  // namespace

ReplaySandbox::ReplaySandbox() : savedData_(Env("CUBESHIFT_DATA_DIR")), savedConfig_(Env("CUBESHIFT_CONFIG_DIR")) {
  static int runs = 0;
  root_ = std::filesystem::temp_directory_path() /
          fmt::format("cubeshift-replay-{}-{}", static_cast<long>(::getpid()), ++runs);
  std::error_code ec;
  // Clears leftovers of an earlier process with the same id; create_directories returns true only
  // for a folder it really made.
  std::filesystem::remove_all(root_, ec);
  ready_ = std::filesystem::create_directories(root_ / "data", ec) &&
           std::filesystem::create_directories(root_ / "config", ec);
  if (!ready_) error_ = fmt::format("cannot make the folder {}: {}", root_.string(), ec.message());
  ::setenv("CUBESHIFT_DATA_DIR", (root_ / "data").c_str(), 1);
  ::setenv("CUBESHIFT_CONFIG_DIR", (root_ / "config").c_str(), 1);
  engine::Preferences::Reload();
}

ReplaySandbox::~ReplaySandbox() {
  RestoreEnv("CUBESHIFT_DATA_DIR", savedData_);
  RestoreEnv("CUBESHIFT_CONFIG_DIR", savedConfig_);
  // Reloaded after both variables are back, so that the sandbox's preferences do not linger in
  // memory.
  engine::Preferences::Reload();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}
