/*
 * Keeps the player's own levels as files, with nothing cached: each query reads the disk again, so
 * a result shows what the files hold at that moment. A level's number ties its level file, its
 * line in the thresholds file, its description file and its record together. Save writes the first
 * three, and RecordWin reads the thresholds back to count the stars of a win. Most reading
 * problems end as an empty or missing result, while failed writes are logged and reported to the
 * caller.
 */
#include "data/OwnLevels.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/LevelReader.h"
#include "data/LevelWriter.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

fs::path LevelPath(int32_t n) { return OwnLevels::Folder() / (std::to_string(n) + ".json"); }
fs::path ThresholdsPath() { return OwnLevels::Folder() / "level.txt"; }
fs::path DescriptionPath(int32_t n) { return OwnLevels::Folder() / "Descriptions" / (std::to_string(n) + ".json"); }

// The whole stem has to be a number from 1 to kMostLevels: "12.json" gives 12, while "12a.json",
// "0.json" and "241.json" give none.
std::optional<int32_t> NumberOf(const fs::path& file) {
  const std::string stem = file.stem().string();
  int32_t n = 0;
  auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
  if (error != std::errc() || end != stem.data() + stem.size() || n < 1 || n > OwnLevels::kMostLevels)
    return std::nullopt;
  return n;
}

// The lines of "level.txt", each "time<TAB>steps".
std::vector<std::string> ThresholdLines() {
  std::vector<std::string> lines;
  const std::optional<std::string> text = engine::ReadFile(ThresholdsPath());
  if (!text) return lines;
  std::istringstream in(*text);
  // The newline that ends the last line adds no empty line here, so the count of lines is the
  // highest level number with a line. Save builds on that.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads the number at the front and ignores what follows it, such as a carriage return. A field
// without a number stays 0, which StarTargets takes as no target.
float Number(std::string_view field) {
  float value = 0.0f;
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

}  // namespace

fs::path OwnLevels::Folder() { return engine::Paths::DataFolder() / "MyLevels"; }

fs::path OwnLevels::RecordsPath() { return engine::Paths::DataFolder() / "myLevelRecords.json"; }

std::vector<int32_t> OwnLevels::List() {
  std::vector<int32_t> numbers;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::optional<int32_t> n = NumberOf(entry.path());
    if (!n) continue;
    const std::optional<std::string> text = LevelText(*n);
    // Each file is read and parsed in full, so a damaged level stays out of the list though its
    // number remains taken for Save.
    if (text && ReadPlayableLevelFile(*text).file) numbers.push_back(*n);
  }
  // A directory is walked in no particular order.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::optional<std::string> OwnLevels::LevelText(int32_t n) { return engine::ReadFile(LevelPath(n)); }

std::optional<StarTargets> OwnLevels::TargetsOf(int32_t n) {
  const std::vector<std::string> lines = ThresholdLines();
  // Line n sits at index n - 1; with two lines in the file, level 3 has no targets.
  if (n < 1 || static_cast<size_t>(n) > lines.size()) return std::nullopt;
  const std::string& line = lines[static_cast<size_t>(n) - 1];
  const size_t tab = line.find('\t');
  if (tab == std::string::npos) return std::nullopt;
  return StarTargets{Number(std::string_view(line).substr(0, tab)), Number(std::string_view(line).substr(tab + 1))};
}

std::array<std::string, 3> OwnLevels::Descriptions(int32_t n) {
  std::array<std::string, 3> texts;
  const std::optional<std::string> text = engine::ReadFile(DescriptionPath(n));
  // Parsing without exceptions turns broken text into a discarded value, and a missing file gives
  // null. Neither is an object, so both end as three empty texts.
  const nlohmann::json record = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!record.is_object()) return texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string language(ToString(static_cast<Language>(i)));
    if (record.contains(language) && record[language].is_string()) texts[i] = record[language].get<std::string>();
  }
  return texts;
}

std::optional<std::string> OwnLevels::Description(int32_t n, Language language) {
  const std::array<std::string, 3> texts = Descriptions(n);
  const auto i = static_cast<size_t>(language);
  // An empty text counts as absent, so it falls through to the text at index 0.
  if (i < texts.size() && !texts[i].empty()) return texts[i];
  if (!texts[0].empty()) return texts[0];
  return std::nullopt;
}

OwnLevels::SaveResult OwnLevels::Save(const LevelDraft& draft, std::optional<int32_t> number) {
  SaveResult result;
  result.faults = draft.SaveFaults();
  // The validator holds every level to its step target, so a level is not kept without one.
  if (draft.targets().steps <= 0.0f) result.faults.push_back("the steps the third star asks for are not set");
  if (!result.faults.empty()) return result;
  int32_t n = number.value_or(0);
  // A new number lies past both the last threshold line and the highest numbered file: with 5
  // lines and a "7.json" it is 8. A level file that was removed leaves its line behind, which
  // keeps its number from being given again.
  if (!number) {
    const std::vector<std::string> lines = ThresholdLines();
    n = static_cast<int32_t>(lines.size()) + 1;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec))
      if (std::optional<int32_t> taken = NumberOf(entry.path())) n = std::max(n, *taken + 1);
  }
  // This also covers a number passed in by the caller, and it comes before any write.
  if (n < 1 || n > kMostLevels) {
    result.faults.push_back(fmt::format("there is room for {} own levels", kMostLevels));
    return result;
  }
  std::vector<std::string> lines = ThresholdLines();
  if (lines.size() < static_cast<size_t>(n)) lines.resize(static_cast<size_t>(n), "0\t0");
  lines[static_cast<size_t>(n) - 1] = fmt::format("{}\t{}", draft.targets().time, draft.targets().steps);
  std::string thresholds;
  for (const std::string& line : lines) thresholds += line + "\n";
  nlohmann::json descriptions = nlohmann::json::object();
  // A language left blank reads the English description, as shipped levels not translated yet do.
  for (Language language : {Language::en, Language::Tchinese, Language::Schinese})
    if (draft.description(language) != LevelDraft::Description{})
      descriptions[std::string(ToString(language))] = draft.DescriptionText(language);
  std::string error;
  // The first write that fails stops the rest. As the level file is the last, a new level that
  // failed halfway does not show up in List.
  if (!engine::WriteFileAtomic(ThresholdsPath(), thresholds, &error) ||
      !engine::WriteFileAtomic(DescriptionPath(n), descriptions.dump(2) + "\n", &error) ||
      !engine::WriteFileAtomic(LevelPath(n), WriteLevelFile(draft.ToLevel()), &error)) {
    engine::Log::Error("Could not save the level: " + error);
    result.faults.push_back("the level could not be written: " + error);
    return result;
  }
  engine::Log::Info(fmt::format("Saved own level {} to {}", n, LevelPath(n).string()));
  result.number = n;
  return result;
}

std::vector<LevelRecord> OwnLevels::Records() {
  std::vector<LevelRecord> records;
  std::error_code ec;
  // Before the first win there is no file, which is normal and gets no warning.
  if (!fs::exists(RecordsPath(), ec)) return records;
  const std::optional<std::string> text = engine::ReadFile(RecordsPath());
  const nlohmann::json list = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!list.is_array()) {
    engine::Log::Warning("The own levels' records cannot be read; they start afresh");
    return records;
  }
  for (const nlohmann::json& item : list) {
    if (!item.is_object()) continue;
    LevelRecord r;
    // A missing number reads as 0 and is dropped by the range check below.
    r.levelNum = item.value("levelNum", 0);
    r.starsGet = std::clamp(item.value("starsGet", 0), 0, 3);
    r.stepUsed = std::max(item.value("stepUsed", 0), 0);
    r.timeUsed = std::max(item.value("timeUsed", 0.0f), 0.0f);
    r.hintsUsed = std::max(item.value("hintsUsed", 0), 0);
    if (r.levelNum >= 1 && r.levelNum <= kMostLevels) records.push_back(r);
  }
  return records;
}

LevelRecord OwnLevels::RecordOf(int32_t n) {
  for (const LevelRecord& r : Records())
    if (r.levelNum == n) return r;
  return LevelRecord(n);
}

bool OwnLevels::RecordWin(int32_t n, float time, int32_t steps, int32_t hints) {
  std::vector<LevelRecord> records = Records();
  auto it = std::find_if(records.begin(), records.end(), [&](const LevelRecord& r) { return r.levelNum == n; });
  // Inserting may move the records in memory, so the iterator is taken anew from insert.
  if (it == records.end()) it = records.insert(records.end(), LevelRecord(n));
  // Without a threshold line both targets are 0, and any win earns three stars.
  const StarTargets targets = TargetsOf(n).value_or(StarTargets{});
  // Stars and best time are kept apart. With targets of 30 s and 12 steps, a win in 29 s and 10
  // steps gives 3 stars; a later one in 25 s and 14 steps is worth 2, so the stars stay at 3 while
  // time and steps become 25 and 14.
  it->starsGet = std::max(it->starsGet, targets.StarsFor(time, steps));
  // A time of 0 means no win so far. An equal time keeps the earlier run, and steps and hints
  // change only along with the time they belong to.
  if (it->timeUsed == 0.0f || it->timeUsed > time) {
    it->timeUsed = time;
    it->stepUsed = steps;
    it->hintsUsed = hints;
  }
  nlohmann::json list = nlohmann::json::array();
  // The whole list is written anew, so the records of the other levels must be carried along.
  for (const LevelRecord& r : records)
    list.push_back({{"levelNum", r.levelNum}, {"starsGet", r.starsGet}, {"stepUsed", r.stepUsed}, {"timeUsed", r.timeUsed},
                    {"hintsUsed", r.hintsUsed}});
  std::string error;
  if (!engine::WriteFileAtomic(RecordsPath(), list.dump(2) + "\n", &error)) {
    engine::Log::Error("Could not write the own levels' records: " + error);
    return false;
  }
  return true;
}
