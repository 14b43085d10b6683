/*
 * Checks the save in three layers: its JSON text, the scrambled form of that text, and the file on
 * disk. ToJson and FromJson convert a DataSave to text and back, Encode and Decode add the
 * scrambling, and Read, Write and WriteMerged work on the file at Path(). FromJson gives a field
 * of the wrong kind its default, while Read also bounds the values by the number of levels passed
 * to it, so each layer has its own table of damaged input. Merge is tested on plain values,
 * without a file. The log is shared between calls, so several tests clear it before the call whose
 * warnings they check.
 */
#include <cfloat>
#include <fstream>
#include <functional>
#include <random>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "data/SaveFile.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Utf.h"
#include "progress/RecordOf.h"
#include "progress/TempFolders.h"
#include "NamedCases.h"

namespace {

// Tests below depend on these exact values: the pinned JSON text, and the pieces of it that
// kDamagedFields replaces. isOffQuestion is true because a flag that cannot be read becomes false,
// so losing it shows.
DataSave SampleSave() {
  LevelRecord first(1);
  first.starsGet = 3;
  first.stepUsed = 12;
  first.timeUsed = 30.1f;
  return DataSave(false, true, 2, {first, LevelRecord(2)}, "v1.0.2");
}

// Puts the bytes on disk as they are, without Encode or the size check in Write. Binary mode keeps
// newlines unchanged, and the stream closes at the end of the statement, so a Read that follows
// sees the whole content.
void WriteRaw(const std::string& content) { std::ofstream(SaveFile::Path(), std::ios::binary) << content; }

bool LogHas(engine::LogLevel level, std::string_view part) {
  for (const auto& line : engine::Log::Lines())
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  return false;
}

// Pins the layout byte for byte: four spaces a level, keys in this order, no newline at the end.
// 30.1f appears as 30.1 and a zero time as 0.0. An empty bestRun and zero hintsUsed are left out,
// which keeps the text of older saves unchanged.
TEST(SaveFormatTest, WritesIndentedKeysInFileOrder) {
  EXPECT_EQ(SaveFile::ToJson(SampleSave()),
            "{\n"
            "    \"version\": \"v1.0.2\",\n"
            "    \"isFirstPlay\": false,\n"
            "    \"isOffQuestion\": true,\n"
            "    \"unlockLevel\": 2,\n"
            "    \"levelRecords\": [\n"
            "        {\n"
            "            \"levelNum\": 1,\n"
            "            \"starsGet\": 3,\n"
            "            \"stepUsed\": 12,\n"
            "            \"timeUsed\": 30.1\n"
            "        },\n"
            "        {\n"
            "            \"levelNum\": 2,\n"
            "            \"starsGet\": 0,\n"
            "            \"stepUsed\": 0,\n"
            "            \"timeUsed\": 0.0\n"
            "        }\n"
            "    ]\n"
            "}");
}

TEST(SaveFormatTest, ABestRunIsTheRecordsLastKeyAndReadsBack) {
  DataSave save = SampleSave();
  save.levelRecords[0].bestRun = "+x select wait:0.25 -z # \"quoted\"";
  const std::string json = SaveFile::ToJson(save);
  // The newline straight after the value, with no comma, shows that bestRun comes last. The quotes
  // inside the run must be escaped, or they would end the text early.
  EXPECT_NE(json.find("\"timeUsed\": 30.1,\n            \"bestRun\": \"+x select wait:0.25 -z # \\\"quoted\\\"\"\n"),
            std::string::npos)
      << json;
  EXPECT_EQ(SaveFile::Decode(SaveFile::Encode(save)), save);
}

TEST(SaveFormatTest, ASaveFromBeforeBestRunsReadsWithNoRunsAndWritesAsItWas) {
  const std::string old = SaveFile::ToJson(SampleSave());  // the layout pinned above, without the key
  std::optional<DataSave> read = SaveFile::FromJson(old);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, SampleSave());
  for (const LevelRecord& record : read->levelRecords) EXPECT_EQ(record.bestRun, "");
  // Comparing the text, not just the values, catches a writer that adds an empty key to an old
  // save.
  EXPECT_EQ(SaveFile::ToJson(*read), old);
}

TEST(SaveFormatTest, TheHintsOfTheBestRunAreKeptAfterItAndReadBack) {
  DataSave save = SampleSave();
  save.levelRecords[0].bestRun = "+x select";
  save.levelRecords[0].hintsUsed = 2;
  const std::string json = SaveFile::ToJson(save);
  // hintsUsed is written only when it is not zero; with a run and no hints, bestRun stays the last
  // key, as the test above expects.
  EXPECT_NE(json.find("\"bestRun\": \"+x select\",\n            \"hintsUsed\": 2\n"), std::string::npos) << json;
  EXPECT_EQ(SaveFile::Decode(SaveFile::Encode(save)), save);
}

// The layout pinned above has no hints either: a save from before them reads with none.
TEST(SaveFormatTest, ASaveFromBeforeHintsReadsWithNoneAndWritesAsItWas) {
  const std::string old = SaveFile::ToJson(SampleSave());
  // Makes sure that the text really lacks the key; otherwise the reads below would not show what a
  // missing one gives.
  ASSERT_EQ(old.find("hintsUsed"), std::string::npos);
  std::optional<DataSave> read = SaveFile::FromJson(old);
  ASSERT_TRUE(read);
  for (const LevelRecord& record : read->levelRecords) EXPECT_EQ(record.hintsUsed, 0);
  EXPECT_EQ(SaveFile::ToJson(*read), old);
}

TEST(SaveFormatTest, TimesReadBackAsTheSameFloat) {
  // Covers values that are hard to print: one below the normal range (FLT_MIN / 4), the largest
  // float, one that needs an exponent and one that carries a rounding error. The comparison is
  // exact, so the text must have enough digits to restore every bit.
  for (float t : {0.1f, 30.1f, 25.0f, 1e-7f, FLT_MIN / 4, FLT_MAX, 123456.789f, 0.075f * 7}) {
    DataSave save = SampleSave();
    save.levelRecords[0].timeUsed = t;
    // Decode does not bound values, so FLT_MAX comes back whole here, although Read would lower a
    // time that long to kMostSeconds.
    std::optional<DataSave> back = SaveFile::Decode(SaveFile::Encode(save));
    ASSERT_TRUE(back) << t;
    EXPECT_EQ(back->levelRecords[0].timeUsed, t);
  }
}

TEST(SaveFormatTest, ScrambledFileIsUtf8WithoutByteOrderMarkAndReadsBack) {
  DataSave save = SampleSave();
  save.version = "v1.0.\xE4\xB8\xAD";  // non-ASCII is escaped before scrambling
  const std::string file = SaveFile::Encode(save);
  EXPECT_EQ(file.find("version"), std::string::npos);
  EXPECT_NE(file.substr(0, 3), "\xEF\xBB\xBF");
  // The scrambling works on 16-bit units, so the file has to convert back to them before it can be
  // unscrambled.
  EXPECT_TRUE(engine::Utf8ToUtf16(file));
  EXPECT_EQ(SaveFile::Decode(file), save);
}

TEST(SaveFormatTest, AcceptsAnyJsonLayout) {
  // Keys in another order, no indentation, an unknown key and a whole number as a time all read as
  // the same save.
  EXPECT_EQ(SaveFile::FromJson(R"({"levelRecords":[{"timeUsed":30.1,"stepUsed":12,"starsGet":3,"levelNum":1},
      {"levelNum":2,"starsGet":0,"stepUsed":0,"timeUsed":0}],"unlockLevel":2,"isOffQuestion":true,
      "isFirstPlay":false,"version":"v1.0.2","unknown":1})"),
            SampleSave());
  // Valid JSON without any of the save's fields gives no save at all, so a caller can tell a
  // foreign file from a blank save.
  for (std::string_view notASave : {R"([])", R"("v1.0.2")", R"({})", R"({"Music": 100})"})
    EXPECT_EQ(SaveFile::FromJson(notASave), std::nullopt) << notASave;
}

// One field damaged in a sound save: that field alone takes its default, with one warning that
// names it, and the rest of the progress is kept.
struct DamagedField {
  const char* name;
  // Must occur in the text of SampleSave(). Where it occurs more than once, the first place is the
  // one changed.
  const char* replaced;     // in the sample save's text
  const char* replacement;  // what stands there instead
  DataSave expected;
  // Part of the single line expected in the log, or null where nothing may be logged.
  const char* warning;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const DamagedField& c, std::ostream* os) { *os << c.name; }

// States an expected save by its difference from the sample, so each row shows only what the
// damage changes.
DataSave SampleWith(const std::function<void(DataSave&)>& change) {
  DataSave save = SampleSave();
  change(save);
  return save;
}

// A value of the wrong kind takes the default and is not converted: 1 is not read as true, nor "3"
// as 3. A whole number too large for 32 bits is the right kind and goes to the nearest limit
// instead, 2147483647. RecordsAsObject moves the real list under the key "was", which keeps the
// text valid JSON. A missing level number brings no warning, because the record's place in the
// list supplies it.
const DamagedField kDamagedFields[] = {
    {"VersionAsNumber", R"("version": "v1.0.2")", R"("version": 1)", SampleWith([](DataSave& s) { s.version = ""; }),
     R"(The save file: "version" is a whole number, not a text; using "")"},
    {"FlagAsNumber", R"("isFirstPlay": false)", R"("isFirstPlay": 1)", SampleSave(),
     R"(The save file: "isFirstPlay" is a whole number, not true or false; using false)"},
    {"FlagAsNull", R"("isOffQuestion": true)", R"("isOffQuestion": null)",
     SampleWith([](DataSave& s) { s.isOffQuestion = false; }), R"("isOffQuestion" is null, not true or false)"},
    {"UnlockAsDecimal", R"("unlockLevel": 2)", R"("unlockLevel": 1.5)",
     SampleWith([](DataSave& s) { s.unlockLevel = 1; }), R"("unlockLevel" is a decimal number, not a whole number; using 1)"},
    {"UnlockBeyond32Bits", R"("unlockLevel": 2)", R"("unlockLevel": 9999999999)",
     SampleWith([](DataSave& s) { s.unlockLevel = 2147483647; }),
     R"("unlockLevel" is 9999999999, outside -2147483648 to 2147483647; using 2147483647)"},
    {"RecordsAsObject", R"("levelRecords": [)", R"("levelRecords": {}, "was": [)",
     SampleWith([](DataSave& s) { s.levelRecords.clear(); }), R"("levelRecords" is an object, not a list; using none)"},
    {"TimeAsText", R"("timeUsed": 30.1)", R"("timeUsed": "30.1")",
     SampleWith([](DataSave& s) { s.levelRecords[0].timeUsed = 0.0f; }),
     R"(The save file's record 1: "timeUsed" is a text, not a number; using 0)"},
    {"StarsAsText", R"("starsGet": 3)", R"("starsGet": "3")",
     SampleWith([](DataSave& s) { s.levelRecords[0].starsGet = 0; }),
     R"(The save file's record 1: "starsGet" is a text, not a whole number; using 0)"},
    {"LevelNumberMissing", R"("levelNum": 2,)", "", SampleSave(), nullptr},
};

class SaveFieldsTest : public ::testing::TestWithParam<DamagedField> {};

TEST_P(SaveFieldsTest, AFieldOfTheWrongKindTakesItsDefaultAndKeepsTheRest) {
  const DamagedField& c = GetParam();
  std::string text = SaveFile::ToJson(SampleSave());
  const size_t at = text.find(c.replaced);
  // Without this stop, a row that no longer matches the sample would pass npos to replace, which
  // throws.
  ASSERT_NE(at, std::string::npos) << c.replaced;
  text.replace(at, std::string_view(c.replaced).size(), c.replacement);
  // Has to come before FromJson, which logs the warnings counted below.
  engine::Log::Clear();
  EXPECT_EQ(SaveFile::FromJson(text), c.expected) << text;
  if (!c.warning) {
    EXPECT_TRUE(engine::Log::Lines().empty());
    return;
  }
  int warnings = 0;
  // The comparison adds 1 for each line that holds the warning.
  for (const auto& line : engine::Log::Lines()) warnings += line.text.find(c.warning) != std::string::npos;
  EXPECT_EQ(warnings, 1) << c.warning;
  // No other line may appear either, so one damaged field cannot set off a chain of warnings.
  EXPECT_EQ(engine::Log::Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damaged, SaveFieldsTest, ::testing::ValuesIn(kDamagedFields), named_cases::ByName());

TEST(SaveFormatTest, ARecordThatIsNotAnObjectReadsBlankInItsPlace) {
  engine::Log::Clear();
  // Neither 7 nor null is a record. Each still takes up its place as a blank one numbered from its
  // position, so the records after it would not move to another level.
  std::optional<DataSave> save = SaveFile::FromJson(
      R"({"version": "v1", "isFirstPlay": false, "isOffQuestion": false, "unlockLevel": 2, "levelRecords": [7, null]})");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->levelRecords, (std::vector<LevelRecord>{LevelRecord(1), LevelRecord(2)}));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "The save file's record 2 is not an object; reading it as a blank record"));
}

struct MergeCase {
  const char* name;
  // stored is the state both sides are measured against. A questionnaire flag that differs from it
  // in mine was changed here and wins; otherwise the flag in onDisk stands.
  DataSave mine, stored, onDisk, merged;
};
using named_cases::PrintTo;

class SaveMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(SaveMergeTest, KeepsTheBestOfBoth) {
  const MergeCase& c = GetParam();
  EXPECT_EQ(SaveFile::Merge(c.mine, c.stored, c.onDisk), c.merged);
}

// Takes the record by value, so the caller's stays as it is. The default of no hints suits cases
// that are only about the run.
LevelRecord WithRun(LevelRecord record, std::string run, int32_t hints = 0) {
  record.bestRun = std::move(run);
  record.hintsUsed = hints;
  return record;
}

// Leaves isFirstPlay false; the last case in the table builds its own saves where it needs the
// flag set.
DataSave Unlocking(int32_t unlock, std::vector<LevelRecord> records, bool offQuestion = false,
                   std::string version = "v1.0.1") {
  return DataSave(false, offQuestion, unlock, std::move(records), std::move(version));
}

// Stars and time are merged separately, and the steps, the run and its hints follow the time. 3
// stars with 40 steps in 60 s and 2 stars with 10 steps in 30 s give 3 stars with 10 steps in 30
// s. A record not yet won has a time of 0, which must not count as the fastest. A win beyond the
// unlocked levels is kept, as level 3 in the first case, where neither side may lose the level it
// alone has won.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveMergeTest,
    ::testing::Values(
        MergeCase{"EachKeepsTheLevelItWon",
                  Unlocking(3, {RecordOf(1, 3, 9, 20.0f), RecordOf(2, 2, 30, 50.0f), LevelRecord(3)}),
                  Unlocking(2, {RecordOf(1, 3, 9, 20.0f), LevelRecord(2)}),
                  Unlocking(2, {RecordOf(1, 3, 9, 20.0f), LevelRecord(2), RecordOf(3, 1, 4, 80.0f)}),
                  Unlocking(3, {RecordOf(1, 3, 9, 20.0f), RecordOf(2, 2, 30, 50.0f), RecordOf(3, 1, 4, 80.0f)})},
        MergeCase{"MoreStarsAndTheFasterTimeWithItsStepsWin", Unlocking(1, {RecordOf(1, 3, 40, 60.0f)}),
                  Unlocking(1, {LevelRecord(1)}), Unlocking(1, {RecordOf(1, 2, 10, 30.0f)}),
                  Unlocking(1, {RecordOf(1, 3, 10, 30.0f)})},
        MergeCase{"TheFasterTimeBringsTheRunThatMadeIt", Unlocking(1, {WithRun(RecordOf(1, 3, 40, 60.0f), "select +x")}),
                  Unlocking(1, {LevelRecord(1)}), Unlocking(1, {WithRun(RecordOf(1, 2, 10, 30.0f), "select -y")}),
                  Unlocking(1, {WithRun(RecordOf(1, 3, 10, 30.0f), "select -y")})},
        MergeCase{"TheFasterTimeBringsTheHintsOfItsRun",
                  Unlocking(1, {WithRun(RecordOf(1, 3, 40, 60.0f), "select +x", 0)}), Unlocking(1, {LevelRecord(1)}),
                  Unlocking(1, {WithRun(RecordOf(1, 2, 10, 30.0f), "select -y", 3)}),
                  Unlocking(1, {WithRun(RecordOf(1, 3, 10, 30.0f), "select -y", 3)})},
        MergeCase{"ASlowerTimeLeavesTheHintsHere",
                  Unlocking(1, {WithRun(RecordOf(1, 3, 10, 30.0f), "select -y", 1)}), Unlocking(1, {LevelRecord(1)}),
                  Unlocking(1, {WithRun(RecordOf(1, 3, 40, 60.0f), "select +x", 0)}),
                  Unlocking(1, {WithRun(RecordOf(1, 3, 10, 30.0f), "select -y", 1)})},
        MergeCase{"ASlowerTimeLeavesTheRunHere", Unlocking(1, {WithRun(RecordOf(1, 3, 10, 30.0f), "select -y")}),
                  Unlocking(1, {LevelRecord(1)}), Unlocking(1, {WithRun(RecordOf(1, 3, 40, 60.0f), "select +x")}),
                  Unlocking(1, {WithRun(RecordOf(1, 3, 10, 30.0f), "select -y")})},
        MergeCase{"AnUnwonRecordTakesTheOthersWin", Unlocking(1, {LevelRecord(1)}), Unlocking(1, {LevelRecord(1)}),
                  Unlocking(1, {RecordOf(1, 1, 10, 30.0f)}), Unlocking(1, {RecordOf(1, 1, 10, 30.0f)})},
        MergeCase{"TheHigherUnlockAndTheLongerRecordsWin",
                  Unlocking(4, {LevelRecord(1), LevelRecord(2), LevelRecord(3), LevelRecord(4)}),
                  Unlocking(1, {LevelRecord(1)}), Unlocking(2, {RecordOf(1, 1, 1, 1.0f), LevelRecord(2)}),
                  Unlocking(4, {RecordOf(1, 1, 1, 1.0f), LevelRecord(2), LevelRecord(3), LevelRecord(4)})},
        MergeCase{"AQuestionnaireChoiceMadeHereWins", Unlocking(1, {LevelRecord(1)}, true),
                  Unlocking(1, {LevelRecord(1)}, false), Unlocking(1, {LevelRecord(1)}, false),
                  Unlocking(1, {LevelRecord(1)}, true)},
        MergeCase{"AQuestionnaireChoiceMadeElsewhereWins", Unlocking(1, {LevelRecord(1)}, false),
                  Unlocking(1, {LevelRecord(1)}, false), Unlocking(1, {LevelRecord(1)}, true),
                  Unlocking(1, {LevelRecord(1)}, true)},
        MergeCase{"TheNewerVersionStays", Unlocking(1, {LevelRecord(1)}, false, "v1.0.1"),
                  Unlocking(1, {LevelRecord(1)}), Unlocking(1, {LevelRecord(1)}, false, "v1.2.0"),
                  Unlocking(1, {LevelRecord(1)}, false, "v1.2.0")},
        MergeCase{"AFirstPlayOnlyWhileBothAre", DataSave(true, false, 1, {LevelRecord(1)}, "v1.0.1"), DataSave(),
                  Unlocking(1, {LevelRecord(1)}), Unlocking(1, {LevelRecord(1)})}),
    named_cases::ByName{});

// A record for each of `count` levels, each won, with numbers as long as real play gives.
DataSave WonLevels(int32_t count) {
  DataSave save(false, false, count, {}, "v1.0.1");
  // Steps run from 100 to 999 and times from 10 to 22 s in eighths, which a float holds exactly.
  // The values are within Read's bounds, so nothing is repaired and the save can be compared as a
  // whole.
  for (int32_t level = 1; level <= count; ++level)
    save.levelRecords.push_back(RecordOf(level, 3, 100 + level % 900, 10.0f + static_cast<float>(level % 97) / 8));
  return save;
}

using SaveFileTest = TempFolders;

TEST_F(SaveFileTest, ALargeSaveThatReadsIsWrittenSoThatItReadsAgain) {
  // Written indented, every space scrambles into three bytes: this one would pass the cap.
  const DataSave save = WonLevels(45'000);
  // A condition for the test to mean something: with fewer records the indented text might fit,
  // and a writer that indents regardless would pass.
  ASSERT_GT(SaveFile::ToJson(save).size() * 3, engine::kMaxReadSize);
  ASSERT_TRUE(SaveFile::Write(save));
  EXPECT_LE(std::filesystem::file_size(SaveFile::Path()), engine::kMaxReadSize);
  // The level count has to match the save. With 30, Read would lower the unlock to 31.
  SaveFile::ReadResult read = SaveFile::Read(45'000);
  ASSERT_EQ(read.status, SaveFile::Status::Loaded);
  EXPECT_EQ(read.save, save);
}

TEST_F(SaveFileTest, ASaveTooLargeToReadBackIsNotWrittenAndTheOldOneStays) {
  ASSERT_TRUE(SaveFile::Write(SampleSave()));
  std::string error;
  std::error_code code;
  // 120,000 records pass the limit even without indentation. The write is refused before the old
  // save is replaced, and the reason is given both as text and as a code.
  EXPECT_FALSE(SaveFile::Write(WonLevels(120'000), &error, &code));
  EXPECT_NE(error.find("more than the 16777216 the game reads back"), std::string::npos) << error;
  EXPECT_TRUE(code);
  EXPECT_EQ(SaveFile::Read(30).save, SampleSave());
  // A refused write leaves no temporary file behind either.
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempPath(SaveFile::Path())));
}

TEST_F(SaveFileTest, ASaveThatIsALinkStaysOneAndItsTargetGetsTheProgress) {
  const auto synced = rootDir() / "synced";
  std::filesystem::create_directories(synced);
  // The target does not exist yet, so the write has to create it through the link.
  std::filesystem::create_symlink(synced / "savefile.mok", SaveFile::Path());
  ASSERT_TRUE(SaveFile::WriteMerged(SampleSave(), DataSave(), 30).written);
  // Renaming a finished file onto the link's own path would replace the link with a regular file
  // and leave the synced folder without the progress.
  EXPECT_TRUE(std::filesystem::is_symlink(SaveFile::Path()));
  // A missing target becomes an empty text, which fails the comparison without reading an empty
  // optional.
  EXPECT_EQ(SaveFile::Decode(engine::ReadFile(synced / "savefile.mok").value_or("")), SampleSave());
}

TEST_F(SaveFileTest, AMergedWriteKeepsAsideAnUnreadableFileInItsWay) {
  WriteRaw("not a save");
  // WriteMerged reads the file first in order to merge it. This one offers nothing to merge, so it
  // is moved aside, its new path returned in keptAs, and the given save is written alone.
  SaveFile::WriteResult result = SaveFile::WriteMerged(SampleSave(), DataSave(), 30);
  ASSERT_TRUE(result.written);
  EXPECT_EQ(result.keptAs, dataDir() / "savefile.mok.broken");
  EXPECT_EQ(engine::ReadFile(dataDir() / "savefile.mok.broken"), "not a save");
  EXPECT_EQ(SaveFile::Read(30).save, SampleSave());
}

TEST_F(SaveFileTest, WritesAndReadsTheFileInTheDataFolder) {
  // No file is a status of its own, distinct from Unreadable, so a first start is not taken for a
  // loss.
  EXPECT_EQ(SaveFile::Read(30).status, SaveFile::Status::Missing);
  ASSERT_TRUE(SaveFile::Write(SampleSave()));
  EXPECT_EQ(SaveFile::Path(), dataDir() / "savefile.mok");
  SaveFile::ReadResult read = SaveFile::Read(30);
  EXPECT_EQ(read.status, SaveFile::Status::Loaded);
  EXPECT_EQ(read.save, SampleSave());
  // A finished write leaves nothing at the temporary path.
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempPath(SaveFile::Path())));
}

TEST_F(SaveFileTest, AnUnreadableSaveIsKeptAsideNeverDeleted) {
  const std::string whole = SaveFile::Encode(SampleSave());
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(300, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* what;
    std::string content;
  };
  // The second cut removes a single byte from the end. An empty file counts as unreadable and not
  // as missing. Sound JSON is refused too when it is not scrambled, because Read unscrambles
  // whatever it finds and that turns plain text into nonsense.
  const Case cases[] = {
      {"truncated mid-file", whole.substr(0, whole.size() / 2)},
      {"truncated mid-character", whole.substr(0, whole.size() - 1)},
      {"random bytes", noise},
      {"empty", ""},
      {"plain unscrambled JSON", SaveFile::ToJson(SampleSave())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Frees the name for the next case; a second file set aside would get a number after it.
    std::filesystem::remove(dataDir() / "savefile.mok.broken");
    engine::Log::Clear();
    WriteRaw(c.content);
    EXPECT_EQ(SaveFile::Read(30).status, SaveFile::Status::Unreadable);
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "could not be read; kept it as"));
    EXPECT_FALSE(std::filesystem::exists(SaveFile::Path()));
    // The bytes kept must be the ones found, so that nothing of the player's file is lost.
    EXPECT_EQ(engine::ReadFile(dataDir() / "savefile.mok.broken"), c.content);
  }
}

TEST_F(SaveFileTest, AFolderOrAnOversizedFileIsKeptAsideUnread) {
  // A folder in the save's place cannot be read as a file, but it is moved aside in the same way,
  // still a folder.
  std::filesystem::create_directory(SaveFile::Path());
  EXPECT_EQ(SaveFile::Read(30).status, SaveFile::Status::Unreadable);
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "savefile.mok is not a regular file"));
  EXPECT_TRUE(std::filesystem::is_directory(dataDir() / "savefile.mok.broken"));

  WriteRaw("");
  // Sets the size without writing the content. One byte over the limit is the smallest size that
  // must be refused.
  std::filesystem::resize_file(SaveFile::Path(), engine::kMaxReadSize + 1);
  EXPECT_EQ(SaveFile::Read(30).status, SaveFile::Status::Unreadable);
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "more than the 16777216 a file may have"));
  // The folder above already holds the name savefile.mok.broken, so this file gets the next one
  // and neither replaces the other.
  EXPECT_EQ(std::filesystem::file_size(dataDir() / "savefile.mok.broken.2"), engine::kMaxReadSize + 1);
}

TEST_F(SaveFileTest, RecordsShortOfTheUnlockedLevelsAreCompletedOnLoad) {
  DataSave save = SampleSave();
  // The sample holds two records. Raising only the unlock leaves levels 3 and 4 without one, and
  // the load must add those two and leave the first two alone.
  save.unlockLevel = 4;
  ASSERT_TRUE(SaveFile::Write(save));
  SaveFile::ReadResult read = SaveFile::Read(30);
  ASSERT_EQ(read.status, SaveFile::Status::Loaded);
  ASSERT_EQ(read.save.levelRecords.size(), 4u);
  EXPECT_EQ(read.save.levelRecords[0], SampleSave().levelRecords[0]);
  EXPECT_EQ(read.save.levelRecords[2], LevelRecord(3));
  EXPECT_EQ(read.save.levelRecords[3], LevelRecord(4));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "holds 2 level records for 4 unlocked levels"));
}

// Values no game of 30 levels can hold, each in a small file of its own: bounded on load, so the
// player keeps the rest of their progress, and the file is not kept aside.
struct HostileSave {
  const char* name;
  std::string unlockAndRecords;  // the save's "unlockLevel" and "levelRecords"
  int32_t unlockLevel;           // after the repair
  std::vector<LevelRecord> records;
  const char* warning;  // none: the save is sound
};

void PrintTo(const HostileSave& c, std::ostream* os) { *os << c.name; }

// The first level won, then blank records up to `count`.
std::vector<LevelRecord> WonFirst(int32_t count = 1) {
  // 30.5 is exact in a float, so the value written as text compares equal after the read. With a
  // count of 1 nothing is appended.
  std::vector<LevelRecord> records = {RecordOf(1, 3, 12, 30.5f)};
  AppendMissingRecords(records, count);
  return records;
}

// The doubled braces come out as single ones in the JSON. The numbers are written as given,
// negative or too large, since the cases are about such values.
std::string RecordJson(const LevelRecord& r) {
  return fmt::format(R"({{"levelNum": {}, "starsGet": {}, "stepUsed": {}, "timeUsed": {}}})", r.levelNum, r.starsGet,
                     r.stepUsed, r.timeUsed);
}

std::string Fields(int64_t unlockLevel, const std::vector<LevelRecord>& records) {
  std::vector<std::string> list;
  for (const LevelRecord& r : records) list.push_back(RecordJson(r));
  return fmt::format(R"("unlockLevel": {}, "levelRecords": [{}])", unlockLevel, fmt::join(list, ", "));
}

// The first record is sound, so a repair of the second that also touched its neighbour would show.
std::vector<LevelRecord> WithSecond(const LevelRecord& second) { return {WonFirst()[0], second}; }

// Records 2 to 40 are blank, and the win in place 41 is past all 30 levels. Only blank records at
// the very end are dropped, so this win holds the whole list in place.
std::vector<LevelRecord> ResultPastTheLevels() {
  std::vector<LevelRecord> records = WonFirst(40);
  records.push_back(RecordOf(41, 1, 3, 9.5f));
  return records;
}

// The run goes between the quotes without escaping, so it must not contain a quote or a backslash.
// The level number is always 2, whatever the record says.
std::string RunFields(const LevelRecord& second) {
  return fmt::format(R"("unlockLevel": 2, "levelRecords": [{}, {{"levelNum": 2, "starsGet": {}, "stepUsed": {}, "timeUsed": {}, "bestRun": "{}"}}])",
                     RecordJson(WonFirst()[0]), second.starsGet, second.stepUsed, second.timeUsed, second.bestRun);
}

// Writes the hints even when they are zero or negative, which the case with -3 needs.
std::string HintFields(const LevelRecord& second) {
  return fmt::format(R"("unlockLevel": 2, "levelRecords": [{}, {{"levelNum": 2, "starsGet": {}, "stepUsed": {}, "timeUsed": {}, "bestRun": "{}", "hintsUsed": {}}}])",
                     RecordJson(WonFirst()[0]), second.starsGet, second.stepUsed, second.timeUsed, second.bestRun,
                     second.hintsUsed);
}

// With 30 levels the unlock is held between 1 and 31, and stars between 0 and 3. A negative time
// or step count clears both, as they describe one run, but leaves the stars: 2 stars, 7 steps in
// -4.5 s become 2 stars, 0 steps in 0 s. A best run is dropped if it has no best time or is longer
// than kMostRunBytes. Of 5000 records for 2 unlocked levels, the 4998 blank ones at the end go. A
// record numbered out of place takes the number of its place.
const HostileSave kHostileSaves[] = {
    {"HintsWithTheirRunAreKept", HintFields(WithRun(RecordOf(2, 2, 3, 9.5f), "+x select -y", 2)), 2,
     WithSecond(WithRun(RecordOf(2, 2, 3, 9.5f), "+x select -y", 2)), nullptr},
    {"NegativeHintsReadAsNone", HintFields(WithRun(RecordOf(2, 2, 3, 9.5f), "+x select -y", -3)), 2,
     WithSecond(WithRun(RecordOf(2, 2, 3, 9.5f), "+x select -y", 0)), "records -3 hints for level 2; reading it as 0"},
    {"ARunWithItsResultIsKept", RunFields(WithRun(RecordOf(2, 2, 3, 9.5f), "+x select -y")), 2,
     WithSecond(WithRun(RecordOf(2, 2, 3, 9.5f), "+x select -y")), nullptr},
    {"ARunWithoutABestTimeIsForgotten", RunFields(WithRun(RecordOf(2, 1, 0, 0.0f), "+x select -y")), 2,
     WithSecond(RecordOf(2, 1, 0, 0.0f)), "keeps a best run of 12 bytes for level 2 without a best time; forgot it"},
    {"ARunLongerThanAnyPlayIsForgotten",
     RunFields(WithRun(RecordOf(2, 2, 3, 9.5f), std::string(SaveFile::kMostRunBytes + 1, 'x'))), 2,
     WithSecond(RecordOf(2, 2, 3, 9.5f)), "keeps a best run of 262145 bytes for level 2; forgot it"},
    {"UnlockedBeyondEveryInteger", Fields(2147483647, WonFirst()), 31, WonFirst(31),
     "unlocks 2147483647 levels of 30; reading it as 31"},
    {"UnlockedNone", Fields(0, WonFirst()), 1, WonFirst(), "unlocks 0 levels of 30; reading it as 1"},
    {"UnlockedBelowZero", Fields(-2147483648, WonFirst()), 1, WonFirst(), "unlocks -2147483648 levels of 30"},
    {"NegativeTime", Fields(2, WithSecond(RecordOf(2, 2, 7, -4.5f))), 2, WithSecond(RecordOf(2, 2, 0, 0.0f)),
     "records level 2 as 2 stars, 7 steps in -4.5 s; reading it as 2 stars, 0 steps in 0 s"},
    {"NegativeSteps", Fields(2, WithSecond(RecordOf(2, 1, -7, 12.0f))), 2, WithSecond(RecordOf(2, 1, 0, 0.0f)),
     "records level 2 as 1 stars, -7 steps in 12 s"},
    {"StarsAboveThree", Fields(2, WithSecond(RecordOf(2, 7, 5, 12.0f))), 2, WithSecond(RecordOf(2, 3, 5, 12.0f)),
     "reading it as 3 stars, 5 steps in 12 s"},
    {"StarsBelowZero", Fields(2, WithSecond(RecordOf(2, -1, 5, 12.0f))), 2, WithSecond(RecordOf(2, 0, 5, 12.0f)),
     "reading it as 0 stars, 5 steps in 12 s"},
    {"BlankRecordsFarBeyondTheLevels", Fields(2, WonFirst(5000)), 2, WonFirst(2),
     "holds 5000 level records for 2 unlocked levels; dropped the 4998 blank ones at the end"},
    {"AResultPastTheLevelsIsKept", Fields(2, ResultPastTheLevels()), 2, ResultPastTheLevels(), nullptr},
    {"StepsAndTimeBeyondAnyPlay", Fields(2, WithSecond(RecordOf(2, 2, 2147483647, 3.4e38f))), 2,
     WithSecond(RecordOf(2, 2, SaveFile::kMostSteps, SaveFile::kMostSeconds)),
     "records level 2 as 2 stars, 2147483647 steps in 3.4e+38 s; reading it as 2 stars, 1000000 steps in"},
    {"NumbersOutOfPlace", Fields(2, {RecordOf(7, 3, 12, 30.5f), RecordOf(-5, 2, 20, 45.0f)}), 2,
     {RecordOf(1, 3, 12, 30.5f), RecordOf(2, 2, 20, 45.0f)},
     "numbers 2 level records otherwise than their place (the first: level 7 in place 1)"},
};

class SaveFileRepair : public TempFolders, public ::testing::WithParamInterface<HostileSave> {};

TEST_P(SaveFileRepair, BoundsTheValueAndKeepsTheRest) {
  const HostileSave& c = GetParam();
  const std::string json =
      fmt::format(R"({{"version": "v1.0.1", "isFirstPlay": false, "isOffQuestion": true, {}}})", c.unlockAndRecords);
  std::optional<DataSave> hostile = SaveFile::FromJson(json);
  ASSERT_TRUE(hostile) << json;
  // The damaged values go through FromJson and Encode before they reach the disk, so they arrive
  // in a well-formed, scrambled file and it is Read that has to bound them.
  WriteRaw(SaveFile::Encode(*hostile));
  SaveFile::ReadResult read = SaveFile::Read(30);
  ASSERT_EQ(read.status, SaveFile::Status::Loaded);
  EXPECT_EQ(read.save.unlockLevel, c.unlockLevel);
  EXPECT_EQ(read.save.levelRecords, c.records);
  // A field next to the damaged ones, set to the value that is not its default, shows that the
  // rest of the save is kept.
  EXPECT_TRUE(read.save.isOffQuestion);
  if (c.warning)
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, c.warning));
  else
    EXPECT_EQ(engine::Log::Lines().size(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dataDir() / "savefile.mok.broken"));
}

// GoogleTest makes this name part of the test's own, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Hostile, SaveFileRepair, ::testing::ValuesIn(kHostileSaves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
