#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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
    DataSave save;                               // when Loaded
    std::optional<std::filesystem::path> keptAs;  // when Unreadable and kept aside
  };
  struct WriteResult {
    bool written = false;
    DataSave save;  // what the file holds once written: the save given, merged with the file's
    std::optional<std::filesystem::path> keptAs;  // an unreadable file found in the way, kept aside
    std::string error;                            // why it was not written
    std::error_code code;
  };

  static std::filesystem::path Path();

  // A loaded save is repaired for a game of `levelCount` levels (see Repair).
  static ReadResult Read(int32_t levelCount);
  // Replaces the file whole, only once the new content is safely on disk; false (logged, and in
  // `error` and `code` if given) on failure. A save too large to be read back is not written.
  static bool Write(const DataSave& save, std::string* error = nullptr, std::error_code* code = nullptr);
  // How the game writes its progress: under the file's lock, the file is read again and merged
  // with `save` (see Merge), so games sharing the folder never undo each other's wins. `stored` is
  // the save as this game last read or wrote it, which tells its own changes from stale values.
  static WriteResult WriteMerged(const DataSave& save, const DataSave& stored, int32_t levelCount);

  // The best of both: the more unlocked levels, each level's better record (more stars, unless the
  // file's record is still as `stored` holds it, when `mine`'s stars stand; the faster winning time
  // with its steps, run and hints), every record either holds, the newer version. The
  // questionnaire choice is `mine`'s if it differs from `stored` (a change made here), else the
  // file's; a save is a first play only if both are.
  static DataSave Merge(const DataSave& mine, const DataSave& stored, const DataSave& onDisk);

  // The file's text before scrambling: keys in a fixed order, one per line, ASCII only (other
  // characters are escaped), so that every unit stays clear of the surrogate range once scrambled.
  // `indent` spaces a level; -1 writes it on one line.
  static std::string ToJson(const DataSave& save, int indent = 4);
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
  // to its place, stars to 0 .. 3, steps, hints and times to kMostSteps and kMostSeconds, a best run with
  // a negative time or step count forgotten, a recorded run longer than kMostRunBytes or belonging
  // to no result forgotten. Blank records past the unlocked levels go; records
  // missing below them are added. Nothing grows with a number read from the file.
  static void Repair(DataSave& save, int32_t levelCount);

  // Every unit of the text scrambles into three bytes of UTF-8, indentation included; a save whose
  // indented form would be larger than the game reads back is encoded on one line instead.
  static std::string Encode(const DataSave& save);
  static std::optional<DataSave> Decode(std::string_view fileContent);
};
