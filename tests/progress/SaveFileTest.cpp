#include <cfloat>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "data/SaveFile.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Utf.h"
#include "progress/TempFolders.h"

namespace {

DataSave SampleSave() {
  LevelRecord first(1);
  first.starsGet = 3;
  first.stepUsed = 12;
  first.timeUsed = 30.1f;
  return DataSave(false, true, 2, {first, LevelRecord(2)}, "v1.0.2");
}

void WriteRaw(const std::string& content) { std::ofstream(SaveFile::Path(), std::ios::binary) << content; }

bool LogHas(engine::LogLevel level, std::string_view part) {
  for (const auto& line : engine::Log::Lines())
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  return false;
}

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

TEST(SaveFormatTest, TimesReadBackAsTheSameFloat) {
  for (float t : {0.1f, 30.1f, 25.0f, 1e-7f, FLT_MIN / 4, FLT_MAX, 123456.789f, 0.075f * 7}) {
    DataSave save = SampleSave();
    save.levelRecords[0].timeUsed = t;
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
  EXPECT_TRUE(engine::Utf8ToUtf16(file));
  EXPECT_EQ(SaveFile::Decode(file), save);
}

TEST(SaveFormatTest, AcceptsAnyJsonLayoutButOnlyWholeRecords) {
  EXPECT_EQ(SaveFile::FromJson(R"({"levelRecords":[{"timeUsed":30.1,"stepUsed":12,"starsGet":3,"levelNum":1},
      {"levelNum":2,"starsGet":0,"stepUsed":0,"timeUsed":0}],"unlockLevel":2,"isOffQuestion":true,
      "isFirstPlay":false,"version":"v1.0.2","unknown":1})"),
            SampleSave());
  for (std::string_view bad : {
           R"([])",
           R"({"version":"v1.0.0","isFirstPlay":true,"isOffQuestion":false,"levelRecords":[]})",
           R"({"version":1,"isFirstPlay":true,"isOffQuestion":false,"unlockLevel":1,"levelRecords":[]})",
           R"({"version":"v","isFirstPlay":1,"isOffQuestion":false,"unlockLevel":1,"levelRecords":[]})",
           R"({"version":"v","isFirstPlay":true,"isOffQuestion":false,"unlockLevel":1.5,"levelRecords":[]})",
           R"({"version":"v","isFirstPlay":true,"isOffQuestion":false,"unlockLevel":9999999999,"levelRecords":[]})",
           R"({"version":"v","isFirstPlay":true,"isOffQuestion":false,"unlockLevel":1,"levelRecords":[{"levelNum":1}]})",
           R"({"version":"v","isFirstPlay":true,"isOffQuestion":false,"unlockLevel":1,"levelRecords":[
               {"levelNum":1,"starsGet":0,"stepUsed":0,"timeUsed":"30"}]})",
       })
    EXPECT_EQ(SaveFile::FromJson(bad), std::nullopt) << bad;
}

using SaveFileTest = TempFolders;

TEST_F(SaveFileTest, WritesAndReadsTheFileInTheDataFolder) {
  EXPECT_EQ(SaveFile::Read().status, SaveFile::Status::Missing);
  ASSERT_TRUE(SaveFile::Write(SampleSave()));
  EXPECT_EQ(SaveFile::Path(), dataDir() / "savefile.mok");
  SaveFile::ReadResult read = SaveFile::Read();
  EXPECT_EQ(read.status, SaveFile::Status::Loaded);
  EXPECT_EQ(read.save, SampleSave());
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicTempPath(SaveFile::Path())));
}

TEST_F(SaveFileTest, AnUnreadableSaveIsKeptAsideNeverDeleted) {
  const std::string whole = SaveFile::Encode(SampleSave());
  std::mt19937 random(7);
  std::string noise(300, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* what;
    std::string content;
  };
  const Case cases[] = {
      {"truncated mid-file", whole.substr(0, whole.size() / 2)},
      {"truncated mid-character", whole.substr(0, whole.size() - 1)},
      {"random bytes", noise},
      {"empty", ""},
      {"plain unscrambled JSON", SaveFile::ToJson(SampleSave())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dataDir() / "savefile.mok.broken");
    engine::Log::Clear();
    WriteRaw(c.content);
    EXPECT_EQ(SaveFile::Read().status, SaveFile::Status::Unreadable);
    EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "could not be read; kept it as"));
    EXPECT_FALSE(std::filesystem::exists(SaveFile::Path()));
    EXPECT_EQ(engine::ReadFile(dataDir() / "savefile.mok.broken"), c.content);
  }
}

TEST_F(SaveFileTest, RecordsShortOfTheUnlockedLevelsAreCompletedOnLoad) {
  DataSave save = SampleSave();
  save.unlockLevel = 4;
  ASSERT_TRUE(SaveFile::Write(save));
  SaveFile::ReadResult read = SaveFile::Read();
  ASSERT_EQ(read.status, SaveFile::Status::Loaded);
  ASSERT_EQ(read.save.levelRecords.size(), 4u);
  EXPECT_EQ(read.save.levelRecords[0], SampleSave().levelRecords[0]);
  EXPECT_EQ(read.save.levelRecords[2], LevelRecord(3));
  EXPECT_EQ(read.save.levelRecords[3], LevelRecord(4));
  EXPECT_TRUE(LogHas(engine::LogLevel::Warning, "holds 2 level records for 4 unlocked levels"));
}

}  // namespace
