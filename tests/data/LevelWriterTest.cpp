/*
 * Sends levels through WriteLevelFile and back through ReadLevelFile, then compares what returns.
 * Shipped levels are compared as parsed JSON, levels built in code field by field. Writing a level
 * that was read back must also give the same text again, so writer and reader agree on one stable
 * form.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "data/LevelReader.h"
#include "data/LevelWriter.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

// Every field a level file holds, written back exactly as the shipped files hold it: nothing is
// lost or invented on the way through the records.
TEST(LevelWriter, ShippedLevelsComeBackAsTheyWereWritten) {
  int levels = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(CUBESHIFT_ASSET_DIR) / "Levels(Release)")) {
    const std::optional<std::string> text = engine::ReadFile(entry.path());
    ASSERT_TRUE(text) << entry.path();
    const LevelReadResult read = ReadLevelFile(*text);
    ASSERT_TRUE(read.file) << entry.path() << ": " << read.error;
    const std::string written = WriteLevelFile(*read.file);
    // Parsed values are compared, so spacing and key order may differ from the shipped text, but a
    // lost, added or changed key fails.
    EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(*text)) << entry.path();
    const LevelReadResult again = ReadLevelFile(written);
    ASSERT_TRUE(again.file) << again.error;
    EXPECT_EQ(WriteLevelFile(*again.file), written) << entry.path();
    ++levels;
  }
  // Without the count, an empty folder would pass with nothing checked.
  EXPECT_GT(levels, 0);
}

// Values at the ends of their ranges and texts that need escapes survive the round trip.
TEST(LevelWriter, KeepsExtremeNumbersAndEscapedTexts) {
  DataFile level;
  level.stageSize = 3;
  // The lowest 32-bit value is spelled as a subtraction because 2147483648 itself does not fit an
  // int.
  level.portalArray[9] = -2147483647 - 1;
  auto group = std::make_shared<CubeGroup>("quote \" slash \\ line\n 金");
  CubeData cube;
  cube.CubeGroupName = group->groupName;
  cube.limitMoveStep = 2147483647;
  cube.cubeType = static_cast<int32_t>(CubeType::LimitGoldM);
  group->cubeList.push_back(cube);
  level.cubeGroupList.push_back(group);
  auto event = std::make_shared<EventData>();
  event->isAxis = {true, false, true};
  event->arrayNum = {-1, 0, 7};
  level.batchFlow.GlobalEventList.push_back(event);

  const LevelReadResult read = ReadLevelFile(WriteLevelFile(level));
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(read.file->portalArray[9], level.portalArray[9]);
  ASSERT_EQ(read.file->cubeGroupList.size(), 1u);
  EXPECT_EQ(read.file->cubeGroupList[0]->groupName, group->groupName);
  EXPECT_EQ(read.file->cubeGroupList[0]->cubeList.at(0).limitMoveStep, 2147483647);
  ASSERT_EQ(read.file->batchFlow.GlobalEventList.size(), 1u);
  EXPECT_EQ(read.file->batchFlow.GlobalEventList[0]->isAxis, event->isAxis);
  EXPECT_EQ(read.file->batchFlow.GlobalEventList[0]->arrayNum, event->arrayNum);
}

// A saved play goes under a key of its own, and comes back whole.
TEST(LevelWriter, KeepsTheSavedPlay) {
  DataFile level;
  level.stageSize = 3;
  level.cubeGroupList.push_back(std::make_shared<CubeGroup>("g"));
  level.cubeGroupList[0]->cubeList.resize(2);
  // Both cubes start at (0, 0, 0), and the reader refuses two ordinary cubes in one cell, so the
  // second one moves.
  level.cubeGroupList[0]->cubeList[1].PosX = 2;
  auto content = std::make_shared<BatchContent>("g");
  content->cubeInfoList.resize(2);
  level.batchFlow.endBatch->batchContentList.push_back(content);
  SavedPlay play;
  play.stepCount = 7;
  play.timerMilliseconds = 12345;
  // With no middle batches, 1 is the last place in the flow; 2 would be refused.
  play.batch = 1;
  play.cleanCount = 2;
  play.tempCount = 6;
  play.cursor = {2, 1, 0};
  play.selected = 1;
  play.hovered = 0;
  play.woodCubes = {1};
  play.waterCubes = {0, 1};
  play.eventCubes = {0};
  // One entry for each of the two cell conditions. Here -1 is accepted and names no cube, unlike
  // in eventCubes.
  play.targets = {1, -1};
  // Each entry is a cell followed by its kind: (0, 0, 0) holds 3 and (2, 1, 0) holds 0.
  play.grid = {{0, 0, 0, 3}, {2, 1, 0, 0}};
  std::ostringstream random;
  // Streaming the generator writes its whole state as numbers; the reader refuses text that is not
  // such a state.
  random << std::mt19937(5489);
  play.random = random.str();
  level.savedPlay = play;

  const std::string written = WriteLevelFile(level);
  // ordered_json keeps the order of the file, so back() is the last key written.
  EXPECT_EQ(nlohmann::ordered_json::parse(written).back(), nlohmann::ordered_json::parse(written)["savedPlay"]);
  const LevelReadResult read = ReadLevelFile(written);
  ASSERT_TRUE(read.file) << read.error;
  ASSERT_TRUE(read.file->savedPlay);
  const SavedPlay& back = *read.file->savedPlay;
  EXPECT_EQ(back.stepCount, 7);
  EXPECT_EQ(back.timerMilliseconds, 12345);
  EXPECT_EQ(back.batch, 1);
  EXPECT_EQ(back.cleanCount, 2);
  EXPECT_EQ(back.tempCount, 6);
  EXPECT_EQ(back.cursor, play.cursor);
  EXPECT_EQ(back.selected, 1);
  EXPECT_EQ(back.hovered, 0);
  EXPECT_EQ(back.woodCubes, play.woodCubes);
  EXPECT_EQ(back.waterCubes, play.waterCubes);
  EXPECT_EQ(back.eventCubes, play.eventCubes);
  EXPECT_EQ(back.targets, play.targets);
  EXPECT_EQ(back.grid, play.grid);
  EXPECT_EQ(back.random, play.random);
  EXPECT_EQ(WriteLevelFile(*read.file), written);

  level.savedPlay.reset();
  // Without a play the key is left out, not written as null.
  EXPECT_FALSE(nlohmann::json::parse(WriteLevelFile(level)).contains("savedPlay"));
}

}  // namespace
