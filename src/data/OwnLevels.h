#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/LevelDraft.h"
#include "data/ProgressRecords.h"

// The player's own levels, in "MyLevels/" of the data folder, laid out like the shipped ones so
// that `cubeshift validate` checks the folder as it stands: level n is "n.json" in the level file
// format, line n of "level.txt" holds its time and step targets, "Descriptions/n.json" its
// description record per language name. Numbers are given in saving order and never reused, so a
// record keeps pointing at its level.
//
// Their best results live apart from the shipped levels' progress, in "myLevelRecords.json" of the
// data folder: a record's `levelNum` there is the own level's number, not a place in the shipped
// list, so neither list moves when the other grows.
class OwnLevels {
 public:
  static std::filesystem::path Folder();
  static std::filesystem::path RecordsPath();

  // The numbers of the own levels that read as playable levels, ascending.
  static std::vector<int32_t> List();
  // The text of own level n, or none.
  static std::optional<std::string> LevelText(int32_t n);
  // The targets of own level n; none without a threshold line.
  static std::optional<StarTargets> TargetsOf(int32_t n);
  // The description record of own level n in that language, falling back to English; none.
  static std::optional<std::string> Description(int32_t n, Language language);
  // The three description records by language, for opening a level as a copy.
  static std::array<std::string, 3> Descriptions(int32_t n);

  struct SaveResult {
    std::optional<int32_t> number;  // the level's number once saved
    std::vector<std::string> faults;  // why not: the draft's faults, or the write's
  };
  // Writes the draft as own level `number`, or as a new level (the next free number) when none. A
  // draft with faults (LevelDraft::SaveFaults) is not written. The level file goes last, so a level
  // never appears without its targets and description.
  static SaveResult Save(const LevelDraft& draft, std::optional<int32_t> number = std::nullopt);

  // The best results of own levels, by number; an unreadable file reads as none (logged).
  static std::vector<LevelRecord> Records();
  // The record of own level n; a blank one when it was never won.
  static LevelRecord RecordOf(int32_t n);
  // Records a win of own level n (stars by its targets, the faster time with its steps) and writes
  // the records; false (logged) when they cannot be written.
  static bool RecordWin(int32_t n, float time, int32_t steps, int32_t hints = 0);

  static constexpr int32_t kMostLevels = 240;
};
