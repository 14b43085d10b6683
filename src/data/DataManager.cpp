/*
 * Keeps the stage being played, the player's progress and the preferences, and moves them between
 * memory and storage. Awake loads the save, and Start then reads preferences and star thresholds,
 * which a pending recount of stars needs. Level text comes from a source chosen by level number
 * and mode, and is parsed and checked before it replaces the stage fields. Progress is written
 * through WriteSave, which takes the merged result back into memory. Numbers above MAX_STAGE_NUM
 * stand for the player's own levels, so a change of that limit also shifts their numbers and
 * pages.
 */
#include "data/DataManager.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/LevelReader.h"
#include "data/OnlineLevelList.h"
#include "data/OwnLevels.h"
#include "data/SaveFile.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/Render.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"

engine::Handle<DataManager> DataManager::instance;

void DataManager::Awake() {
  instance = this;
  currentLevel = 0;
  LoadUserData();
  StartRoutine(FinishStartUp(), "FinishStartUp");
}

// The recount comes last because TargetsOf reads the thresholds that LevelDifficutyInit loads. Run
// earlier, it would find no targets for the shipped levels, skip their records and still clear its
// flag.
void DataManager::Start() {
  PlayerPrefInit();
  LevelDifficutyInit();
  if (starsToRecount_) RecountStars();
}

namespace {

// A page holds 24 levels and a part-filled page counts as a whole one: 0 levels give 0 pages, 24
// give 1 and 25 give 2. Dividing as double keeps the fraction that ceil needs.
int32_t PagesFor(int32_t levels) { return static_cast<int32_t>(std::ceil(static_cast<double>(levels) / 24.0)); }

}  // namespace

// Loading the save completes one frame after it began; the start-up goes on from there.
engine::Routine DataManager::FinishStartUp() {
  co_await engine::NextFrame();
  // The download is started but not awaited, so the steps below do not wait for the network.
  // CloudLevelCheck refreshes the own levels again when the level count changes.
  if (developmentMode == DevelopmentMode::InnerTest_cloud) StartRoutine(GetOnlineLevels(), "GetOnlineLevels");
  RefreshOwnLevels();
  engine::Application::SetVSync(false);
  engine::Application::SetTargetFrameRate(60);
}

// ---- Level side ----

std::optional<std::string_view> DataManager::LevelFolder(DevelopmentMode mode) {
  switch (mode) {
    case DevelopmentMode::Release: return "Levels(Release)/";
    case DevelopmentMode::Demo: return "Levels(Demo)/";
    case DevelopmentMode::InnerTest_local: return "Levels(Test)/";
    // Cloud levels have no resource folder. They, and a value outside the enum, end at the nullopt
    // below, so callers test the result before using it.
    case DevelopmentMode::InnerTest_cloud: break;
  }
  return std::nullopt;
}

// Demo and local test levels fall back to the Release folder: level 7 in Demo tries
// "Levels(Demo)/7", then "Levels(Release)/7". `path` keeps the first name tried, which is the one
// an error message then shows, and stays untouched when the mode has no folder.
std::optional<std::string> DataManager::ShippedLevelText(DevelopmentMode mode, int32_t n, std::string& path) {
  std::optional<std::string_view> folder = LevelFolder(mode);
  if (!folder) return std::nullopt;
  path = fmt::format("{}{}", *folder, n);
  std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text && mode != DevelopmentMode::Release)
    text = engine::Resources::LoadText(fmt::format("{}{}", *LevelFolder(DevelopmentMode::Release), n));
  return text;
}

void DataManager::ChooseLevel(int32_t n) { currentLevel = n; }

// Own levels may have gaps in their numbers, so the next one is searched for rather than counted.
// With MAX_STAGE_NUM 100 and own levels 2 and 5, level 102 leads to 105, and 105 returns false.
// The last shipped level does not lead on into the own levels. On false, currentLevel is
// unchanged.
bool DataManager::ToNextLevel() {
  if (IsOwnLevel(currentLevel)) {
    const auto next = std::upper_bound(ownLevels.begin(), ownLevels.end(), OwnNumber(currentLevel));
    if (next == ownLevels.end()) return false;
    currentLevel = MAX_STAGE_NUM + *next;
    return true;
  }
  if (currentLevel >= MAX_STAGE_NUM) return false;
  currentLevel += 1;
  return true;
}

// Own levels start on a fresh page after the shipped ones, so the two page counts are rounded up
// separately and added: 30 shipped and 3 own levels make 2 + 1 pages.
void DataManager::RefreshOwnLevels() {
  ownLevels = OwnLevels::List();
  LevelPages = ShippedPages() + PagesFor(static_cast<int32_t>(ownLevels.size()));
}

int32_t DataManager::ShippedPages() const { return PagesFor(MAX_STAGE_NUM); }

// The binary search relies on ownLevels being sorted in ascending order, as does upper_bound in
// ToNextLevel. A number above MAX_STAGE_NUM with no entry in the list is not an own level.
bool DataManager::IsOwnLevel(int32_t level) const {
  return level > MAX_STAGE_NUM && std::binary_search(ownLevels.begin(), ownLevels.end(), level - MAX_STAGE_NUM);
}

// Returns 0 for a level that is not the player's own, so callers ask IsOwnLevel first.
int32_t DataManager::OwnNumber(int32_t level) const { return IsOwnLevel(level) ? level - MAX_STAGE_NUM : 0; }

// Level n sits at index n - 1, so 0 and below are turned away before indexing. A level with no
// record yet gets a fresh one by value, and the stored list does not grow.
LevelRecord DataManager::RecordOf(int32_t level) const {
  if (IsOwnLevel(level)) return OwnLevels::RecordOf(OwnNumber(level));
  if (level >= 1 && static_cast<size_t>(level) <= levelRecords.size()) return levelRecords[static_cast<size_t>(level) - 1];
  return LevelRecord(level);
}

std::optional<std::string> DataManager::DescriptionOf(int32_t level) const {
  if (IsOwnLevel(level)) return OwnLevels::Description(OwnNumber(level), languageValue);
  const std::string number = std::to_string(level);
  // A record that is missing, is not an object or lacks a string under "contents" gives nullopt. A
  // malformed translation therefore falls back to the shared record just as a missing one does.
  auto contents = [](const std::optional<nlohmann::json>& record) -> std::optional<std::string> {
    if (!record || !record->is_object() || !record->contains("contents") || !(*record)["contents"].is_string())
      return std::nullopt;
    return (*record)["contents"].get<std::string>();
  };
  // A translated description sits beside the language's other texts; English and any level not
  // translated yet read the shared record.
  if (languageValue != Language::en)
    if (auto text = contents(engine::Resources::LoadData("Dialogues/" + std::string(ToString(languageValue)) + "/" + number)))
      return text;
  return contents(engine::Resources::LoadData("Dialogues/" + number));
}

// The work sits in LoadCurrentLevel so that its several early returns all come back here and the
// flag is lowered on failure as well as on success.
bool DataManager::LoadLevelFile() {
  isLoadingLevel = true;
  bool loaded = LoadCurrentLevel();
  isLoadingLevel = false;
  return loaded;
}

// Text, parsing and checking can each fail, and each failure returns before a stage field is
// assigned, so the previously loaded stage stays in place. FileToDataManager logs its own reason.
bool DataManager::LoadCurrentLevel() {
  std::string error;
  std::optional<std::string> text = CurrentLevelText(error);
  if (!text) {
    engine::Log::Error(fmt::format("Level {} not loaded: {}", currentLevel, error));
    return false;
  }
  LevelReadResult read = ReadLevelFile(*text);
  if (!read.file) {
    engine::Log::Error(fmt::format("Level {} not loaded: {}", currentLevel, read.error));
    return false;
  }
  if (!FileToDataManager(*read.file)) return false;
  engine::Log::Info("=== Load ===");
  return true;
}

// The override wins over everything, and own levels are tried before the mode is looked at, so
// they can be played in cloud mode too. Every path that returns nullopt fills `error`, which the
// caller logs.
std::optional<std::string> DataManager::CurrentLevelText(std::string& error) const {
  if (levelTextOverride) return levelTextOverride;
  if (IsOwnLevel(currentLevel)) {
    std::optional<std::string> text = OwnLevels::LevelText(OwnNumber(currentLevel));
    if (!text) error = fmt::format("own level {} cannot be read", OwnNumber(currentLevel));
    return text;
  }
  if (developmentMode != DevelopmentMode::InnerTest_cloud) {
    if (!LevelFolder(developmentMode)) {
      error = fmt::format("unknown development mode {}", static_cast<int32_t>(developmentMode));
      return std::nullopt;
    }
    std::string path;
    std::optional<std::string> text = ShippedLevelText(developmentMode, currentLevel, path);
    if (!text) error = fmt::format("no resource \"{}\"", path);
    return text;
  }

  // Online level n is entry n - 1 of onlineFiles. While that list is empty, as during a download,
  // each number is refused here.
  if (currentLevel < 1 || static_cast<size_t>(currentLevel) > onlineFiles.size()) {
    error = fmt::format("there are {} online levels", onlineFiles.size());
    return std::nullopt;
  }
  const std::string& name = onlineFiles[static_cast<size_t>(currentLevel) - 1];
  engine::Log::Info(name);
  // Online names come from a server; one that is not a bare file name could reach outside the
  // levels folder.
  if (!engine::IsPlainFileName(name)) {
    error = fmt::format("\"{}\" is not a plain file name", name);
    return std::nullopt;
  }
  std::filesystem::path file = OnlineLevelFolder() / name;
  std::optional<std::string> text = engine::ReadFile(file, &error);
  if (!text) error = "cannot read the level file: " + error;
  return text;
}

// The check precedes the first assignment, so a refused level cannot leave a mixture of old and
// new stage data behind.
bool DataManager::FileToDataManager(const DataFile& loadData) {
  if (auto fault = CheckLevel(loadData)) {
    engine::Log::Error("Level data refused: " + *fault);
    return false;
  }
  stageSize = loadData.stageSize;
  portalArray = loadData.portalArray;
  portalPosition = IntToVector(loadData.portalPosition);
  cubeGroupList = loadData.cubeGroupList;
  batchFlow = BatchFlow(loadData.batchFlow);
  // Has to follow the assignment of stageSize, which gives the grid its extent. The cubes are not
  // entered here; CreateArrayData does that from cubeGroupList.
  ResetArrayData();
  return true;
}

void DataManager::ResetArrayData() { cubeTypeArray = OccupancyGrid(stageSize); }

// Fills the grid from the cube groups, all or nothing. The first cube outside the stage resets the
// grid and returns false, so no caller meets a half-filled one.
bool DataManager::CreateArrayData() {
  ResetArrayData();
  for (const auto& group : cubeGroupList) {
    for (const CubeData& cube : group->cubeList) {
      if (cubeTypeArray.Set({cube.PosX, cube.PosY, cube.PosZ}, static_cast<CubeType>(cube.cubeType))) continue;
      engine::Log::Error(fmt::format("Cube of group \"{}\" at ({}, {}, {}) lies outside the stage of size {}",
                                     group->groupName, cube.PosX, cube.PosY, cube.PosZ, stageSize));
      ResetArrayData();
      return false;
    }
  }
  return true;
}

// Writes through what cubeTypeArrayCopy() returns, so changes made there during play leave
// cubeTypeArray as it was built.
void DataManager::CopyArrayData() { cubeTypeArrayCopy() = cubeTypeArray; }

// Moves the live grid to storage lent by the caller, or back to storedLiveGrid_ when `home` is
// null. The contents are copied before the pointer switches, so the old home must still exist at
// the call. A lender has to call this with null before its grid goes away, or liveGrid_ would
// dangle.
void DataManager::KeepLiveGridIn(OccupancyGrid* home) {
  OccupancyGrid* to = home ? home : &storedLiveGrid_;
  if (to == liveGrid_) return;
  *to = *liveGrid_;
  liveGrid_ = to;
}

// Here -1 means the start batch, -2 the end batch, and 0 upwards the middle ones.
// GetIndexOfBatchData numbers them differently, so its result must not be passed in here.
std::shared_ptr<BatchData> DataManager::GetBatchDataByIndex(int32_t batchIndex) const {
  if (batchIndex == -1) return batchFlow.startBatch;
  if (batchIndex == -2) return batchFlow.endBatch;
  if (batchIndex >= 0 && static_cast<size_t>(batchIndex) < batchFlow.midBatch.size())
    return batchFlow.midBatch[static_cast<size_t>(batchIndex)];
  engine::Log::Error(fmt::format("No batch {} in a flow of {} middle batches", batchIndex, batchFlow.midBatch.size()));
  return nullptr;
}

// Gives positions along the whole flow: with three middle batches the start is 0, the middle ones
// are 1 to 3 and the end is 4. Batches are compared by pointer, so an equal copy is not found and
// gives -1.
int32_t DataManager::GetIndexOfBatchData(const std::shared_ptr<BatchData>& batchData) const {
  if (batchData == batchFlow.startBatch) return 0;
  const auto& middle = batchFlow.midBatch;
  if (batchData == batchFlow.endBatch) return static_cast<int32_t>(middle.size()) + 1;
  for (size_t p = 0; p < middle.size(); ++p)
    if (middle[p] == batchData) return static_cast<int32_t>(p) + 1;
  return -1;
}

// The first group with exactly this name wins, so a second group of the same name cannot be
// reached this way. No match gives null.
std::shared_ptr<CubeGroup> DataManager::GetCubeGroupByName(std::string_view name) const {
  for (const auto& group : cubeGroupList)
    if (group->groupName == name) return group;
  return nullptr;
}

// Goes by the group name stored in the cube, not by searching the groups' cube lists, so that name
// must be kept in step when a cube changes group.
std::shared_ptr<CubeGroup> DataManager::GetCubeGroupByCube(const CubeData& cubeData) const {
  return GetCubeGroupByName(cubeData.CubeGroupName);
}

// The numbers are grouped by axis: ten x values, then ten y, then ten z. Point 3 is built from
// entries 3, 13 and 23.
std::array<glm::vec3, 10> DataManager::IntToVector(std::span<const int32_t> intArray) {
  // Coordinates past the end of a short array read as 0.
  auto at = [&](size_t i) { return i < intArray.size() ? static_cast<float>(intArray[i]) : 0.0f; };
  std::array<glm::vec3, 10> vectors{};
  for (size_t i = 0; i < vectors.size(); ++i) vectors[i] = {at(i), at(10 + i), at(20 + i)};
  return vectors;
}

// Uses the same layout as IntToVector, so a change to one must be made in the other. CellOf turns
// each position into whole cell coordinates first.
std::array<int32_t, 30> DataManager::VectorToInt(const std::array<glm::vec3, 10>& vectorArray) {
  std::array<int32_t, 30> ints{};
  for (size_t i = 0; i < vectorArray.size(); ++i) {
    glm::ivec3 cell = CellOf(vectorArray[i]);
    ints[i] = cell.x;
    ints[10 + i] = cell.y;
    ints[20 + i] = cell.z;
  }
  return ints;
}

void DataManager::ListAllTestData() const {
  engine::Log::Info("Showing Test Data");
  const OccupancyGrid& live = cubeTypeArrayCopy();
  const int32_t n = live.Extent();
  for (int32_t x = 0; x < n; ++x)
    for (int32_t y = 0; y < n; ++y)
      for (int32_t z = 0; z < n; ++z)
        if (std::optional<CubeType> kind = live.Get({x, y, z}))
          engine::Log::Info(fmt::format("Pos: {} {} {} {}", x, y, z, ToString(*kind)));
}

// ---- Progress ----

namespace {

// Text of nothing but blanks returns early, so the second search is sure to find a character.
// Stripping "\r" lets tables with Windows line ends parse. For " 12\r", first is 1 and last is 2,
// which gives a length of 2.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The whole text as a number, or 0 when it is not one.
template <class T>
T NumberOr0(std::string_view text) {
  // from_chars does not skip leading blanks, hence the trim. Comparing `end` with the end of the
  // text rejects trailing characters: "12a" gives 0, as do empty text and a value too large for T.
  text = Trimmed(text);
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : T{};
}

// Returns at least one piece, even for empty text, which is why VersionNumbers may use parts[0]
// unchecked. A trailing separator adds an empty last piece. The pieces are views into `text` and
// must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    // At the last piece `end` is npos, so the length is huge and substr cuts it down to the rest
    // of the text.
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// Major, minor and patch; the first part carries one leading character before the major number.
std::array<int64_t, 3> VersionNumbers(std::string_view version) {
  // "v1.4" gives 1, 4, 0: missing parts count as 0, and parts after the third are ignored.
  std::vector<std::string_view> parts = Split(version, '.');
  if (!parts[0].empty()) parts[0].remove_prefix(1);
  std::array<int64_t, 3> numbers{};
  for (size_t i = 0; i < numbers.size() && i < parts.size(); ++i) numbers[i] = NumberOr0<int32_t>(parts[i]);
  return numbers;
}

}  // namespace

// A version in lastSave marks a save that was already adopted, and reading it again would
// overwrite progress made since.
void DataManager::LoadUserData() {
  if (!lastSave.version.empty()) {
    engine::Log::Info("already load user data");
    return;
  }
  engine::Log::Info("=== Loading User Data ===");
  SaveFile::ReadResult read = SaveFile::Read(MAX_STAGE_NUM);
  if (read.keptAs) TellPlayer({PlayerNotice::Kind::SaveKeptAside, {read.keptAs->string()}});
  if (read.status == SaveFile::Status::Loaded) {
    AdoptSave(std::move(read.save));
    currentUnlockLevelNum = lastSave.unlockLevel;
    // Stars in a save older than levelsChangedIn may have been earned by other thresholds. This
    // just sets a flag, because the thresholds are not read until Start.
    starsToRecount_ = VersionCompare(lastSave.version, levelsChangedIn) < 0;
    if (VersionCompare(lastSave.version, currentVersion) < 0) VersionUpdate();
    return;
  }
  // Whatever the reason no save was loaded, progress begins afresh with level 1 unlocked and one
  // record, and is written at once.
  isFirstPlay = true;
  isOffQuestion = false;
  currentUnlockLevelNum = 1;
  levelRecords = {LevelRecord(1)};
  SaveUserData();
}

// stored_ receives the same contents as lastSave, since WriteSave passes it to the merge as the
// state last known to be stored. It is copied from lastSave because `save` has been moved from by
// then. The unlocked level is left to the callers, which treat it differently.
void DataManager::AdoptSave(DataSave save) {
  lastSave = std::move(save);
  stored_ = lastSave;
  isFirstPlay = lastSave.isFirstPlay;
  isOffQuestion = lastSave.isOffQuestion;
  levelRecords = lastSave.levelRecords;
}

// On failure the progress in memory stays as it is, so a later save can try again. On success the
// fields are taken from the merged result, which may differ from what was passed in. Clearing
// winNotSavedTold_ lets a later failure be told to the player again.
SaveFile::WriteResult DataManager::WriteSave(const DataSave& save) {
  SaveFile::WriteResult result = SaveFile::WriteMerged(save, stored_, MAX_STAGE_NUM);
  if (result.keptAs) TellPlayer({PlayerNotice::Kind::SaveKeptAside, {result.keptAs->string()}});
  if (!result.written) return result;
  stored_ = result.save;
  isFirstPlay = stored_.isFirstPlay;
  isOffQuestion = stored_.isOffQuestion;
  currentUnlockLevelNum = stored_.unlockLevel;
  levelRecords = stored_.levelRecords;
  winNotSavedTold_ = false;
  return result;
}

SaveFile::WriteResult DataManager::SaveProgress() {
  SaveFile::WriteResult result =
      WriteSave(DataSave(isFirstPlay, isOffQuestion, currentUnlockLevelNum, levelRecords, currentVersion));
  if (result.written) engine::Log::Info("=== Save ===");
  return result;
}

// Drops the result for callers that do nothing about a failure. UpdateUserData calls SaveProgress
// directly because it has to tell the player.
void DataManager::SaveUserData() { SaveProgress(); }

namespace {

// The player can act on a folder that cannot be written to or a full disk; anything else is
// told in the system's words.
PlayerNotice WinNotSaved(const SaveFile::WriteResult& failure) {
  const std::error_code& code = failure.code;
  const std::string folder = engine::WriteTarget(SaveFile::Path()).value_or(SaveFile::Path()).parent_path().string();
  if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted ||
      code == std::errc::read_only_file_system)
    return {PlayerNotice::Kind::WinNotSavedReadOnly, {folder}};
  // std::errc has no value for an exceeded disk quota, so EDQUOT is compared as a raw number. The
  // category check matters because the same number can mean something else in another category.
  if (code == std::errc::no_space_on_device || code == std::errc::file_too_large ||
      (code.category() == std::generic_category() && code.value() == EDQUOT))
    return {PlayerNotice::Kind::WinNotSavedNoRoom, {folder}};
  return {PlayerNotice::Kind::WinNotSaved, {failure.error}};
}

}  // namespace

// Level n uses entry n - 1 of both lists, so both must reach that far. Level 0 and numbers past
// the table give nullopt.
std::optional<StarTargets> DataManager::TargetsOf(int32_t level) const {
  if (IsOwnLevel(level)) return OwnLevels::TargetsOf(OwnNumber(level));
  if (level < 1 || static_cast<size_t>(level) > timeRecords.size() || static_cast<size_t>(level) > stepRecords.size())
    return std::nullopt;
  return StarTargets{timeRecords[static_cast<size_t>(level) - 1], stepRecords[static_cast<size_t>(level) - 1]};
}

// Judges each stored best run again by the current thresholds, so stars can go down as well as up.
// Records without stars or a time, and levels without thresholds, are left alone. The save is
// written just when something changed.
void DataManager::RecountStars() {
  starsToRecount_ = false;
  int32_t changed = 0;
  for (LevelRecord& record : levelRecords) {
    const std::optional<StarTargets> targets = TargetsOf(record.levelNum);
    if (record.starsGet <= 0 || record.timeUsed <= 0.0f || !targets) continue;
    const int32_t stars = targets->StarsFor(record.timeUsed, record.stepUsed);
    if (stars == record.starsGet) continue;
    engine::Log::Info(fmt::format("Level {} changed since its best of {} steps in {} s: {} stars by its thresholds now, "
                                  "where {} were kept", record.levelNum, record.stepUsed, record.timeUsed, stars,
                                  record.starsGet));
    record.starsGet = stars;
    ++changed;
  }
  if (changed > 0) SaveUserData();
}

// A watched run records nothing, and a win on an own level goes to OwnLevels without touching the
// shipped records or the unlocked level. For the rest, the star count and the best run are updated
// separately, then the next level is unlocked and the whole is saved.
void DataManager::UpdateUserData(float time, int32_t steps, int32_t hints) {
  const int32_t level = currentLevel;
  if (watchedRun) {
    engine::Log::Info(fmt::format("The best run of level {} was watched; nothing is recorded", level));
    return;
  }
  if (IsOwnLevel(level)) {
    if (!OwnLevels::RecordWin(OwnNumber(level), time, steps, hints) && !winNotSavedTold_) {
      winNotSavedTold_ = true;
      TellPlayer({PlayerNotice::Kind::WinNotSaved, {"the records of your own levels could not be written"}});
    }
    return;
  }
  const std::optional<StarTargets> targets = TargetsOf(level);
  if (!targets) {
    engine::Log::Warning(fmt::format("Level {} has no star thresholds; its result is not recorded", level));
    return;
  }
  // Guarantees that index level - 1 exists before the reference below is taken.
  if (AppendMissingRecords(levelRecords, level))
    engine::Log::Warning(fmt::format("Added the missing progress records up to level {}", level));
  // This refers into levelRecords, so it must not be used once records are appended for the next
  // level or SaveProgress has replaced the list.
  LevelRecord& R = levelRecords[static_cast<size_t>(level) - 1];

  const int32_t stars = targets->StarsFor(time, steps);
  if (stars >= R.starsGet) R.starsGet = stars;
  // A time of 0 means no run is recorded yet. Steps, hints and inputs follow the fastest run as
  // one set: against a best of 40 s in 30 steps, 35 s in 50 steps replaces them all, while 40 s in
  // 20 steps changes none of them.
  if (R.timeUsed == 0.0f || R.timeUsed > time) {
    R.timeUsed = time;
    R.stepUsed = steps;
    R.hintsUsed = hints;
    // Inputs over the size limit are replaced by an empty string; keeping the old ones would pair
    // them with a time they did not produce.
    R.bestRun = runInputs.size() <= SaveFile::kMostRunBytes ? runInputs : std::string();
  }
  // Replaying a level below the newest unlocked one opens nothing further.
  if (level >= currentUnlockLevelNum) {
    // A record for the next level may exist already (all levels unlocked once); never add a second.
    AppendMissingRecords(levelRecords, level + 1);
    currentUnlockLevelNum += 1;
  }
  const SaveFile::WriteResult result = SaveProgress();
  // The player hears of a failed save once, not after each win, until a save succeeds and
  // WriteSave clears the flag.
  if (result.written || winNotSavedTold_) return;
  winNotSavedTold_ = true;
  TellPlayer(WinNotSaved(result));
}

// Negative when v1 is older, 0 when equal. The parts are compared as numbers, so "v1.9.0" against
// "v1.10.0" gives 9 - 10 = -1, where comparing text would put them the other way round. The
// subtraction is done in 64 bits and clamped, since the difference of two 32-bit numbers may not
// fit in 32.
int32_t DataManager::VersionCompare(std::string_view v1, std::string_view v2) {
  const std::array<int64_t, 3> a = VersionNumbers(v1);
  const std::array<int64_t, 3> b = VersionNumbers(v2);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<int32_t>(std::clamp<int64_t>(a[i] - b[i], INT32_MIN, INT32_MAX));
  return 0;
}

// Writes a copy that differs from the loaded save in its version alone. lastSave keeps the old
// version, which the log line needs.
void DataManager::VersionUpdate() {
  DataSave upgraded(lastSave);
  upgraded.version = currentVersion;
  if (WriteSave(upgraded).written)
    engine::Log::Info("=== Update from " + lastSave.version + " to " + currentVersion + " ===");
}

// Reads the save again so that existing stars and times are kept, then adds just the missing
// records and unlocks up to MAX_STAGE_NUM. Without a readable save it starts from an empty list.
void DataManager::CheatUserData() {
  SaveFile::ReadResult read = SaveFile::Read(MAX_STAGE_NUM);
  if (read.keptAs) TellPlayer({PlayerNotice::Kind::SaveKeptAside, {read.keptAs->string()}});
  if (read.status == SaveFile::Status::Loaded) {
    AdoptSave(std::move(read.save));
  } else {
    isFirstPlay = true;
    isOffQuestion = false;
    levelRecords.clear();
  }
  AppendMissingRecords(levelRecords, MAX_STAGE_NUM);
  currentUnlockLevelNum = MAX_STAGE_NUM;
  SaveUserData();
}

// XOR with the same key undoes itself, so one method serves both directions. The mask keeps the
// result within one UTF-16 unit.
std::u16string DataManager::EncryptDecrypt(std::u16string_view textToEncrypt) {
  std::u16string text(textToEncrypt);
  for (char16_t& unit : text) unit = static_cast<char16_t>((unit ^ key) & 0xFFFF);
  return text;
}

// Line n of the table belongs to level n and holds a time and a step threshold separated by a tab.
// The lists are cleared first so that a second call does not append. Without the table, wins on
// shipped levels are not recorded.
void DataManager::LevelDifficutyInit() {
  timeRecords.clear();
  stepRecords.clear();
  std::optional<std::string> text = engine::Resources::LoadText("level");
  if (!text) {
    engine::Log::Warning("No star thresholds: the resource \"level\" is missing");
    return;
  }
  for (std::string_view line : Split(*text, '\n')) {
    std::vector<std::string_view> fields = Split(line, '\t');
    // Ends the table at the first line without a tab, such as the empty piece after a final
    // newline. Skipping the line instead would shift later levels onto the wrong thresholds.
    if (fields.size() < 2) break;
    // Both lists grow together, so they stay equal in length. A field that is not a number becomes
    // 0.
    timeRecords.push_back(NumberOr0<float>(fields[0]));
    stepRecords.push_back(NumberOr0<float>(fields[1]));
  }
}

// ---- Preferences and key bindings ----

namespace {

// Ties a control to its member, its preference name and its default through member pointers, so
// loading, saving and resetting are loops over one table. A new control needs a row here and a
// larger array size.
struct KeyBinding {
  ControlKeys control;
  engine::KeyCode DataManager::*field;
  std::string DataManager::*pref;
  engine::KeyCode defaultKey;
};

// In the order the defaults are stored.
constexpr std::array<KeyBinding, 13> kKeyBindings = {{
    {ControlKeys::Up, &DataManager::upKey, &DataManager::upKeyPref, engine::KeyCode::W},
    {ControlKeys::Down, &DataManager::downKey, &DataManager::downKeyPref, engine::KeyCode::S},
    {ControlKeys::Left, &DataManager::leftKey, &DataManager::leftKeyPref, engine::KeyCode::A},
    {ControlKeys::Right, &DataManager::rightKey, &DataManager::rightKeyPref, engine::KeyCode::D},
    {ControlKeys::Front, &DataManager::frontKey, &DataManager::frontKeyPref, engine::KeyCode::E},
    {ControlKeys::Back, &DataManager::backKey, &DataManager::backKeyPref, engine::KeyCode::Q},
    {ControlKeys::ShowStep, &DataManager::showStepKey, &DataManager::showStepKeyPref, engine::KeyCode::LeftAlt},
    {ControlKeys::Select, &DataManager::selectKey, &DataManager::selectKeyPref, engine::KeyCode::Space},
    {ControlKeys::Undo, &DataManager::undoKey, &DataManager::undoKeyPref, engine::KeyCode::Z},
    {ControlKeys::Restart, &DataManager::restartKey, &DataManager::restartKeyPref, engine::KeyCode::R},
    {ControlKeys::OrbitLeft, &DataManager::orbitLeftKey, &DataManager::orbitLeftKeyPref, engine::KeyCode::J},
    {ControlKeys::OrbitRight, &DataManager::orbitRightKey, &DataManager::orbitRightKeyPref, engine::KeyCode::L},
    {ControlKeys::Hint, &DataManager::hintKey, &DataManager::hintKeyPref, engine::KeyCode::H},
}};

}  // namespace

// All the values below are read before the first callback or write, so a listener of volumesRead
// cannot alter what is read here.
void DataManager::PlayerPrefInit() {
  using engine::Preferences;
  const int music = Preferences::GetInt(musicValuePref, 100, 0, 100);
  const int sound = Preferences::GetInt(soundValuePref, 100, 0, 100);
  const int camera = Preferences::GetInt(cameraValuePref, 8, kCameraLowest, kCameraHighest);
  const std::string language = Preferences::GetString(langValuePref, ToString(Language::en));
  std::array<std::string, kKeyBindings.size()> keyNames;
  for (size_t i = 0; i < kKeyBindings.size(); ++i)
    keyNames[i] = Preferences::GetString(this->*kKeyBindings[i].pref, engine::KeyCodeName(kKeyBindings[i].defaultKey));

  volumesRead.Invoke(static_cast<float>(music), static_cast<float>(sound));
  cameraValue = static_cast<float>(camera);
  Preferences::SetInt(cameraValuePref, camera);
  Preferences::Flush();

  languageValue = Parse<Language>(language).value_or(Language::en);
  for (size_t i = 0; i < kKeyBindings.size(); ++i) {
    const KeyBinding& binding = kKeyBindings[i];
    std::optional<engine::KeyCode> bound = engine::ParseKeyCode(keyNames[i]);
    // A stored name that is not a key falls back to the default in memory; the loop does not
    // rewrite the preference.
    if (!bound) {
      engine::Log::Warning(fmt::format("The stored key \"{}\" of {} names no key; using {}", keyNames[i],
                                       this->*binding.pref, engine::KeyCodeName(binding.defaultKey)));
      bound = binding.defaultKey;
    }
    this->*binding.field = *bound;
  }
  // Select is set to Space at each start, whatever was stored for it. This follows the loop
  // because KeyCodeSave also compares the bindings for shared keys, which needs their fields
  // filled in.
  KeyCodeSave(ControlKeys::Select, engine::KeyCode::Space);
  SetLanguage();
  ApplyAccess(ReadAccess());
}

// Preference files from before these settings lack the keys: each takes its default.
AccessSettings DataManager::ReadAccess() const {
  using engine::Preferences;
  AccessSettings read;
  read.fullScreen = Preferences::GetInt(fullScreenPref, 0, 0, 1) != 0;
  // A stored size must be on the list: 110 is read as 100. An absent one takes the default of 100.
  read.textSize = AccessSettings::KnownTextSize(Preferences::GetInt(textSizePref, read.textSize));
  read.reducedMotion = Preferences::GetInt(reducedMotionPref, 0, 0, 1) != 0;
  read.glow = Preferences::GetInt(glowPref, 1, 0, 1) != 0;
  read.colourBlindLook = Preferences::GetInt(colourBlindLookPref, 0, 0, 1) != 0;
  return read;
}

// The size goes through KnownTextSize here as well as in ApplyAccess, so what is stored and what
// is shown agree.
void DataManager::SetAccess(const AccessSettings& settings) {
  using engine::Preferences;
  Preferences::SetInt(fullScreenPref, settings.fullScreen ? 1 : 0);
  Preferences::SetInt(textSizePref, AccessSettings::KnownTextSize(settings.textSize));
  Preferences::SetInt(reducedMotionPref, settings.reducedMotion ? 1 : 0);
  Preferences::SetInt(glowPref, settings.glow ? 1 : 0);
  Preferences::SetInt(colourBlindLookPref, settings.colourBlindLook ? 1 : 0);
  Preferences::Flush();
  ApplyAccess(settings);
}

// The event comes last, so listeners find `access`, the text scale and the glow setting already
// updated. A text size of 125 gives a scale of 1.25.
void DataManager::ApplyAccess(const AccessSettings& settings) {
  access = settings;
  access.textSize = AccessSettings::KnownTextSize(settings.textSize);
  engine::Text::sizeScale = static_cast<float>(access.textSize) / 100.0f;
  engine::ScreenEffects::glowShown = access.glow;
  accessChanged.Invoke(access);
}

// The field and the preference change together, so the new key works at once and is still there at
// the next start. A key already in use is accepted, with a warning.
void DataManager::KeyCodeSave(ControlKeys CK, engine::KeyCode keyCode) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (binding.control != CK) continue;
    this->*binding.field = keyCode;
    engine::Preferences::SetString(this->*binding.pref, engine::KeyCodeName(keyCode));
  }
  engine::Preferences::Flush();
  WarnSharedKeys();
}

// Allowed, but a player who bound one key twice by mistake finds one control gone dead.
void DataManager::WarnSharedKeys() const {
  // Starting j after i visits each pair once. Three controls on one key therefore give three
  // warnings.
  for (size_t i = 0; i < kKeyBindings.size(); ++i)
    for (size_t j = i + 1; j < kKeyBindings.size(); ++j) {
      const engine::KeyCode key = this->*kKeyBindings[i].field;
      if (key != this->*kKeyBindings[j].field) continue;
      engine::Log::Warning(fmt::format("{} and {} are both bound to {}; both answer to it", this->*kKeyBindings[i].pref,
                                       this->*kKeyBindings[j].pref, engine::KeyCodeName(key)));
    }
}

// Hands out a copy, so it has to be asked for again after a key is rebound. The undo, restart and
// orbit keys are not passed on.
engine::ControllerKeys DataManager::ControllerKeysBound() const {
  engine::ControllerKeys keys;
  keys.up = upKey;
  keys.down = downKey;
  keys.left = leftKey;
  keys.right = rightKey;
  keys.back = backKey;
  keys.front = frontKey;
  keys.select = selectKey;
  keys.showSteps = showStepKey;
  keys.hint = hintKey;
  return keys;
}

// Restores memory and preferences in one pass and flushes once at the end. The defaults are all
// different, so there is no check for shared keys.
void DataManager::KeyCodeToDefault() {
  for (const KeyBinding& binding : kKeyBindings) {
    this->*binding.field = binding.defaultKey;
    engine::Preferences::SetString(this->*binding.pref, engine::KeyCodeName(binding.defaultKey));
  }
  engine::Preferences::Flush();
}

// A control without a row in the table gives KeyCode::None.
engine::KeyCode DataManager::BoundKey(ControlKeys CK) const {
  for (const KeyBinding& binding : kKeyBindings)
    if (binding.control == CK) return this->*binding.field;
  return engine::KeyCode::None;
}

void DataManager::SetLanguage() {
  const std::string_view name = ToString(languageValue);
  engine::Localization::SetDefaultLanguage(name);
  engine::Localization::SetLanguage(name);
}

// ---- Online level catalogue ----

std::filesystem::path DataManager::OnlineLevelFolder() { return engine::Paths::StreamingAssetsFolder() / "levels"; }

// Empties the folder, fetches the list, downloads its levels side by side and counts those that
// arrived. MAX_STAGE_NUM is 0 in the meantime and gets the real count at the end.
engine::Routine DataManager::GetOnlineLevels() {
  int32_t count = 0;
  std::error_code ec;
  // Clearing old files matters for the later check that a level is stored: a file left from an
  // earlier run would pass for one just downloaded.
  std::filesystem::remove_all(OnlineLevelFolder(), ec);
  std::filesystem::create_directories(OnlineLevelFolder(), ec);
  onlineFiles.clear();
  // Until the levels are stored the map shows none, rather than tiles of levels not yet there.
  CloudLevelCheck(0);

  auto list = engine::Http::Get(levelServer + "/GetAllFiles.php", levelListLimits);
  // Captures by reference only: g++ 12 may destroy a non-trivial capture of an awaited temporary twice.
  co_await engine::Until([&list] { return list->done; });
  if (!list->response.ok) {
    engine::Log::Warning("The level list could not be fetched: " + list->response.error);
    TellPlayer({PlayerNotice::Kind::LevelListNotFetched, {levelServer, list->response.error}});
  }

  const std::vector<OnlineLevel> listed = ListOnlineLevels(list->response.body);
  for (const OnlineLevel& level : listed) {
    engine::Log::Info(level.localName);
    // The downloads run at the same time, and the wait below finds them by this routine name, so
    // the two strings must stay the same.
    StartRoutine(DonwloadOnlineLevel(level.serverName), "DonwloadOnlineLevel");
  }
  // A level becomes a tile only once it is stored: one that failed to download or was refused
  // would open an empty stage.
  co_await engine::Until([this] { return !IsRoutineRunning("DonwloadOnlineLevel"); });
  // Goes through the list in its own order, not the order in which downloads finished, because a
  // level's number is its place in onlineFiles. If the second of three failed, the third becomes
  // level 2.
  for (const OnlineLevel& level : listed) {
    if (!std::filesystem::is_regular_file(OnlineLevelFolder() / level.localName, ec)) continue;
    onlineFiles.push_back(level.localName);
    ++count;
  }
  // Tells apart a list that arrived but yielded no stored level from one that could not be
  // fetched, which has its own notice above.
  if (list->response.ok && count == 0) TellPlayer({PlayerNotice::Kind::LevelListEmpty, {levelServer}});
  CloudLevelCheck(count);
}

// Takes the name by value because the routine is suspended during the request and must own the
// text until it resumes.
engine::Routine DataManager::DonwloadOnlineLevel(std::string filename) {
  // The name becomes part of both a request address and a file path, so it is checked before
  // either is built.
  if (!IsOnlineLevelName(filename)) {
    engine::Log::Error("Not downloaded: " + Quoted(filename) + " is not a plain level file name");
    co_return;
  }
  auto request = engine::Http::Get(levelServer + "/levels/" + filename, levelFileLimits);
  co_await engine::Until([&request] { return request->done; });
  if (!request->response.ok) {
    engine::Log::Warning("The level " + filename + " could not be downloaded: " + request->response.error);
    co_return;
  }
  // The text is read as a level before it is written, so a refused one leaves no file for
  // GetOnlineLevels to count.
  if (LevelReadResult read = ReadPlayableLevelFile(request->response.body); !read.file) {
    engine::Log::Warning("The level " + filename + " was refused: " + read.error);
    co_return;
  }
  std::string error;
  // The file name must equal the localName that GetOnlineLevels looks for, or a stored level would
  // not become a tile.
  if (!engine::WriteFileAtomic(OnlineLevelFolder() / LocalLevelName(filename), request->response.body, &error))
    engine::Log::Error("The level " + filename + " could not be stored: " + error);
}

// Notices can arise before a listener exists, for instance while the save loads in Awake. They
// wait in untoldNotices_ until someone collects them.
void DataManager::TellPlayer(PlayerNotice notice) {
  if (NoticeListener::instance)
    NoticeListener::instance->Tell(notice);
  else
    untoldNotices_.push_back(std::move(notice));
}

// Hands over the waiting notices and leaves the list empty, so a second call does not repeat them.
std::vector<PlayerNotice> DataManager::TakeUntoldNotices() { return std::exchange(untoldNotices_, {}); }

// The limit is set first because RefreshOwnLevels works out the pages from it. Every online level
// counts as unlocked, and the records in memory are replaced by fresh ones for levels 1 to
// levelNum; with 0 there are none.
void DataManager::CloudLevelCheck(int32_t levelNum) {
  MAX_STAGE_NUM = levelNum;
  currentUnlockLevelNum = levelNum;
  RefreshOwnLevels();
  levelRecords.clear();
  AppendMissingRecords(levelRecords, levelNum);
}
