#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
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
  int32_t hintsUsed = 0;  // hints the run that set timeUsed was shown; it goes with the run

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

// What a level asks for its second and third star: a time (seconds) and a number of steps to stay
// within. A target of 0 or below asks nothing: that star comes with the win.
struct StarTargets {
  float time = 0.0f;
  float steps = 0.0f;
  bool HasTime() const { return time > 0.0f; }
  bool HasSteps() const { return steps > 0.0f; }
  bool TimeMet(float seconds) const { return !HasTime() || seconds <= time; }
  bool StepsMet(int32_t count) const { return !HasSteps() || static_cast<float>(count) <= steps; }
  // 1 for the win, one more for each target met: 1 to 3.
  int32_t StarsFor(float seconds, int32_t count) const { return 1 + TimeMet(seconds) + StepsMet(count); }
};

// The orders the progress window lists the won levels in.
enum class RecordOrder { Time, Steps };

// The records of won levels, best first by `order`: by time the fastest (then fewer steps), by
// steps the fewest (then the faster); equal ones by level number. A level never won is left out.
inline std::vector<LevelRecord> RankedRecords(std::vector<LevelRecord> records, RecordOrder order) {
  std::erase_if(records, [](const LevelRecord& r) { return r.starsGet <= 0; });
  auto key = [order](const LevelRecord& r) {
    return order == RecordOrder::Time ? std::tuple(r.timeUsed, static_cast<float>(r.stepUsed), r.levelNum)
                                      : std::tuple(static_cast<float>(r.stepUsed), r.timeUsed, r.levelNum);
  };
  std::stable_sort(records.begin(), records.end(), [&](const LevelRecord& a, const LevelRecord& b) { return key(a) < key(b); });
  return records;
}
