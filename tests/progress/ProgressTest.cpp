/*
 * Starts a DataManager against a save file in the fixture's data folder, plays wins through
 * UpdateUserData and compares the manager's fields, the file read back and the log. A test that
 * needs an earlier save writes it before StartDataManager, since the start reads it. The star
 * thresholds arrive some frames after the start, so the tests that play a win run two frames
 * first, then set currentLevel, which UpdateUserData takes as the level won. Unless a test
 * replaces them, level 1 asks for 40 s and 12 steps, level 2 for nothing and level 3 for 30 s and
 * 5 steps.
 */
#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/SaveFile.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Utf.h"
#include "progress/ProgressWorld.h"
#include "progress/RecordOf.h"
#include "progress/Together.h"
#include "NamedCases.h"

namespace {

using engine::Log;
using engine::LogLevel;

// Reads with 30 levels, the MAX_STAGE_NUM that StartDataManager sets, so both apply the same
// bounds. Reading is not passive: an unreadable file is moved aside and short records are
// completed, so compare the raw bytes where those matter. The EXPECT lets the test go on after a
// failed load.
DataSave SavedOnDisk() {
  SaveFile::ReadResult read = SaveFile::Read(30);
  EXPECT_EQ(read.status, SaveFile::Status::Loaded);
  return read.save;
}

using ProgressTest = ProgressWorld;

TEST_F(ProgressTest, FirstStartWritesAFreshSave) {
  DataManager* data = StartDataManager();
  EXPECT_TRUE(Log::Contains("=== Loading User Data ==="));
  EXPECT_TRUE(Log::Contains("=== Save ==="));
  EXPECT_EQ(SavedOnDisk(), DataSave(true, false, 1, {LevelRecord(1)}, "v1.0.1"));
  EXPECT_TRUE(data->isFirstPlay);
  EXPECT_EQ(data->currentUnlockLevelNum, 1);
  // lastSave holds what the start found, here nothing, although the file written by now says
  // v1.0.1.
  EXPECT_EQ(data->lastSave.version, "");
  EXPECT_EQ(data->currentLevel, 0);
  EXPECT_EQ(DataManager::instance.get(), data);

  // The rest of the start-up follows a frame later.
  engine::Application::SetVSync(true);
  // Both settings are given values the delayed start-up has to change, so the checks after the
  // frames prove that it ran.
  engine::Application::SetTargetFrameRate(0);
  EXPECT_EQ(data->LevelPages, 0);
  world.Frames(2);
  EXPECT_EQ(data->LevelPages, 2);  // 30 levels
  EXPECT_FALSE(engine::Application::IsVSync());
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  // Each row of the thresholds is a time, a tab and a step count, split here into two lists
  // indexed by level - 1. The newline after the last row adds no fourth entry.
  EXPECT_EQ(data->timeRecords, (std::vector<float>{40, 0, 30}));
  EXPECT_EQ(data->stepRecords, (std::vector<float>{12, 0, 5}));
}

TEST_F(ProgressTest, WinsKeepTheBestTimeAndNeverLowerStars) {
  DataManager* data = StartDataManager();
  world.Frames(2);
  data->currentLevel = 1;

  // 30 s is within 40 and 12 steps just meet 12, so all three stars are earned. Level 1 was the
  // highest unlocked, so the win also unlocks level 2 and appends its blank record.
  data->UpdateUserData(30.0f, 12);
  EXPECT_EQ(data->levelRecords, (std::vector<LevelRecord>{RecordOf(1, 3, 12, 30.0f), LevelRecord(2)}));
  EXPECT_EQ(data->currentUnlockLevelNum, 2);
  EXPECT_EQ(SavedOnDisk(), DataSave(true, false, 2, data->levelRecords, "v1.0.1"));

  // 20 steps miss the limit of 12, yet the three stars stay. The steps belong to the best time, so
  // 20 replaces 12 along with the faster 25 s.
  data->UpdateUserData(25.0f, 20);  // two stars this time, but faster
  EXPECT_EQ(data->levelRecords[0], RecordOf(1, 3, 20, 25.0f));

  // Time alone decides which result is kept: 28 s loses to 25 s, and the 5 steps go with it.
  data->UpdateUserData(28.0f, 5);  // slower with fewer steps: nothing to keep
  EXPECT_EQ(data->levelRecords[0], RecordOf(1, 3, 20, 25.0f));

  // A replay of an unlocked level appends nothing.
  EXPECT_EQ(data->levelRecords.size(), 2u);
  EXPECT_EQ(data->currentUnlockLevelNum, 2);
  EXPECT_EQ(SavedOnDisk().levelRecords, data->levelRecords);
}

TEST_F(ProgressTest, ThresholdsIncludeEqualityAndZeroMeansNone) {
  // Row 3 has a negative time, which like zero sets no limit: 999 s with 5 steps earns three
  // stars, and only a sixth step costs one.
  SetThresholds("40\t12\n0\t0\n-1\t5\n");
  DataManager* data = StartDataManager();
  world.Frames(2);
  struct Case {
    int32_t level;
    float time;
    int32_t steps;
    int32_t stars;
  };
  const Case cases[] = {
      {1, 40.0f, 12, 3}, {1, 40.01f, 12, 2}, {1, 39.0f, 13, 2}, {1, 41.0f, 13, 1},
      {2, 999.0f, 999, 3}, {3, 999.0f, 5, 3}, {3, 999.0f, 6, 2},
  };
  for (const Case& c : cases) {
    // Stars never go down, so each case needs records without any. Three of them let c.level - 1
    // index every level in the table.
    data->levelRecords.assign(3, LevelRecord(0));
    std::filesystem::remove(SaveFile::Path());  // else the save merges the last case's stars back in
    data->currentLevel = c.level;
    data->UpdateUserData(c.time, c.steps);
    EXPECT_EQ(data->levelRecords[c.level - 1].starsGet, c.stars) << c.level << " " << c.time << " " << c.steps;
  }
}

TEST_F(ProgressTest, ALevelWithoutThresholdsRecordsNothing) {
  DataManager* data = StartDataManager();
  world.Frames(2);
  // The first start logs a save of its own, which would defeat the check below that none was made.
  Log::Clear();
  // One level below the first and one past the three rows of thresholds.
  for (int32_t level : {0, 4}) {
    data->currentLevel = level;
    data->UpdateUserData(10.0f, 3);
  }
  EXPECT_EQ(data->levelRecords, std::vector<LevelRecord>{LevelRecord(1)});
  EXPECT_FALSE(Log::Contains("=== Save ==="));
  EXPECT_TRUE(LogHas(LogLevel::Warning, "Level 4 has no star thresholds"));
}

TEST_F(ProgressTest, ALevelBeyondTheRecordsGetsTheMissingRecordsFirst) {
  DataManager* data = StartDataManager();
  world.Frames(2);
  data->currentLevel = 3;
  // Only level 1 has a record so far. Blank ones for levels 2 and 3 come first, which keeps a
  // level's record at index level - 1, then the win fills the third and a blank fourth follows.
  data->UpdateUserData(20.0f, 5);
  EXPECT_EQ(data->levelRecords, (std::vector<LevelRecord>{LevelRecord(1), LevelRecord(2), RecordOf(3, 3, 5, 20.0f),
                                                          LevelRecord(4)}));
  // The unlock moves up by one, from 1 to 2, and does not jump to the level won.
  EXPECT_EQ(data->currentUnlockLevelNum, 2);
}

TEST_F(ProgressTest, AWinNeverAddsASecondRecordForALevel) {
  // Records beyond the unlocked levels, as left by an earlier unlock of all levels.
  ASSERT_TRUE(SaveFile::Write(DataSave(false, false, 2, {LevelRecord(1), LevelRecord(2), LevelRecord(3)}, "v1.0.1")));
  DataManager* data = StartDataManager();
  world.Frames(2);
  data->currentLevel = 2;
  // Level 2 is the highest unlocked, so the unlock rises to 3. Record 3 is already there, and
  // appending without looking would leave two for level 3 and break the match of index and level.
  data->UpdateUserData(20.0f, 5);
  EXPECT_EQ(data->currentUnlockLevelNum, 3);
  ASSERT_EQ(data->levelRecords.size(), 3u);
  for (size_t k = 0; k < data->levelRecords.size(); ++k) EXPECT_EQ(data->levelRecords[k].levelNum, k + 1);
}

TEST_F(ProgressTest, ShortRecordsInTheFileAreRepairedOnLoad) {
  // Three levels are unlocked but one record is stored. The load keeps that record and adds blanks
  // for levels 2 and 3, so the win of level 3 below has a record to fill and appends a fourth.
  ASSERT_TRUE(SaveFile::Write(DataSave(false, false, 3, {RecordOf(1, 2, 9, 12.5f)}, "v1.0.1")));
  DataManager* data = StartDataManager();
  EXPECT_EQ(data->levelRecords, (std::vector<LevelRecord>{RecordOf(1, 2, 9, 12.5f), LevelRecord(2), LevelRecord(3)}));
  EXPECT_TRUE(LogHas(LogLevel::Warning, "holds 1 level records for 3 unlocked levels"));
  world.Frames(2);
  data->currentLevel = 3;
  data->UpdateUserData(10.0f, 5);
  EXPECT_EQ(data->levelRecords.size(), 4u);
}

TEST_F(ProgressTest, AnOlderSaveUnlockingMillionsStartsBoundedAndIsUpgradedSmall) {
  ASSERT_TRUE(SaveFile::Write(DataSave(false, false, 5'000'000, {RecordOf(1, 2, 9, 12.5f)}, "v1.0.0")));
  DataManager* data = StartDataManager();
  // The bound is one past the 30 levels, the value reached by winning the last one.
  EXPECT_EQ(data->currentUnlockLevelNum, 31);
  EXPECT_EQ(data->levelRecords.size(), 31u);
  EXPECT_EQ(data->levelRecords[0], RecordOf(1, 2, 9, 12.5f));
  EXPECT_EQ(Log::Count("=== Update from v1.0.0 to v1.0.1 ==="), 1);
  // The upgrade writes the bounded list. One built from the number in the file would run to five
  // million records.
  EXPECT_LT(std::filesystem::file_size(SaveFile::Path()), 20'000u);
  EXPECT_EQ(SavedOnDisk().unlockLevel, 31);
  // A value out of bounds is repaired in place; only a file that cannot be read is moved aside.
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "savefile.mok.broken"));
}

// The result is the difference at the first part that differs: for 1.2.10 and 1.10.2 that is 2 -
// 10 = -8. A part that is missing or not a number counts as 0, so "v3" equals "v3.0.0", and the
// leading character need not be a v. The last case would give 4294967295, which is held at
// INT32_MAX.
TEST(VersionCompareTest, ComparesMajorThenMinorThenPatch) {
  struct Case {
    const char* v1;
    const char* v2;
    int32_t result;
  };
  const Case cases[] = {
      {"v1.2.10", "v1.10.2", -8}, {"v2.0.0", "v1.9.9", 1},   {"v1.0.0", "v1.0.1", -1},   {"v1.4.2", "v1.4.2", 0},
      {"", "v0.0.0", 0},          {"v1.x.3", "v1.0.3", 0},  {"v3", "v3.0.0", 0},        {"x10.0.0", "v9.9.9", 1},
      {"v2147483647.0.0", "v-2147483648.0.0", INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(DataManager::VersionCompare(c.v1, c.v2), c.result) << c.v1 << " " << c.v2;
}

TEST_F(ProgressTest, AnOlderSaveIsUpgradedOnce) {
  const std::vector<LevelRecord> records = {RecordOf(1, 3, 12, 30.0f), LevelRecord(2)};
  ASSERT_TRUE(SaveFile::Write(DataSave(false, true, 2, records, "v1.0.0")));
  StartDataManager();
  EXPECT_EQ(Log::Count("=== Update from v1.0.0 to v1.0.1 ==="), 1);
  EXPECT_EQ(SavedOnDisk(), DataSave(false, true, 2, records, "v1.0.1"));

  StartDataManager();  // the next start finds the file current
  // The log is not cleared between the starts, so a count still at 1 shows that the second one
  // upgraded nothing.
  EXPECT_EQ(Log::Count("=== Update from v1.0.0 to v1.0.1 ==="), 1);
}

TEST_F(ProgressTest, ANewerSaveIsUsedUnchanged) {
  ASSERT_TRUE(SaveFile::Write(DataSave(false, false, 1, {LevelRecord(1)}, "v2.0.0")));
  const auto before = engine::ReadFile(SaveFile::Path());
  DataManager* data = StartDataManager();
  EXPECT_EQ(data->lastSave.version, "v2.0.0");
  EXPECT_EQ(engine::ReadFile(SaveFile::Path()), before);
  // A rewrite with equal content would pass the comparison of bytes, so the log has to show that
  // no save took place.
  EXPECT_FALSE(Log::Contains("=== Save ==="));
}

TEST_F(ProgressTest, AnUnreadableSaveIsKeptAsideAndTheStartCompletes) {
  // 40 bytes end well before the object closes, so what is left cannot be parsed.
  const std::string broken = SaveFile::Encode(DataSave(false, false, 5, {}, "v1.0.1")).substr(0, 40);
  std::ofstream(SaveFile::Path(), std::ios::binary) << broken;
  DataManager* data = StartDataManager();
  EXPECT_TRUE(LogHas(LogLevel::Warning, "could not be read; kept it as"));
  EXPECT_EQ(engine::ReadFile(dataDir() / "savefile.mok.broken"), broken);
  // With the broken file moved away, the start goes on as a first one and writes a fresh save in
  // its place.
  EXPECT_EQ(SavedOnDisk(), DataSave(true, false, 1, {LevelRecord(1)}, "v1.0.1"));
  world.Frames(2);
  EXPECT_EQ(data->LevelPages, 2);
}

TEST_F(ProgressTest, AFailedWriteKeepsTheLastGoodSave) {
  DataManager* data = StartDataManager();
  world.Frames(2);
  // A folder at the temporary path makes the write fail before the real save is touched, which is
  // why the old content can still be read below.
  std::filesystem::create_directory(engine::AtomicTempPath(SaveFile::Path()));
  Log::Clear();
  data->currentLevel = 1;
  data->UpdateUserData(30.0f, 12);
  EXPECT_TRUE(LogHas(LogLevel::Error, "Could not write the save file"));
  EXPECT_FALSE(Log::Contains("=== Save ==="));
  EXPECT_EQ(SavedOnDisk(), DataSave(true, false, 1, {LevelRecord(1)}, "v1.0.1"));
}

TEST_F(ProgressTest, GamesSharingTheSaveNeverLoseEachOthersWins) {
  constexpr int kGames = 8;
  // Eight rows, one for each game's level. With the fixture's three, levels 4 to 8 would record
  // nothing.
  SetThresholds("40\t12\n40\t12\n40\t12\n40\t12\n40\t12\n40\t12\n40\t12\n40\t12\n");
  std::vector<LevelRecord> blank;
  AppendMissingRecords(blank, kGames);
  ASSERT_TRUE(SaveFile::Write(DataSave(false, false, kGames, blank, "v1.0.1")));
  DataManager* data = nullptr;  // each game's own, read when it starts
  const int failed = RunTogether(
      kGames,
      [&](int) {
        data = StartDataManager();
        world.Frames(2);
      },
      [&](int game) {
        // Game g wins level g + 1 in 10 + g seconds and 5 steps, within 40 s and 12 steps, hence
        // three stars each.
        data->currentLevel = game + 1;
        data->UpdateUserData(10.0f + static_cast<float>(game), 5);
      });
  ASSERT_EQ(failed, 0);
  const DataSave saved = SavedOnDisk();
  // The win of level 8, the last one unlocked, opens level 9 with a blank record. The other wins
  // survive only if each save merges in what the file holds at that moment.
  EXPECT_EQ(saved.unlockLevel, kGames + 1);
  ASSERT_EQ(saved.levelRecords.size(), static_cast<size_t>(kGames + 1));
  for (int game = 0; game < kGames; ++game)
    EXPECT_EQ(saved.levelRecords[static_cast<size_t>(game)], RecordOf(game + 1, 3, 5, 10.0f + static_cast<float>(game)))
        << "level " << game + 1;
}

TEST_F(ProgressTest, ASaveTakesInTheWinsOfAnotherGame) {
  DataManager* data = StartDataManager();
  world.Frames(2);
  // Written after the manager has loaded, so it learns of these wins only when it saves its own.
  ASSERT_TRUE(SaveFile::Write(DataSave(false, false, 3, {RecordOf(1, 2, 8, 33.0f), RecordOf(2, 1, 4, 9.0f),
                                                          LevelRecord(3)},
                                       "v1.0.1")));
  data->currentLevel = 1;
  data->UpdateUserData(30.0f, 12);
  // Level 1 takes the 30 s and 12 steps played here over 33 s and 8 steps. Level 2 and the unlock
  // of 3 come from the file, and the manager's own fields must take them in too.
  const std::vector<LevelRecord> both = {RecordOf(1, 3, 12, 30.0f), RecordOf(2, 1, 4, 9.0f), LevelRecord(3)};
  EXPECT_EQ(SavedOnDisk(), DataSave(false, false, 3, both, "v1.0.1"));
  EXPECT_EQ(data->levelRecords, both);
  EXPECT_EQ(data->currentUnlockLevelNum, 3);
}

TEST_F(ProgressTest, AWinThatCannotBeSavedIsToldOnceUntilASaveSucceeds) {
  DataManager* data = StartDataManager();
  world.Frames(2);
  const auto blocker = engine::AtomicTempPath(SaveFile::Path());
  std::filesystem::create_directory(blocker);
  data->currentLevel = 1;
  data->UpdateUserData(30.0f, 12);
  // A second failure in a row adds no second notice.
  data->UpdateUserData(29.0f, 12);
  std::vector<PlayerNotice> told = data->TakeUntoldNotices();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].kind, PlayerNotice::Kind::WinNotSaved);
  ASSERT_EQ(told[0].arguments.size(), 1u);
  EXPECT_NE(told[0].arguments[0].find("savefile.mok.tmp"), std::string::npos) << told[0].arguments[0];

  std::filesystem::remove(blocker);
  // A save that succeeds ends the silence, so the next failure is told again. Taking the notices
  // also empties the list, hence none here.
  data->UpdateUserData(28.0f, 12);
  EXPECT_EQ(data->TakeUntoldNotices(), std::vector<PlayerNotice>{});
  std::filesystem::create_directory(blocker);
  data->UpdateUserData(27.0f, 12);
  EXPECT_EQ(data->TakeUntoldNotices().size(), 1u);
}

TEST_F(ProgressTest, ABrokenSaveKeptAsideIsToldWithWhereItIs) {
  std::ofstream(SaveFile::Path(), std::ios::binary) << "broken";
  DataManager* data = StartDataManager();
  EXPECT_EQ(data->TakeUntoldNotices(),
            (std::vector<PlayerNotice>{
                {PlayerNotice::Kind::SaveKeptAside, {(dataDir() / "savefile.mok.broken").string()}}}));
}

TEST_F(ProgressTest, CheatUnlocksEveryLevel) {
  ASSERT_TRUE(SaveFile::Write(DataSave(false, true, 2, {RecordOf(1, 3, 12, 30.0f), LevelRecord(2)}, "v1.0.1")));
  DataManager* data = StartDataManager([](DataManager& d) { d.MAX_STAGE_NUM = 4; });
  data->CheatUserData();
  const std::vector<LevelRecord> all = {RecordOf(1, 3, 12, 30.0f), LevelRecord(2), LevelRecord(3), LevelRecord(4)};
  EXPECT_EQ(SavedOnDisk(), DataSave(false, true, 4, all, "v1.0.1"));

  // Without a file the cheat falls back to a first play's flags and blank records. Level 1's win
  // does not return, so the cheat builds on the file and not on the records loaded at the start.
  std::filesystem::remove(SaveFile::Path());
  data->CheatUserData();
  EXPECT_EQ(SavedOnDisk(), DataSave(true, false, 4, {LevelRecord(1), LevelRecord(2), LevelRecord(3), LevelRecord(4)},
                                    "v1.0.1"));
}

TEST(EncryptDecryptTest, ScramblingTwiceGivesTheTextBack) {
  // Includes a surrogate pair and U+FFFF, because the scrambling treats each 16-bit unit by
  // itself, whether or not it is a whole character.
  const std::u16string text = u"{\"version\": \"v1.0.0\"} \x4E2D\xD83C\xDFB2\xFFFF";
  const std::u16string once = DataManager::EncryptDecrypt(text);
  ASSERT_EQ(once.size(), text.size());
  EXPECT_NE(once, text);
  // Each unit is XORed with the key and cut to 16 bits, so applying the same step twice restores
  // it.
  EXPECT_EQ(once[0], static_cast<char16_t>((u'{' ^ DataManager::key) & 0xFFFF));
  EXPECT_EQ(DataManager::EncryptDecrypt(once), text);
}

}  // namespace

namespace stars_recount {

// A save of three won levels, read by a game whose thresholds are "40 s 12 steps", none, "30 s 5
// steps": level 1's best (25 s, 20 steps) earns 2 stars by them, level 2's 3, level 3's (50 s,
// 9 steps) 1.
struct RecountCase {
  const char* name;
  // Compared with levelsChangedIn, which the test sets to v0.2.0.
  const char* savedBy;
  std::vector<int32_t> stars;  // of levels 1 to 3 after the start
};
using named_cases::PrintTo;

// A save from v0.2.0 itself counts as made since the change. The saved stars are 3, 2, 3 and the
// recount gives 2, 3, 1, so every level tells the two outcomes apart.
const RecountCase kRecountCases[] = {
    {"SavedBeforeTheLevelsChanged_CountsTheStarsByTheNewThresholds", "v0.1.9", {2, 3, 1}},
    {"SavedSinceTheLevelsChanged_KeepsItsStars", "v0.2.0", {3, 2, 3}},
};

class StarsRecountTest : public ProgressWorld, public ::testing::WithParamInterface<RecountCase> {};

TEST_P(StarsRecountTest, AWonLevelShowsTheStarsItsKeptBestEarns) {
  // Level 2 is saved with fewer stars than it now earns and levels 1 and 3 with more, so a recount
  // must be able to raise stars as well as lower them.
  const std::vector<LevelRecord> saved = {RecordOf(1, 3, 20, 25.0f), RecordOf(2, 2, 9, 50.0f), RecordOf(3, 3, 9, 50.0f),
                                          LevelRecord(4)};
  ASSERT_TRUE(SaveFile::Write(DataSave(false, false, 4, saved, GetParam().savedBy)));
  DataManager* data = StartDataManager([](DataManager& d) { d.levelsChangedIn = "v0.2.0"; });
  // The recount needs the thresholds, which are there only after these frames.
  world.Frames(2);
  for (int32_t level = 1; level <= 3; ++level) {
    const LevelRecord shown = data->RecordOf(level);
    const LevelRecord& before = saved[static_cast<size_t>(level) - 1];
    EXPECT_EQ(shown.starsGet, GetParam().stars[static_cast<size_t>(level) - 1]) << "level " << level;
    // The best results stay whatever the stars.
    EXPECT_EQ(shown.timeUsed, before.timeUsed) << "level " << level;
    EXPECT_EQ(shown.stepUsed, before.stepUsed) << "level " << level;
  }
  // What is shown is what the save now holds, so the next start shows it too.
  EXPECT_EQ(SavedOnDisk().levelRecords, data->levelRecords);
}

INSTANTIATE_TEST_SUITE_P(SaveAge, StarsRecountTest, ::testing::ValuesIn(kRecountCases), named_cases::ByName());

}  // namespace stars_recount
