#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/ProgressRecords.h"

// The progress file "savefile.mok" in the data folder: the indented JSON text of a DataSave,
// scrambled unit by unit and stored as UTF-8 without a byte-order mark.
class SaveFile {
 public:
  enum class Status {
    Missing,
    Loaded,
    Unreadable,  // kept aside under a new name; the caller starts afresh
  };
  struct ReadResult {
    Status status = Status::Missing;
    DataSave save;  // when Loaded
  };

  static std::filesystem::path Path();

  // A loaded save is repaired for a game of `levelCount` levels (see Repair).
  static ReadResult Read(int32_t levelCount);
  // Replaces the file only once the new content is safely on disk; false (logged) on failure.
  static bool Write(const DataSave& save);

  // The file's text before scrambling: keys in a fixed order, one per line, ASCII only (other
  // characters are escaped), so that every unit stays clear of the surrogate range once scrambled.
  static std::string ToJson(const DataSave& save);
  // Any JSON layout, read field by field: a field of the wrong kind takes its default (a blank
  // record for a record that is not an object) with a warning, a whole number beyond 32 bits the
  // nearer end. None when the text is not an object holding any of the save's fields.
  static std::optional<DataSave> FromJson(std::string_view text);

  // The most steps and seconds a best run is read with: past them lies no play, only damage.
  static constexpr int32_t kMostSteps = 1'000'000;
  static constexpr float kMostSeconds = 1e6f;
  // The longest best run kept: hours of play in tokens, and well short of bloating the file.
  static constexpr size_t kMostRunBytes = 256 * 1024;

  // Values the game cannot hold are brought within bounds, each logged, so the player keeps the
  // rest of their progress: the unlocked levels to 1 .. levelCount + 1, each record's level number
  // to its place, stars to 0 .. 3, steps and times to kMostSteps and kMostSeconds, a best run with
  // a negative time or step count forgotten, a recorded run longer than kMostRunBytes or belonging
  // to no result forgotten. Blank records past the unlocked levels go; records
  // missing below them are added. Nothing grows with a number read from the file.
  static void Repair(DataSave& save, int32_t levelCount);

  static std::string Encode(const DataSave& save);
  static std::optional<DataSave> Decode(std::string_view fileContent);
};
