#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "data/AccessSettings.h"
#include "data/Enums.h"
#include "data/GameConfig.h"
#include "data/LevelRecords.h"
#include "data/OccupancyGrid.h"
#include "data/PlayerNotice.h"
#include "data/OnlineLevelList.h"
#include "data/ProgressRecords.h"
#include "data/SaveFile.h"
#include "data/SaveKey.h"
#include "platform/Http.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Signal.h"

// The long-lived owner of the game's data. The latest one created is the instance.
class DataManager : public engine::Component {
 public:
  static engine::Handle<DataManager> instance;

  // Creation reads the save; the rest of the start-up follows one frame later. Start reads the
  // preferences and the star thresholds.
  void Awake() override;
  void Start() override;

  // ---- Level side: the current level, its records and the occupancy grids ----

  int32_t MAX_STAGE_NUM = 0;
  int32_t LevelPages = 0;
  int32_t currentLevel = 0;  // from 1; 0 until a level is chosen
  bool isLoadingLevel = false;
  std::vector<std::string> onlineFiles;
  int32_t stageSize = 0;
  std::vector<std::shared_ptr<CubeGroup>> cubeGroupList;
  BatchFlow batchFlow;
  std::vector<TimelineData> timelineList;
  std::vector<int32_t> portalArray = std::vector<int32_t>(10, 0);
  std::array<glm::vec3, 10> portalPosition{};
  OccupancyGrid cubeTypeArray;      // the level's starting occupancy
  // The live occupancy that play reads and writes. While a play scene is in play it is kept in that
  // scene's board value (KeepLiveGridIn), so the value and the store read one grid; otherwise here.
  OccupancyGrid& cubeTypeArrayCopy() { return *liveGrid_; }
  const OccupancyGrid& cubeTypeArrayCopy() const { return *liveGrid_; }
  // Moves the live grid, as it stands, into `home`, which keeps it from then on; null brings it
  // back into the store. The holder moves it back before it goes.
  void KeepLiveGridIn(OccupancyGrid* home);
  bool KeepsLiveGridIn(const OccupancyGrid* home) const { return liveGrid_ == home; }
  DevelopmentMode developmentMode = DevelopmentMode::Release;
  // When set, the current level is read from this text instead of its level file (a level file
  // replayed from outside the game's assets).
  std::optional<std::string> levelTextOverride;

  // The resource folder of a mode's level files ("Levels(Release)/"); none for the cloud mode.
  static std::optional<std::string_view> LevelFolder(DevelopmentMode mode);
  // The text of level n in a mode that ships its levels: the mode's own file, else the release one,
  // so demo and test builds play the release set unless their folder holds a level of its own.
  // None when neither exists; `path` names the resource that was looked for first.
  static std::optional<std::string> ShippedLevelText(DevelopmentMode mode, int32_t n, std::string& path);

  void ChooseLevel(int32_t n);
  // The next level: the next shipped one, or after an own level the next own one; false at the end.
  bool ToNextLevel();

  // The player's own levels follow the shipped ones: own level n plays as level MAX_STAGE_NUM + n,
  // on the pages after the shipped pages. Their progress is kept apart (OwnLevels).
  std::vector<int32_t> ownLevels;  // the numbers of the own levels that read, ascending
  // Lists the own levels again and counts their pages into LevelPages.
  void RefreshOwnLevels();
  int32_t ShippedPages() const;
  bool IsOwnLevel(int32_t level) const;
  // The own level's number of a level number past the shipped ones; 0 for a shipped level.
  int32_t OwnNumber(int32_t level) const;
  // The best result of a level, shipped or own; a blank record when there is none.
  LevelRecord RecordOf(int32_t level) const;
  // The description record of a level in the current language (own levels from their folder).
  std::optional<std::string> DescriptionOf(int32_t level) const;

  // The current level's file text, or none with the reason in `error`.
  std::optional<std::string> CurrentLevelText(std::string& error) const;
  // Reads the current level's file into the store. On any fault it logs an error, changes no
  // field of the store and returns false.
  bool LoadLevelFile();
  // Takes a file into the store; a file the game cannot play is refused (error logged, false).
  bool FileToDataManager(const DataFile& loadData);

  void ResetArrayData();
  // False, with an error logged and an empty grid, when a cube lies outside the stage.
  bool CreateArrayData();
  void CopyArrayData();

  // -1 is the start batch, -2 the end batch, others index the middle batches; null (and an error
  // logged) for an index outside the flow.
  std::shared_ptr<BatchData> GetBatchDataByIndex(int32_t batchIndex) const;
  // By identity: start 0, middle 1..n, end n + 1; -1 for a batch not in the flow.
  int32_t GetIndexOfBatchData(const std::shared_ptr<BatchData>& batchData) const;
  // The first group of that exact name, or null.
  std::shared_ptr<CubeGroup> GetCubeGroupByName(std::string_view name) const;
  // The group a cube belongs to, named by its record.
  std::shared_ptr<CubeGroup> GetCubeGroupByCube(const CubeData& cubeData) const;

  static std::array<glm::vec3, 10> IntToVector(std::span<const int32_t> intArray);
  static std::array<int32_t, 30> VectorToInt(const std::array<glm::vec3, 10>& vectorArray);

  void ListAllTestData() const;

  // ---- Progress: the save file, the level records and the star thresholds ----

  bool isFirstPlay = false;
  bool isOffQuestion = false;
  DataSave lastSave;  // as last read from the file; its version is empty before any read
  std::string currentVersion = "v" CUBESHIFT_VERSION;
  // The version whose levels changed content (and thresholds) under numbers kept from before. A
  // save older than it has its won levels' stars counted again from their kept best time and steps,
  // by the thresholds as they now stand, once they are read; the best results themselves stay.
  std::string levelsChangedIn = "v0.2.0";
  int32_t currentUnlockLevelNum = 0;
  std::vector<LevelRecord> levelRecords;  // element k - 1 for level k, at least currentUnlockLevelNum
  std::vector<float> timeRecords;         // time threshold of level k at k - 1; 0 or below: none
  std::vector<float> stepRecords;         // step threshold, likewise
  bool forceUnlockAll = false;
  static constexpr int32_t key = kSaveKey;

  // Reads the save, or starts and writes a fresh one when there is none or it cannot be read.
  void LoadUserData();
  // Writes the progress merged with the file as it stands (see SaveFile::WriteMerged) and takes
  // the merged progress as its own, so wins of another game sharing the folder show here too.
  void SaveUserData();
  // The inputs of the run in progress, as replay tokens; the play scene keeps it and a best time
  // keeps it as the record's bestRun.
  std::string runInputs;
  // The best run being watched in the play scene, if any: a watched win is no result of the player's.
  std::optional<std::string> watchedRun;

  // Records a won current level (time in seconds) and the run that won it, unlocks the next one
  // and saves; a watched run records nothing. A win that cannot be saved is told to the player,
  // once until a save succeeds again.
  void UpdateUserData(float time, int32_t steps, int32_t hints = 0);
  // The star targets of level `level` (from 1); none for a level without a threshold line.
  std::optional<StarTargets> TargetsOf(int32_t level) const;
  // Negative when v1 is older than v2, zero when equal, positive when newer.
  static int32_t VersionCompare(std::string_view v1, std::string_view v2);
  void VersionUpdate();
  void CheatUserData();
  static std::u16string EncryptDecrypt(std::u16string_view textToEncrypt);
  void LevelDifficutyInit();

  // ---- Preferences and key bindings ----

  std::string musicValuePref = "Music";
  std::string soundValuePref = "Sound";
  std::string cameraValuePref = "CameraSensitivity";
  std::string langValuePref = "Language";
  std::string upKeyPref = "UpKey";
  std::string downKeyPref = "DownKey";
  std::string leftKeyPref = "LeftKey";
  std::string rightKeyPref = "RightKey";
  std::string frontKeyPref = "FrontKey";
  std::string backKeyPref = "BackKey";
  std::string showStepKeyPref = "ShowStepKey";
  std::string selectKeyPref = "SelectKey";
  std::string undoKeyPref = "UndoKey";
  std::string restartKeyPref = "RestartKey";
  std::string orbitLeftKeyPref = "OrbitLeftKey";
  std::string orbitRightKeyPref = "OrbitRightKey";
  std::string hintKeyPref = "HintKey";
  std::string fullScreenPref = "FullScreen";
  std::string textSizePref = "TextSize";
  std::string reducedMotionPref = "ReducedMotion";
  std::string glowPref = "Glow";
  std::string colourBlindLookPref = "ColourBlindLook";

  float musicValue = 100.0f;  // 0-100
  float soundValue = 100.0f;  // 0-100
  float cameraValue = 8.0f;  // kCameraLowest to kCameraHighest, the range of the options' slider
  static constexpr int kCameraLowest = 1;
  static constexpr int kCameraHighest = 20;
  Language languageValue = Language::en;
  engine::KeyCode upKey = engine::KeyCode::W;
  engine::KeyCode downKey = engine::KeyCode::S;
  engine::KeyCode leftKey = engine::KeyCode::A;
  engine::KeyCode rightKey = engine::KeyCode::D;
  engine::KeyCode frontKey = engine::KeyCode::E;
  engine::KeyCode backKey = engine::KeyCode::Q;
  engine::KeyCode showStepKey = engine::KeyCode::LeftAlt;
  engine::KeyCode selectKey = engine::KeyCode::Space;
  engine::KeyCode undoKey = engine::KeyCode::Z;
  engine::KeyCode restartKey = engine::KeyCode::R;
  engine::KeyCode orbitLeftKey = engine::KeyCode::J;   // the camera goes round to the side on its left
  engine::KeyCode orbitRightKey = engine::KeyCode::L;  // and on its right
  engine::KeyCode hintKey = engine::KeyCode::H;

  AccessSettings access;
  // The instance's settings, or the defaults without one.
  static AccessSettings CurrentAccess() { return instance ? instance->access : AccessSettings{}; }

  // Raised by PlayerPrefInit with the stored music and sound volumes, for the audio to apply.
  engine::Signal<float, float> volumesRead;
  // Raised with the settings when they are read and after every change, for the looks to follow.
  engine::Signal<const AccessSettings&> accessChanged;

  void PlayerPrefInit();
  // Binds a control and stores the key's name; a value outside ControlKeys binds nothing. Controls
  // may share a key (both answer to it); each such pair is logged as a warning.
  void KeyCodeSave(ControlKeys CK, engine::KeyCode keyCode);
  void KeyCodeToDefault();
  // What a game controller presses: the keys bound to the controls it plays.
  engine::ControllerKeys ControllerKeysBound() const;
  // The key a control is bound to; None for a value outside ControlKeys.
  engine::KeyCode BoundKey(ControlKeys CK) const;
  void SetLanguage();
  // Takes, stores and applies the access settings: text size and glow go to the renderer at once.
  void SetAccess(const AccessSettings& settings);

  // ---- Online level catalogue (cloud test mode) ----

  std::string levelServer{kDefaultLevelServer};  // scheme, host and port, no trailing "/"
  engine::HttpLimits levelListLimits{std::chrono::seconds(10), kMostLevelListBytes};
  engine::HttpLimits levelFileLimits{std::chrono::seconds(10), kMostLevelFileBytes};

  // Where the downloaded levels are kept.
  static std::filesystem::path OnlineLevelFolder();
  engine::Routine GetOnlineLevels();
  engine::Routine DonwloadOnlineLevel(std::string filename);
  void CloudLevelCheck(int32_t levelNum);

  // ---- Notices for the player ----

  // To the recorded NoticeListener, or kept for it until one is recorded.
  void TellPlayer(PlayerNotice notice);
  // The notices raised while no listener was recorded, in order; they are handed over once.
  std::vector<PlayerNotice> TakeUntoldNotices();

 private:
  engine::Routine FinishStartUp();
  AccessSettings ReadAccess() const;
  void ApplyAccess(const AccessSettings& settings);
  void WarnSharedKeys() const;
  // Takes a save that was read as the current progress, except for the unlocked level.
  void AdoptSave(DataSave save);
  // The stars of every won level that has a best time, by its thresholds; writes the save when any changed.
  void RecountStars();
  SaveFile::WriteResult WriteSave(const DataSave& save);
  SaveFile::WriteResult SaveProgress();

  DataSave stored_;  // the save as this game last read or wrote it
  OccupancyGrid storedLiveGrid_;
  OccupancyGrid* liveGrid_ = &storedLiveGrid_;
  bool winNotSavedTold_ = false;
  bool starsToRecount_ = false;  // the save read predates levelsChangedIn
  std::vector<PlayerNotice> untoldNotices_;
  bool LoadCurrentLevel();
};
