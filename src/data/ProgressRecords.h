#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The player's progress as kept in the save file. Records are held by value: nothing compares
// them by identity, so a copied save simply owns equal records.

// The best result of one level.
struct LevelRecord {
  int32_t levelNum = 0;  // counted from 1
  int32_t starsGet = 0;  // 0 (never won) to 3
  int32_t stepUsed = 0;  // steps of the run that set timeUsed
  float timeUsed = 0.0f;  // best winning time in seconds; 0 if never won
  // The inputs of the run that set timeUsed, as replay tokens, to watch it again; empty when the
  // run was not recorded (saves from before runs were kept). It belongs to timeUsed and stepUsed:
  // whatever takes one of the three from another record takes all three.
  std::string bestRun;

  LevelRecord() = default;
  explicit LevelRecord(int32_t level) : levelNum(level) {}
  bool operator==(const LevelRecord&) const = default;
};

// The content of the save file.
struct DataSave {
  std::string version;  // of the game that wrote the file
  bool isFirstPlay = false;
  bool isOffQuestion = false;
  int32_t unlockLevel = 0;  // levels 1 to this number can be played
  std::vector<LevelRecord> levelRecords;  // element k - 1 for level k

  DataSave() = default;
  DataSave(bool b, bool ques, int32_t num, std::vector<LevelRecord> records, std::string currentVersion)
      : version(std::move(currentVersion)),
        isFirstPlay(b),
        isOffQuestion(ques),
        unlockLevel(num),
        levelRecords(std::move(records)) {}
  bool operator==(const DataSave&) const = default;
};

// Appends LevelRecord(k) for every level k up to `count` that has no record yet, so that record
// k - 1 exists for each level k <= count. Returns whether any was added.
inline bool AppendMissingRecords(std::vector<LevelRecord>& records, int32_t count) {
  const auto before = records.size();
  for (auto level = static_cast<int32_t>(records.size()) + 1; level <= count; ++level) records.emplace_back(level);
  return records.size() != before;
}
