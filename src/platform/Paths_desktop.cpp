/*
 * Finds the two per-user folders by trying sources in order, the environment first and a folder
 * under the working directory last.
 */
#include <cstdlib>

#include <SDL.h>

#include "platform/Paths.h"

namespace engine {
namespace {

// A variable set to an empty string counts as unset, so the next choice is tried.
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path Paths::DataFolder() {
  if (const char* dir = NonEmptyEnv("CUBESHIFT_DATA_DIR")) return dir;
  char* pref = SDL_GetPrefPath("Cubeshift", "cubeshift");
  if (!pref) return std::filesystem::current_path() / "userdata";
  std::filesystem::path folder = pref;
  // SDL allocated this string; the path has its own copy by now.
  SDL_free(pref);
  return folder;
}

std::filesystem::path Paths::ConfigFolder() {
  if (const char* dir = NonEmptyEnv("CUBESHIFT_CONFIG_DIR")) return dir;
  if (const char* xdg = NonEmptyEnv("XDG_CONFIG_HOME")) return std::filesystem::path(xdg) / "cubeshift";
  if (const char* home = NonEmptyEnv("HOME")) return std::filesystem::path(home) / ".config" / "cubeshift";
  return std::filesystem::current_path() / "config";
}

}  // namespace engine
