#pragma once
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

// The player's settings by key: whole numbers, decimals and texts. Kept in memory and written
// to "preferences.json" in the configuration folder by Flush (only then do changes survive an
// exit). The file is read on first use; a value is read back only as the kind it was stored as,
// anything else gives the default with a warning. Main thread only.
class Preferences {
 public:
  // A whole number outside lowest .. highest reads as the nearer end, with a warning.
  static int GetInt(std::string_view key, int defaultValue = 0, int lowest = std::numeric_limits<int>::min(),
                    int highest = std::numeric_limits<int>::max());
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  // Writes the store to its file, replacing the old one only once the new one is complete. Under
  // the file's lock, the keys changed here since the last flush go over what the file holds now,
  // so games sharing the file keep each other's changes: the last change of each key wins, and
  // the store takes in the others'. A failure is logged (once, until a flush succeeds) and leaves
  // the old file as it was.
  static bool Flush();

  // Forgets what was not flushed and reads the file again, from the configuration folder as it
  // is now: what the next start of the game would see.
  static void Reload();

  static std::filesystem::path FilePath();
};

}  // namespace engine
