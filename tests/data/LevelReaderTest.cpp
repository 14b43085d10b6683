/*
 * Feeds JSON texts to ReadLevelFile and checks either the records it builds or the error it
 * returns. Good texts mostly go through ReadOk, which reports a failed read and hands back a
 * default DataFile. Bad texts sit in tables, run as parameterised tests or in a loop, while Cubes,
 * Saved and Nested wrap the part under test in a small level so that a row shows little besides
 * its fault. Most error checks look for a substring, which fixes the path and the reason but
 * leaves the rest of the message free. The last suite adds ReadPlayableLevelFile, which also
 * refuses levels that read well but have nothing to win.
 */
#include <gtest/gtest.h>

#include <string>

#include "NamedCases.h"
#include "data/LevelReader.h"

namespace {

// A small level that uses every record and field, with keys the reader must skip.
const char* const kFullLevel = R"({
  "stageSize": 4,
  "portalArray": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10],
  "portalPosition": [0,1,2,3,4,5,6,7,8,9, 10,11,12,13,14,15,16,17,18,19, 20,21,22,23,24,25,26,27,28,29],
  "editorNote": {"anything": [1, 2, {"x": null}]},
  "cubeGroupList": [
    {"isInitItem": true, "groupName": "red", "cubeList": [
      {"PosX": 1, "PosY": 2, "PosZ": 3, "CubeGroupName": "red", "limitMoveStep": 5, "cubeType": 1,
       "cubeDirection": 4, "originCubeType": 1, "portalArrayIndex": -1, "colour": "red"},
      {"PosX": 0, "PosY": 0, "PosZ": 0, "CubeGroupName": "red", "limitMoveStep": 0, "cubeType": 11,
       "cubeDirection": 6, "originCubeType": 11, "portalArrayIndex": 9}]},
    {"isInitItem": false, "groupName": "blue", "cubeList": []},
    {"isInitItem": true, "groupName": "red", "cubeList": []}
  ],
  "batchFlow": {
    "startBatch": {"batchContentList": [
      {"cubeGroupName": "red", "cubeInfoList": [
        {"isHitbox": false, "isEventTriggered": true, "targetCubeType": 3, "PosX": 3, "PosY": 2, "PosZ": 1,
         "targetObject": {"instanceID": 12345}}]}],
      "eventDataList": []},
    "endBatch": {"batchContentList": [], "eventDataList": [
      {"eventName": 0, "inputFieldNum": 90, "isScale": true, "isAxis": [true, false, true],
       "dropDownString": "Fire", "arrayNum": [1, -2, 2147483647]}]},
    "midBatch": [{"batchContentList": [], "eventDataList": []}, {"batchContentList": [], "eventDataList": []}],
    "GlobalEventList": [{"eventName": 99, "inputFieldNum": -2147483648}]
  }
})";

// Uses EXPECT_TRUE because a gtest ASSERT cannot stand in a function that returns a value. After a
// failed read the test goes on with a default DataFile, whose lists may be shorter than the text
// promised, so callers assert a size or use at() before they rely on an element.
DataFile ReadOk(const std::string& text) {
  LevelReadResult result = ReadLevelFile(text);
  EXPECT_TRUE(result.file) << result.error;
  return result.file.value_or(DataFile{});
}

}  // namespace

TEST(LevelReader, ReadsEveryFieldInFileOrder) {
  DataFile file = ReadOk(kFullLevel);
  EXPECT_EQ(file.stageSize, 4);
  EXPECT_EQ(file.portalArray, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(file.portalPosition.size(), 30u);
  EXPECT_EQ(file.portalPosition[29], 29);

  // The text has three groups but two names. Groups are kept by position and never merged by name,
  // so "red" appears twice.
  ASSERT_EQ(file.cubeGroupList.size(), 3u);
  EXPECT_EQ(file.cubeGroupList[0]->groupName, "red");
  EXPECT_EQ(file.cubeGroupList[1]->groupName, "blue");
  EXPECT_FALSE(file.cubeGroupList[1]->isInitItem);
  EXPECT_NE(file.cubeGroupList[0], file.cubeGroupList[2]);  // same name, separate groups
  const auto& cubes = file.cubeGroupList[0]->cubeList;
  ASSERT_EQ(cubes.size(), 2u);
  const CubeData& a = cubes[0];
  // std::tie compares the eight numbers as one tuple, so a swapped pair such as PosX and PosZ
  // shows up. The portalArrayIndex of -1 passes because this cube has type 1: the 0 to 9 range is
  // demanded of a portal, cubeType 11, as in the second cube with index 9.
  EXPECT_EQ(std::tie(a.PosX, a.PosY, a.PosZ, a.limitMoveStep, a.cubeType, a.cubeDirection, a.originCubeType,
                     a.portalArrayIndex),
            std::make_tuple(1, 2, 3, 5, 1, 4, 1, -1));
  EXPECT_EQ(a.CubeGroupName, "red");
  EXPECT_EQ(cubes[1].cubeDirection, 6);
  EXPECT_EQ(cubes[1].portalArrayIndex, 9);

  const BatchFlow& flow = file.batchFlow;
  ASSERT_EQ(flow.startBatch->batchContentList.size(), 1u);
  const BatchContent& content = *flow.startBatch->batchContentList[0];
  EXPECT_EQ(content.cubeGroupName, "red");
  ASSERT_EQ(content.cubeInfoList.size(), 1u);
  const CubeDataInfo& info = content.cubeInfoList[0];
  EXPECT_FALSE(info.isHitbox);
  EXPECT_TRUE(info.isEventTriggered);
  // The condition's position (3, 2, 1) is the reverse of the first cube's (1, 2, 3), so a mix-up
  // of the axes cannot go unnoticed.
  EXPECT_EQ(std::tie(info.targetCubeType, info.PosX, info.PosY, info.PosZ), std::make_tuple(3, 3, 2, 1));
  // The text gives targetObject an instanceID of 12345, yet the field stays empty: the key is
  // accepted and nothing is taken from it.
  EXPECT_FALSE(info.targetObject);

  ASSERT_EQ(flow.endBatch->eventDataList.size(), 1u);
  const EventData& event = *flow.endBatch->eventDataList[0];
  // Events are stored in the file by number; 0 is CountDown. A name written as text is refused, as
  // the EventNameAsText row shows.
  EXPECT_EQ(event.eventName, EventName::CountDown);
  EXPECT_EQ(event.inputFieldNum, 90);
  EXPECT_TRUE(event.isScale);
  EXPECT_EQ(event.isAxis, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(event.dropDownString, "Fire");
  // 2147483647 is the largest 32-bit value, so this also covers the upper end of the range inside
  // a list.
  EXPECT_EQ(event.arrayNum, (std::vector<int32_t>{1, -2, 2147483647}));

  ASSERT_EQ(flow.midBatch.size(), 2u);
  // Both middle batches are read from identical text, so they can differ only in identity: each
  // must get a record of its own.
  EXPECT_NE(flow.midBatch[0], flow.midBatch[1]);
  ASSERT_EQ(flow.GlobalEventList.size(), 1u);
  // The number must arrive unchanged, so the enum is cast back to an integer for the comparison.
  EXPECT_EQ(static_cast<int32_t>(flow.GlobalEventList[0]->eventName), 99);
  // 2147483648 does not fit an int, so the literal has a wider type before it is negated. The
  // field is widened to match, and the comparison is exact at the lowest 32-bit value.
  EXPECT_EQ(flow.GlobalEventList[0]->inputFieldNum, -2147483648);
}

TEST(LevelReader, MissingRootKeysKeepTheDefaults) {
  DataFile file = ReadOk(R"({"stageSize": 3})");
  // An absent key differs from a short list: without the key the record keeps its 10 and 30 zeros,
  // while a portalPosition that is present but empty is an error.
  EXPECT_EQ(file.portalArray, std::vector<int32_t>(10, 0));
  EXPECT_EQ(file.portalPosition, std::vector<int32_t>(30, 0));
  EXPECT_TRUE(file.cubeGroupList.empty());
  ASSERT_TRUE(file.batchFlow.startBatch && file.batchFlow.endBatch);
  // The two default batches must be separate records. If they were shared, a change to the start
  // batch would show up in the end batch.
  EXPECT_NE(file.batchFlow.startBatch, file.batchFlow.endBatch);
  EXPECT_TRUE(file.batchFlow.startBatch->batchContentList.empty());
  EXPECT_TRUE(file.batchFlow.midBatch.empty());
}

TEST(LevelReader, MissingNestedKeysTakeZeroValues) {
  DataFile file = ReadOk(R"({"stageSize": 3,
    "cubeGroupList": [{"cubeList": [{}]}],
    "batchFlow": {"startBatch": {"batchContentList": [{"cubeInfoList": [{}]}]},
                  "GlobalEventList": [{}]}})");
  // at() throws when the list is too short, which gtest reports as a failure of this test, where
  // operator[] would read past the end.
  const CubeGroup& group = *file.cubeGroupList.at(0);
  EXPECT_FALSE(group.isInitItem);
  EXPECT_EQ(group.groupName, "");
  const CubeData& cube = group.cubeList.at(0);
  // An omitted portalArrayIndex reads as 0, which is itself a valid index and not a mark for "no
  // portal".
  EXPECT_EQ(std::tie(cube.PosX, cube.cubeType, cube.portalArrayIndex), std::make_tuple(0, 0, 0));
  const CubeDataInfo& info = file.batchFlow.startBatch->batchContentList.at(0)->cubeInfoList.at(0);
  EXPECT_FALSE(info.isHitbox);
  ASSERT_TRUE(file.batchFlow.endBatch);  // missing record fields stay new empty records, never null
  EXPECT_EQ(file.batchFlow.GlobalEventList.at(0)->isAxis, std::vector<bool>(3, false));
}

// One text to refuse and a piece of the message it must cause. The name becomes part of the test's
// name, so it must be unique within the table and use only letters, digits and underscores.
struct BadLevel {
  const char* name;
  std::string text;
  std::string error;  // the message must contain this
};
using named_cases::PrintTo;

class LevelReaderRejects : public ::testing::TestWithParam<BadLevel> {};

TEST_P(LevelReaderRejects, WithAClearError) {
  LevelReadResult result = ReadLevelFile(GetParam().text);
  EXPECT_FALSE(result.file);
  // Looks for a part of the message, so a row can leave out a changeable tail. On failure the
  // whole message is printed, which shows what the reader said instead.
  EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
}

namespace {

// Puts the cubes into one group "g". The argument is the inside of the JSON list, objects parted
// by commas and without brackets, so the first cube is reported as cubeGroupList[0].cubeList[0].
// The stage size is 4 unless given, which leaves 0 to 3 as valid positions.
std::string Cubes(const std::string& cubeList, int stageSize = 4) {
  return "{\"stageSize\": " + std::to_string(stageSize) + ", \"cubeGroupList\": [{\"groupName\": \"g\", \"cubeList\": [" +
         cubeList + "]}]}";
}

// `count` cubes of default fields, all at the first cell.
std::string EmptyCubes(int count) {
  // The list starts with one cube, so count must be at least 1, and the loop adds the other count
  // - 1. The table asks for 28 cubes on a stage of size 3, which has 3 * 3 * 3 = 27 cells. They
  // all share cell (0, 0, 0), yet the expected message is about the number, so the count is
  // checked before shared cells.
  std::string list = "{}";
  for (int i = 1; i < count; ++i) list += ", {}";
  return list;
}

// One cube, one cell condition, and this saved play.
std::string Saved(const std::string& play) {
  // play is pasted behind a comma, so it must hold at least one key. The base play already binds
  // the single cell condition to cube 0 with "targets": [0]. A play that brings its own targets
  // therefore repeats the key, and the rows that expect "holds 2 cubes" and "names cube 3" rely on
  // the later one winning.
  return R"({"stageSize": 4, "cubeGroupList": [{"groupName": "g", "cubeList": [{}]}], "batchFlow": {"startBatch":)"
         R"( {"batchContentList": [{"cubeGroupName": "g", "cubeInfoList": [{}]}]}}, "savedPlay": {"targets": [0], )" +
         play + "}}";
}

// Nested(2) gives [[]]. The table uses a depth of 20000, where the parser must still get through
// the text without running out of stack and then report an ordinary type error for the first
// element.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// In the rows about shared cells, cubeType 3 is a finishing point and 14 a fire source. Either may
// share its cell with one ordinary cube, but not with the other or with its own kind. In
// ThirdCubeOnAFinishingPoint the third cube is therefore reported against cubeList[1], the
// ordinary cube, and not against the finishing point at cubeList[0]. Numbers are never rounded or
// converted: even 1.0 is refused as a position. In SavedBatchBeyondTheFlow a flow without middle
// batches has no place 2.
const BadLevel kBadLevels[] = {
    {"Empty", "", "not JSON"},
    {"NotJson", "level 3", "not JSON"},
    {"TrailingGarbage", R"({"stageSize": 4} x)", "not JSON"},
    {"InvalidUtf8", "{\"stageSize\": 4, \"cubeGroupList\": [{\"groupName\": \"\xff\"}]}", "not JSON"},
    {"Array", "[1, 2]", "expected a JSON object, found an array"},
    {"Number", "42", "expected a JSON object, found an integer"},
    {"StringForInt", R"({"stageSize": "4"})", "stageSize: expected an integer, found a string"},
    {"FractionForInt", R"({"stageSize": 4.5})", "stageSize: expected an integer, found a non-integer number"},
    {"AboveInt32", R"({"stageSize": 2147483648})", "stageSize: 2147483648 is outside the 32-bit integer range"},
    {"BelowInt32", R"({"stageSize": -2147483649})", "stageSize: -2147483649 is outside the 32-bit integer range"},
    {"BeyondInt64", R"({"stageSize": 99999999999999999999})", "stageSize: expected an integer"},
    {"NoStageSize", R"({"cubeGroupList": []})", "stageSize 0 is outside the supported range 3 to 10"},
    {"StageTooSmall", R"({"stageSize": 2})", "stageSize 2 is outside the supported range 3 to 10"},
    {"StageTooLarge", R"({"stageSize": 11})", "stageSize 11 is outside"},
    {"AbsurdStage", R"({"stageSize": 1000000})", "stageSize 1000000 is outside"},
    {"ShortPortalPosition", R"({"stageSize": 4, "portalPosition": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})",
     "portalPosition holds 29 numbers where 30 are needed"},
    {"EmptyPortalPosition", R"({"stageSize": 4, "portalPosition": []})", "portalPosition holds 0 numbers"},
    {"TextInPortalPosition", R"({"stageSize": 4, "portalPosition": [0, 0, 0, "x"]})", "portalPosition[3]: expected an integer, found a string"},
    {"ListNotArray", R"({"stageSize": 4, "cubeGroupList": {}})", "cubeGroupList: expected an array, found an object"},
    {"NullGroup", R"({"stageSize": 4, "cubeGroupList": [null]})", "cubeGroupList[0]: expected an object, found null"},
    {"DeeplyNested", "{\"stageSize\": 4, \"cubeGroupList\": " + Nested(20000) + "}", "cubeGroupList[0]: expected an object, found an array"},
    {"IntForBool", R"({"stageSize": 4, "cubeGroupList": [{"isInitItem": 1}]})", "cubeGroupList[0].isInitItem: expected true or false, found an integer"},
    {"NullForText", R"({"stageSize": 4, "cubeGroupList": [{"groupName": null}]})", "cubeGroupList[0].groupName: expected a string, found null"},
    {"CubeOutsideHigh", Cubes(R"({"PosX": 1}, {"PosX": 4})"), "cubeGroupList[0].cubeList[1] at (4, 0, 0) lies outside the stage of size 4"},
    {"CubeOutsideLow", Cubes(R"({"PosZ": -1})"), "cubeGroupList[0].cubeList[0] at (0, 0, -1) lies outside"},
    {"CubeOutsideLargest", Cubes(R"({"PosY": 10})", 10), "at (0, 10, 0) lies outside the stage of size 10"},
    {"UnknownCubeType", Cubes(R"({"cubeType": 17})"), "cubeGroupList[0].cubeList[0] has the unknown cubeType 17"},
    {"NegativeCubeType", Cubes(R"({"cubeType": -1})"), "has the unknown cubeType -1"},
    {"PortalWithoutIndex", Cubes(R"({"cubeType": 11, "portalArrayIndex": -1})"), "is a Portal with portalArrayIndex -1 outside 0 to 9"},
    {"PortalIndexTooHigh", Cubes(R"({"cubeType": 11, "portalArrayIndex": 10})"), "portalArrayIndex 10 outside 0 to 9"},
    {"TwoCubesInOneCell", Cubes(R"({"PosX": 1, "cubeType": 5}, {"PosY": 1}, {"PosX": 1, "cubeType": 7})"),
     "cubeGroupList[0].cubeList[2] at (1, 0, 0) shares its cell with cubeGroupList[0].cubeList[0]"},
    {"TwoFinishingPointsInOneCell", Cubes(R"({"cubeType": 3}, {"cubeType": 0}, {"cubeType": 3})"),
     "cubeGroupList[0].cubeList[2] at (0, 0, 0) shares its cell with cubeGroupList[0].cubeList[0]"},
    {"FireSourceOnAFinishingPoint", Cubes(R"({"cubeType": 3}, {"cubeType": 14})"),
     "cubeGroupList[0].cubeList[1] at (0, 0, 0) shares its cell with cubeGroupList[0].cubeList[0]"},
    {"ThirdCubeOnAFinishingPoint", Cubes(R"({"cubeType": 3}, {"cubeType": 0}, {"cubeType": 6})"),
     "cubeGroupList[0].cubeList[2] at (0, 0, 0) shares its cell with cubeGroupList[0].cubeList[1]"},
    {"TwoCubesOfTwoGroupsInOneCell",
     R"({"stageSize": 3, "cubeGroupList": [{"cubeList": [{"PosZ": 2}]}, {"cubeList": [{"PosZ": 2, "cubeType": 8}]}]})",
     "cubeGroupList[1].cubeList[0] at (0, 0, 2) shares its cell with cubeGroupList[0].cubeList[0]"},
    {"MoreCubesThanCells", Cubes(EmptyCubes(28), 3),
     "the level holds 28 cubes, more than the 27 cells of a stage of size 3"},
    {"FloatPosition", Cubes(R"({"PosX": 1.0})"), "cubeGroupList[0].cubeList[0].PosX: expected an integer, found a non-integer number"},
    {"NullBatchFlow", R"({"stageSize": 4, "batchFlow": null})", "batchFlow: expected an object, found null"},
    {"NullStartBatch", R"({"stageSize": 4, "batchFlow": {"startBatch": null}})", "batchFlow.startBatch: expected an object, found null"},
    {"DeepConditionField",
     R"({"stageSize": 4, "batchFlow": {"startBatch": {"batchContentList": [{"cubeInfoList": [{"PosX": "a"}]}]}}})",
     "batchFlow.startBatch.batchContentList[0].cubeInfoList[0].PosX: expected an integer"},
    {"EventNameAsText", R"({"stageSize": 4, "batchFlow": {"GlobalEventList": [{"eventName": "CountDown"}]}})",
     "batchFlow.GlobalEventList[0].eventName: expected an integer, found a string"},
    {"SavedCursorOffTheStage", Saved(R"("cursor": [0, 4, 0])"), "savedPlay: the cursor is not a cell of the stage"},
    {"SavedCursorOfTwoNumbers", Saved(R"("cursor": [0, 0])"), "savedPlay: the cursor is not a cell"},
    {"SavedHeldCubeMissing", Saved(R"("selected": 1)"), "savedPlay: selected names cube 1 of the 1 the level holds"},
    {"SavedFlagOnAMissingCube", Saved(R"("eventCubes": [-1])"), "savedPlay: eventCubes names cube -1"},
    {"SavedHoverOverAMissingCube", Saved(R"("hovered": 2)"), "savedPlay: hovered names cube 2"},
    {"SavedWoodMissing", Saved(R"("woodCubes": [0, 1])"), "savedPlay: woodCubes names cube 1"},
    {"SavedWaterMissing", Saved(R"("waterCubes": [5])"), "savedPlay: waterCubes names cube 5"},
    {"SavedBindingsMiscounted", Saved(R"("targets": [0, 0])"),
     "savedPlay: targets holds 2 cubes for the 1 cell conditions of the flow"},
    {"SavedBindingToAMissingCube", Saved(R"("targets": [3])"), "savedPlay: targets names cube 3"},
    {"SavedBatchBeyondTheFlow", Saved(R"("batch": 2)"),
     "savedPlay: batch 2 is not a place in a flow of 0 middle batches"},
    {"SavedNegativeClock", Saved(R"("timerMilliseconds": -1)"), "savedPlay: stepCount, timerMilliseconds"},
    {"SavedGridCellOffTheStage", Saved(R"("grid": [[0, 0, 4, 0]])"), "savedPlay: grid holds an entry that is not"},
    {"SavedGridKindUnknown", Saved(R"("grid": [[0, 0, 0, 17]])"), "savedPlay: grid holds the unknown kind 17"},
    {"SavedRandomStateGarbled", Saved(R"("random": "1 2 x")"), "savedPlay: random is not the state"},
    {"SavedClockAsFraction", Saved(R"("timerMilliseconds": 1.5)"),
     "savedPlay.timerMilliseconds: expected an integer, found a non-integer number"},
    {"IntInAxisFlags", R"({"stageSize": 4, "batchFlow": {"midBatch": [{}, {"eventDataList": [{"isAxis": [true, 0]}]}]}})",
     "batchFlow.midBatch[1].eventDataList[0].isAxis[1]: expected true or false"},
};

}  // namespace

// Each row becomes a test of its own, such as BadInput/LevelReaderRejects.WithAClearError/Empty,
// so one row can be run alone with a filter and one failure does not hide the others.
INSTANTIATE_TEST_SUITE_P(BadInput, LevelReaderRejects, ::testing::ValuesIn(kBadLevels), named_cases::ByName());

// Test lists and failure reports show a case by its name, never as the bytes of its struct.
TEST(LevelReader, RejectedCasesPrintByName) { EXPECT_EQ(::testing::PrintToString(kBadLevels[0]), kBadLevels[0].name); }

TEST(LevelReader, CheckLevelAcceptsTheEdgesOfTheStage) {
  // Size 10 is the largest stage, so (9, 9, 9) is its far corner. The portal gives no position and
  // lands on (0, 0, 0), the near corner, with the lowest valid index.
  DataFile file = ReadOk(Cubes(R"({"PosX": 9, "PosY": 9, "PosZ": 9}, {"cubeType": 11, "portalArrayIndex": 0})", 10));
  EXPECT_EQ(file.cubeGroupList.at(0)->cubeList.size(), 2u);
  // A finishing point or a fire source and the cube resting on it share a cell, whichever comes first.
  file = ReadOk(Cubes(R"({"cubeType": 3}, {"cubeType": 0}, {"PosX": 1, "cubeType": 6}, {"PosX": 1, "cubeType": 3},
                         {"PosY": 1, "cubeType": 14}, {"PosY": 1, "cubeType": 16})"));
  // Six cubes fill three cells, (0, 0, 0), (1, 0, 0) and (0, 1, 0), two in each. Only the middle
  // pair lists the ordinary cube before its finishing point.
  EXPECT_EQ(file.cubeGroupList.at(0)->cubeList.size(), 6u);
  // The run of 60 spaces is plain JSON whitespace and must not count as entries. The length of
  // portalPosition is a minimum, so a longer list is read where one of 29 is refused.
  EXPECT_TRUE(ReadLevelFile(R"({"stageSize": 3, "portalPosition": [)" + std::string(60, ' ') +
                            "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}")
                  .file);  // more than 30 is fine
}

// Values under a key the reader skips must still be valid JSON.
TEST(LevelReader, AcceptsEveryJsonFormAnywhere) {
  // 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit integer holds. It
  // is legal JSON and passes under a skipped key, while a number too large for 64 bits is refused
  // in stageSize.
  const char* const values[] = {
      "null", "true", "false", "0", "-0", "-12", "1.5", "-0.5e-3", "2E+8", "18446744073709551616",
      R"("")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9\u4E2D\ud83d\ude00")", "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"",
      "[]", "{}", "[[], {}, [1, [2, [3]]]]", R"({"a": {"b": [null]}, "": 1})", " \t\r\n [ 1 , 2 ] \n",
  };
  for (const char* value : values) {
    // stageSize is valid here, so a failed read can only come from the value under test.
    LevelReadResult result = ReadLevelFile(std::string(R"({"stageSize": 3, "skipped": )") + value + "}");
    EXPECT_TRUE(result.file) << value << ": " << result.error;
  }
}

TEST(LevelReader, DecodesStringEscapes) {
  DataFile file = ReadOk(R"({"stageSize": 3, "cubeGroupList": [{"groupName": "a\"\\\/\n\u00e9\u4e2d\ud83d\ude00"}]})");
  EXPECT_EQ(file.cubeGroupList.at(0)->groupName, "a\"\\/\n\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80");
}

TEST(LevelReader, RejectsInvalidJsonAnywhere) {
  struct Case {
    std::string value;  // placed under a key the reader skips
    std::string error;
  };
  // The brace added behind each value is part of what the parser sees. With the empty value it
  // stands where a value belongs, and the open string "abc swallows it and runs to the end of the
  // text. In 01 the 0 is already a complete number, so the complaint is about the 1 that follows,
  // where a comma or brace is due. The surrogate rows cover a low half alone, a high half alone,
  // and a high half followed by an ordinary character.
  const Case cases[] = {
      {"", "invalid value"},
      {"01", "expected ',' or '}'"},
      {"1.", "invalid number"},
      {".5", "invalid value"},
      {"+1", "invalid value"},
      {"1e", "invalid number"},
      {"-", "invalid value"},
      {"NaN", "invalid value"},
      {"tru", "invalid literal"},
      {"nul", "invalid literal"},
      {"'a'", "invalid value"},
      {"[1,]", "invalid value"},
      {"[1 2]", "expected ',' or ']'"},
      {R"({"a" 1})", "expected ':'"},
      {R"({"a": 1,})", "expected a key"},
      {"{1: 2}", "expected a key"},
      {"\"abc", "unterminated string"},
      {"\"a\tb\"", "control character in a string"},
      {R"("\x")", "invalid escape"},
      {R"("\u12")", "invalid escape"},
      {R"("\ude00")", "unpaired surrogate"},
      {R"("\ud83d")", "unpaired surrogate"},
      {R"("\ud83d\u0041")", "unpaired surrogate"},
      {"\"\xc0\x80\"", "invalid UTF-8"},          // overlong
      {"\"\xed\xa0\x80\"", "invalid UTF-8"},      // an encoded surrogate
      {"\"\xf4\x90\x80\x80\"", "invalid UTF-8"},  // past U+10FFFF
      {"\"\xe4\xb8\"", "invalid UTF-8"},          // cut short
      {"\"\x80\"", "invalid UTF-8"},
      {"[1] // note", "expected ',' or '}'"},
  };
  for (const Case& c : cases) {
    LevelReadResult result = ReadLevelFile(R"({"stageSize": 3, "skipped": )" + c.value + "}");
    // A skipped key is still parsed in full, so the reader may not jump over a bad value just
    // because no field needs it.
    EXPECT_FALSE(result.file) << c.value;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << c.value << ": " << result.error;
  }
}

TEST(LevelReader, SyntaxErrorsNameTheLineAndColumn) {
  LevelReadResult result = ReadLevelFile("{\n  \"stageSize\": 3,\n  \"x\": [1, 2,, 3]\n}");
  // Lines and columns count from 1. On the third line the bracket is column 8, the 1 is column 9,
  // the 2 is column 12 and its comma column 13, so the second comma, where a value should start,
  // is column 14.
  EXPECT_EQ(result.error, "not JSON: line 3, column 14: invalid value");
  EXPECT_EQ(ReadLevelFile("{} {}").error, "not JSON: line 1, column 4: unexpected text after the value");
  // Two spaces fill columns 1 and 2, so the end of the text is reported one past the last
  // character.
  EXPECT_EQ(ReadLevelFile("  ").error, "not JSON: line 1, column 3: unexpected end of text");
}

namespace {

using named_cases::PrintTo;

// A well-formed level and whether it may be played. The text must always read, since the test
// asserts that before it looks at the task.
struct TaskCase {
  const char* name;
  std::string text;
  bool playable;
};

// A level is playable with either a gold cube, limited or not, or at least one cell condition in
// its flow. A finishing point alone does not count, nor does a batch content whose cell list is
// empty. The batch rows hold no cubes at all, so the cell condition alone must be enough, even in
// the second middle batch behind an empty one.
const TaskCase kTaskCases[] = {
    {"NoCubesAndNoTask", R"({"stageSize": 4})", false},
    {"OnlyAnObstacleAndAFinishingPoint", Cubes(R"({"cubeType": 8}, {"PosX": 1, "cubeType": 3})"), false},
    {"AContentWithoutCells",
     R"({"stageSize": 4, "batchFlow": {"endBatch": {"batchContentList": [{"cubeGroupName": "g", "cubeInfoList": []}]}}})",
     false},
    {"AGoldCube", Cubes(R"({"cubeType": 0})"), true},
    {"ALimitedGoldCube", Cubes(R"({"cubeType": 1, "limitMoveStep": 2})"), true},
    {"ACellInTheStartBatch",
     R"({"stageSize": 4, "batchFlow": {"startBatch": {"batchContentList": [{"cubeInfoList": [{"isHitbox": false}]}]}}})",
     true},
    {"ACellInAMiddleBatch",
     R"({"stageSize": 4, "batchFlow": {"midBatch": [{}, {"batchContentList": [{"cubeInfoList": [{"PosX": 1}]}]}]}})",
     true},
};

class LevelTask : public ::testing::TestWithParam<TaskCase> {};

}  // namespace

// A level without either is won the moment it starts, so a file or a level server could hand out
// wins; the board itself could still take it.
TEST_P(LevelTask, ALevelTextNeedsATaskOrAGoldCube) {
  const TaskCase& c = GetParam();
  const LevelReadResult read = ReadLevelFile(c.text);
  // The plain reader accepts every row, playable or not, so a refusal further down comes from the
  // task check and not from the form of the text.
  ASSERT_TRUE(read.file) << read.error;
  // TaskFault answers with a fault or nothing, hence the negation. It and ReadPlayableLevelFile
  // must agree, or one level would be accepted on one path and refused on the other.
  EXPECT_EQ(!TaskFault(*read.file), c.playable);
  const LevelReadResult playable = ReadPlayableLevelFile(c.text);
  EXPECT_EQ(playable.file.has_value(), c.playable);
  if (!c.playable) {
    EXPECT_NE(playable.error.find("the level has no task"), std::string::npos) << playable.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTask, ::testing::ValuesIn(kTaskCases), named_cases::ByName());
