#include "data/SaveFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/StoredFields.h"
#include "platform/Utf.h"

namespace {

using Json = nlohmann::ordered_json;

// Set when an unreadable save could not be renamed: writing a new save would destroy it.
bool unreadableKeptInPlace = false;

// The shortest decimal that reads back as the same float, so the file shows 30.1 rather than
// the float's exact double expansion 30.100000381469727. Non-finite values cannot be JSON.
double FloatForJson(float value) {
  if (!std::isfinite(value)) return 0.0;
  char text[32];
  // The shortest form of a float is far below 32 characters, so the error code needs no check.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  double shortest = value;
  std::from_chars(text, end, shortest);
  return shortest;
}

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

int32_t Int32Field(const engine::StoredFields& fields, std::string_view key, int32_t fallback) {
  return static_cast<int32_t>(fields.Integer(key, fallback, kInt32Min, kInt32Max));
}

// Any value of the types the record holds; the bounds of the game are Repair's.
LevelRecord RecordFromJson(const nlohmann::json& j, int32_t place) {
  const std::string source = fmt::format("The save file's record {}", place);
  if (!j.is_object()) {
    engine::Log::Warning(source + " is not an object; reading it as a blank record");
    return LevelRecord(place);
  }
  const engine::StoredFields fields(j, source);
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  LevelRecord r(Int32Field(fields, "levelNum", place));
  r.starsGet = Int32Field(fields, "starsGet", 0);
  r.stepUsed = Int32Field(fields, "stepUsed", 0);
  r.timeUsed = static_cast<float>(fields.Number("timeUsed", 0.0, -kFloatMax, kFloatMax));
  r.bestRun = fields.Text("bestRun", "");
  r.hintsUsed = Int32Field(fields, "hintsUsed", 0);
  return r;
}

void WarnBounded(const std::string& what) { engine::Log::Warning("The save file " + what); }

// Beyond every level is one past the last: where winning the last level leaves a save.
int32_t BoundUnlockLevel(int32_t unlockLevel, int32_t levelCount) {
  // The count is held one below the int32 maximum so that adding 1 cannot overflow. With 60 levels
  // the range is 1 to 61: a stored 0 reads as 1 and 500 as 61.
  const int32_t highest = std::clamp(levelCount, 0, std::numeric_limits<int32_t>::max() - 1) + 1;
  const int32_t bounded = std::clamp(unlockLevel, 1, highest);
  if (bounded != unlockLevel)
    WarnBounded(fmt::format("unlocks {} levels of {}; reading it as {}", unlockLevel, levelCount, bounded));
  return bounded;
}

// A run too long to be one, or with no best time to belong to, is forgotten; the result stays.
void ForgetStrayRun(LevelRecord& record) {
  if (record.bestRun.empty()) return;
  const bool tooLong = record.bestRun.size() > SaveFile::kMostRunBytes;
  if (!tooLong && record.timeUsed > 0.0f) return;
  WarnBounded(fmt::format("keeps a best run of {} bytes for level {}{}; forgot it", record.bestRun.size(),
                          record.levelNum, tooLong ? "" : " without a best time"));
  record.bestRun.clear();
}

// Stars outside 0 to 3 are brought inside; a best run with a negative time or step count is
// forgotten, its stars kept; steps and seconds past any real run are brought down to the most, and
// the hints of a run to 0 .. kMostSteps.
void BoundRecord(LevelRecord& record) {
  const LevelRecord before = record;
  record.starsGet = std::clamp(record.starsGet, 0, 3);
  if (record.timeUsed < 0.0f || record.stepUsed < 0) {
    record.timeUsed = 0.0f;
    record.stepUsed = 0;
  }
  record.stepUsed = std::min(record.stepUsed, SaveFile::kMostSteps);
  record.timeUsed = std::min(record.timeUsed, SaveFile::kMostSeconds);
  record.hintsUsed = std::clamp(record.hintsUsed, 0, SaveFile::kMostSteps);
  if (record.hintsUsed != before.hintsUsed)
    WarnBounded(fmt::format("records {} hints for level {}; reading it as {}", before.hintsUsed, before.levelNum,
                            record.hintsUsed));
  if (record.starsGet == before.starsGet && record.stepUsed == before.stepUsed && record.timeUsed == before.timeUsed) return;
  WarnBounded(fmt::format("records level {} as {} stars, {} steps in {} s; reading it as {} stars, {} steps in {} s",
                          before.levelNum, before.starsGet, before.stepUsed, before.timeUsed, record.starsGet,
                          record.stepUsed, record.timeUsed));
}

// Every reader finds a level's record by its place, so the place is the number the player has
// been shown; a number that says otherwise is brought to it.
void NumberByPlace(std::vector<LevelRecord>& records) {
  int32_t renumbered = 0;
  std::optional<std::pair<int32_t, int32_t>> first;  // the number read, the place
  for (size_t i = 0; i < records.size(); ++i) {
    const auto place = static_cast<int32_t>(i + 1);
    if (records[i].levelNum == place) continue;
    if (!first) first = {records[i].levelNum, place};
    records[i].levelNum = place;
    ++renumbered;
  }
  if (first)
    WarnBounded(fmt::format("numbers {} level records otherwise than their place (the first: level {} in place {}); "
                            "reading each as the level of its place",
                            renumbered, first->first, first->second));
}

// Compares with a fresh record of the same number, so the level number itself does not count as
// content.
bool IsBlank(const LevelRecord& record) { return LevelRecord(record.levelNum) == record; }

// Blank records past the unlocked levels carry nothing; builds that completed the records without
// bound wrote millions of them. A record with a result is kept, wherever it stands.
void DropBlankTail(std::vector<LevelRecord>& records, int32_t unlockLevel) {
  // The cast relies on unlockLevel being at least 1, as BoundUnlockLevel leaves it. With 61
  // unlocked, 1000 records and the last result in record 80, the scan stops at 80 and 920 records
  // go.
  const size_t keep = static_cast<size_t>(unlockLevel);
  size_t end = records.size();
  while (end > keep && IsBlank(records[end - 1])) --end;
  if (end == records.size()) return;
  // Logged before the resize, since the message needs the old size.
  WarnBounded(fmt::format("holds {} level records for {} unlocked levels; dropped the {} blank ones at the end",
                          records.size(), unlockLevel, records.size() - end));
  records.resize(end);
}

// Older saves could record fewer levels than they unlock; every reader indexes the records by
// level, so the gap is filled here once rather than guarded everywhere.
void FillMissingRecords(DataSave& save) {
  // Taken before the append so the message can name the range: 3 records with 5 levels unlocked
  // reports levels 4 to 5.
  const auto have = static_cast<int32_t>(save.levelRecords.size());
  if (!AppendMissingRecords(save.levelRecords, save.unlockLevel)) return;
  WarnBounded(fmt::format("holds {} level records for {} unlocked levels; added new records for levels {} to {}", have,
                          save.unlockLevel, have + 1, save.unlockLevel));
}

}  // namespace

void SaveFile::Repair(DataSave& save, int32_t levelCount) {
  save.unlockLevel = BoundUnlockLevel(save.unlockLevel, levelCount);
  NumberByPlace(save.levelRecords);
  for (LevelRecord& record : save.levelRecords) {
    BoundRecord(record);
    ForgetStrayRun(record);
  }
  DropBlankTail(save.levelRecords, save.unlockLevel);
  FillMissingRecords(save);
}

std::filesystem::path SaveFile::Path() { return engine::Paths::DataFolder() / "savefile.mok"; }

std::string SaveFile::ToJson(const DataSave& save, int indent) {
  Json records = Json::array();
  for (const LevelRecord& r : save.levelRecords) {
    Json record{{"levelNum", r.levelNum},
                {"starsGet", r.starsGet},
                {"stepUsed", r.stepUsed},
                {"timeUsed", FloatForJson(r.timeUsed)}};
    // Only records with a run carry the key, so a save without runs reads as older builds wrote it.
    if (!r.bestRun.empty()) record["bestRun"] = r.bestRun;
    if (r.hintsUsed != 0) record["hintsUsed"] = r.hintsUsed;
    records.push_back(std::move(record));
  }
  const Json j = {{"version", save.version},
                  {"isFirstPlay", save.isFirstPlay},
                  {"isOffQuestion", save.isOffQuestion},
                  {"unlockLevel", save.unlockLevel},
                  {"levelRecords", std::move(records)}};
  return j.dump(indent, ' ', true, Json::error_handler_t::replace);
}

std::optional<DataSave> SaveFile::FromJson(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  // An object with none of a save's fields is some other file: kept aside, not written over.
  constexpr std::array kKeys = {"version", "isFirstPlay", "isOffQuestion", "unlockLevel", "levelRecords"};
  if (std::none_of(kKeys.begin(), kKeys.end(), [&](const char* key) { return j.contains(key); })) return std::nullopt;
  const engine::StoredFields fields(j, "The save file");
  DataSave save(fields.Bool("isFirstPlay", false), fields.Bool("isOffQuestion", false),
                Int32Field(fields, "unlockLevel", 1), {}, fields.Text("version", ""));
  if (const nlohmann::json* records = fields.Array("levelRecords"))
    for (const nlohmann::json& element : *records)
      save.levelRecords.push_back(RecordFromJson(element, static_cast<int32_t>(save.levelRecords.size() + 1)));
  return save;
}

std::string SaveFile::Encode(const DataSave& save) {
  // ToJson is ASCII and the key keeps ASCII out of the surrogates, so neither conversion can fail.
  const auto scramble = [](const std::string& json) {
    return *engine::Utf16ToUtf8(DataManager::EncryptDecrypt(*engine::Utf8ToUtf16(json)));
  };
  std::string indented = scramble(ToJson(save));
  if (indented.size() <= engine::kMaxReadSize) return indented;
  return scramble(ToJson(save, -1));
}

// Text that is not UTF-8, units that unscramble to invalid UTF-16 and text that is no save record
// all end as none; Read does not tell them apart.
std::optional<DataSave> SaveFile::Decode(std::string_view fileContent) {
  std::optional<std::u16string> units = engine::Utf8ToUtf16(fileContent);
  if (!units) return std::nullopt;
  std::optional<std::string> json = engine::Utf16ToUtf8(DataManager::EncryptDecrypt(*units));
  if (!json) return std::nullopt;
  return FromJson(*json);
}

SaveFile::ReadResult SaveFile::Read(int32_t levelCount) {
  const std::filesystem::path file = Path();
  unreadableKeptInPlace = false;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  std::string error;
  std::optional<std::string> content = engine::ReadFile(file, &error);
  std::optional<DataSave> save = content ? Decode(*content) : std::nullopt;
  if (save) {
    Repair(*save, levelCount);
    return {Status::Loaded, std::move(*save), std::nullopt};
  }
  const std::string why = content ? "its text is not a save record" : error;
  if (std::optional<std::filesystem::path> aside = engine::SetFileAside(file, &error)) {
    engine::Log::Warning("The save file " + file.string() + " could not be read; kept it as " + aside->string() +
                         " and started a new save: " + why);
    return {Status::Unreadable, {}, std::move(aside)};
  }
  unreadableKeptInPlace = true;
  engine::Log::Error("The save file " + file.string() + " could not be read, nor kept aside (" + error +
                     "); progress will not be saved over it");
  return {Status::Unreadable, {}, std::nullopt};
}

bool SaveFile::Write(const DataSave& save, std::string* error, std::error_code* code) {
  std::string why;
  std::error_code whyCode;
  if (unreadableKeptInPlace) {
    why = "the unreadable one is still in its place";
    whyCode = std::make_error_code(std::errc::file_exists);
  } else if (const std::string content = Encode(save); content.size() > engine::kMaxReadSize) {
    why = fmt::format("it would take {} bytes, more than the {} the game reads back", content.size(),
                      engine::kMaxReadSize);
    whyCode = std::make_error_code(std::errc::value_too_large);
  } else if (engine::WriteFileAtomic(Path(), content, &why, &whyCode)) {
    return true;
  }
  engine::Log::Error("Could not write the save file: " + why);
  if (error) *error = why;
  if (code) *code = whyCode;
  return false;
}

SaveFile::WriteResult SaveFile::WriteMerged(const DataSave& save, const DataSave& stored, int32_t levelCount) {
  WriteResult result;
  result.save = save;
  const std::optional<engine::FileLock> lock = engine::FileLock::Acquire(Path(), &result.error, &result.code);
  if (!lock) {
    engine::Log::Error("Could not write the save file: " + result.error);
    return result;
  }
  ReadResult onDisk = Read(levelCount);
  if (onDisk.status == Status::Loaded) result.save = Merge(save, stored, onDisk.save);
  result.keptAs = std::move(onDisk.keptAs);
  result.written = Write(result.save, &result.error, &result.code);
  return result;
}

DataSave SaveFile::Merge(const DataSave& mine, const DataSave& stored, const DataSave& onDisk) {
  DataSave merged = mine;
  if (DataManager::VersionCompare(onDisk.version, mine.version) > 0) merged.version = onDisk.version;
  merged.isFirstPlay = mine.isFirstPlay && onDisk.isFirstPlay;
  if (mine.isOffQuestion == stored.isOffQuestion) merged.isOffQuestion = onDisk.isOffQuestion;
  merged.unlockLevel = std::max(mine.unlockLevel, onDisk.unlockLevel);
  std::vector<LevelRecord>& records = merged.levelRecords;
  for (size_t i = 0; i < onDisk.levelRecords.size(); ++i) {
    const LevelRecord& theirs = onDisk.levelRecords[i];
    if (i == records.size()) {
      records.push_back(theirs);
      continue;
    }
    LevelRecord& record = records[i];
    // A record no other game has written since this one read it is this game's to change: stars
    // counted again by new thresholds may be fewer.
    const bool theirsUnchanged = i < stored.levelRecords.size() && stored.levelRecords[i] == theirs;
    if (!theirsUnchanged) record.starsGet = std::max(record.starsGet, theirs.starsGet);
    if (theirs.timeUsed != 0.0f && (record.timeUsed == 0.0f || theirs.timeUsed < record.timeUsed)) {
      record.timeUsed = theirs.timeUsed;
      record.stepUsed = theirs.stepUsed;
      record.bestRun = theirs.bestRun;  // the run belongs to the time it made
      record.hintsUsed = theirs.hintsUsed;
    }
  }
  return merged;
}
