/*
 * Drives the level store through its whole cycle: choose a level, load its text, build the
 * occupancy grid, then copy that to the live grid that play changes. The fixture writes small JSON
 * levels to temporary resource and download folders, so real file lookup and parsing run. Stage
 * sizes and portal numbers are picked so that a value read back tells which file it came from.
 * Failures are judged on three things together: the false result, one more error in the log, and a
 * store that still holds the earlier level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "NamedCases.h"
#include "data/DataManager.h"
#include "data/LevelReader.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "progress/TempFolders.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;

namespace {

// A level of stage size n with the given cube list in one group "g".
std::string Level(int n, const std::string& cubeList = "") {
  // The thirty portal numbers equal their own index, so portal i reads back as (i, 10 + i, 20 +
  // i). The two empty middle batches give the tests batch pointers to compare.
  return "{\"stageSize\": " + std::to_string(n) + R"(, "portalPosition": [)"
         "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29], "
         R"("cubeGroupList": [{"isInitItem": true, "groupName": "g", "cubeList": [)" + cubeList + "]}], "
         R"("batchFlow": {"midBatch": [{}, {}]}})";
}

// Counts over the whole log, which earlier steps may have written to, so tests take the count
// before an action and compare the difference.
int ErrorCount() {
  const auto& lines = Log::Lines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.level == LogLevel::Error; }));
}

}  // namespace

// A data manager on a fresh object, with packed resources and the data folder in temporary folders.
class DataManagerTest : public TempFolders {
 protected:
  // The base set-up must run first, because assetsDir() is worked out from its data folder. The
  // old root is saved before it is replaced, since it is global and outlives this test.
  void SetUp() override {
    TempFolders::SetUp();
    oldRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(assetsDir());
    manager = world.CreateObject("DataManager")->AddComponent<DataManager>();
  }
  // Puts the global root back before the base class ends its own part, so later tests don't look
  // for resources in this test's folder.
  void TearDown() override {
    engine::Resources::SetRoot(oldRoot_);
    TempFolders::TearDown();
  }

  // A sibling of the data folder, so packed resources and downloaded files can't be mistaken for
  // each other.
  fs::path assetsDir() const { return dataDir().parent_path() / "assets"; }

  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before a load follows. Binary mode keeps the bytes as given.
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Takes the resource path without its extension, the same form in which the load error quotes
  // it.
  void WriteResource(const std::string& path, const std::string& text) { Write(assetsDir() / (path + ".json"), text); }

  bool Load(int level) {
    manager->ChooseLevel(level);
    return manager->LoadLevelFile();
  }

  engine::World world;
  // Borrowed: the component belongs to an object in the world above, so it must not be deleted
  // here.
  DataManager* manager = nullptr;

 private:
  fs::path oldRoot_;
};

TEST_F(DataManagerTest, LatestCreatedIsTheInstance) {
  EXPECT_EQ(DataManager::instance.get(), manager);
  EXPECT_EQ(manager->currentLevel, 0);
  auto* later = world.CreateObject("Another")->AddComponent<DataManager>();
  EXPECT_EQ(DataManager::instance.get(), later);
  // Destroying the latest manager leaves the instance empty. It does not fall back to the first
  // manager, although that one is still alive.
  world.Destroy(&later->gameObject());
  EXPECT_FALSE(DataManager::instance);
}

TEST_F(DataManagerTest, ToNextLevelStopsAtTheLastLevel) {
  struct Case {
    int32_t current, max;
    bool moved;
    int32_t after;
  };
  // A current level already past the maximum, 5 of 3, stays put and is not pulled back to 3. The
  // last case has no room for current + 1 in an int32, so the limit has to be checked without
  // overflowing.
  const Case cases[] = {{0, 3, true, 1}, {2, 3, true, 3}, {3, 3, false, 3}, {5, 3, false, 5}, {2147483647, 2147483647, false, 2147483647}};
  for (const Case& c : cases) {
    manager->MAX_STAGE_NUM = c.max;
    manager->ChooseLevel(c.current);
    EXPECT_EQ(manager->ToNextLevel(), c.moved) << c.current;
    EXPECT_EQ(manager->currentLevel, c.after) << c.current;
  }
}

// Demo and test builds play the release set unless their own folder holds the level.
TEST_F(DataManagerTest, EachModeReadsItsOwnFolderElseTheReleaseOne) {
  // Each file has its own stage size, which works as a fingerprint of the folder it was read from.
  WriteResource("Levels(Release)/3", Level(3));
  WriteResource("Levels(Demo)/3", Level(4));
  WriteResource("Levels(Test)/3", Level(5));
  // Level 33 lies beside level 3 so that a loose name match would show up as stage size 6, which
  // no case expects.
  WriteResource("Levels(Release)/33", Level(6));
  WriteResource("Levels(Release)/4", Level(7));
  struct Case {
    DevelopmentMode mode;
    int level;
    int32_t stageSize;
  };
  // Level 4 exists only in the release folder, so both the demo and the test mode must fall back
  // to it and get size 7.
  const Case cases[] = {{DevelopmentMode::Release, 3, 3}, {DevelopmentMode::Demo, 3, 4},
                        {DevelopmentMode::InnerTest_local, 3, 5}, {DevelopmentMode::Demo, 4, 7},
                        {DevelopmentMode::InnerTest_local, 4, 7}};
  for (const Case& c : cases) {
    manager->developmentMode = c.mode;
    // Cleared for each case, so that the count of one load line below belongs to this load alone.
    Log::Clear();
    ASSERT_TRUE(Load(c.level)) << ToString(c.mode) << " " << c.level;
    EXPECT_EQ(manager->stageSize, c.stageSize) << ToString(c.mode) << " " << c.level;
    EXPECT_EQ(Log::Count("=== Load ==="), 1);
    EXPECT_FALSE(manager->isLoadingLevel);
  }
  // Level 5 is in neither folder. The message names the mode's own folder, not the release folder
  // tried as a fallback.
  manager->developmentMode = DevelopmentMode::Demo;
  Log::Clear();
  EXPECT_FALSE(Load(5));
  EXPECT_TRUE(Log::Contains("Level 5 not loaded: no resource \"Levels(Demo)/5\""));
}

TEST_F(DataManagerTest, CloudModeReadsTheDownloadedFileNamedOnline) {
  Write(engine::Paths::StreamingAssetsFolder() / "levels" / "b.json", Level(7));
  manager->developmentMode = DevelopmentMode::InnerTest_cloud;
  // Levels count from 1 and the list from 0, so level 2 takes "b.json". "a.json" is never written,
  // so reading one entry too early would fail the load.
  manager->onlineFiles = {"a.json", "b.json"};
  ASSERT_TRUE(Load(2));
  EXPECT_EQ(manager->stageSize, 7);
  EXPECT_TRUE(Log::Contains("b.json"));
}

TEST_F(DataManagerTest, FileToDataManagerTakesTheFileIn) {
  WriteResource("Levels(Release)/1", Level(4, R"({"PosX": 1, "cubeType": 4})"));
  ASSERT_TRUE(Load(1));
  manager->CreateArrayData();
  manager->CopyArrayData();
  // A value copy of the live grid, taken before the second file comes in, to show later that
  // taking in a file leaves the live grid alone.
  const OccupancyGrid live = manager->cubeTypeArrayCopy();

  LevelReadResult read = ReadLevelFile(Level(5));
  ASSERT_TRUE(read.file);
  DataFile& file = *read.file;
  // Values that the level text doesn't contain, so finding them in the store proves they came from
  // this file object.
  file.portalArray = {9, 8, 7};
  ASSERT_TRUE(manager->FileToDataManager(file));

  EXPECT_EQ(manager->stageSize, 5);
  EXPECT_EQ(manager->portalArray, (std::vector<int32_t>{9, 8, 7}));
  EXPECT_EQ(manager->portalPosition[2], glm::vec3(2, 12, 22));
  EXPECT_EQ(manager->cubeGroupList, file.cubeGroupList);  // the same group objects
  // The start batch is a separate object in the store, while the middle batches are shared with
  // the file. Changing a middle batch through one is therefore seen through the other.
  EXPECT_NE(manager->batchFlow.startBatch, file.batchFlow.startBatch);
  EXPECT_EQ(manager->batchFlow.midBatch, file.batchFlow.midBatch);
  // Taking a file in only sizes this grid; the cubes enter it when CreateArrayData runs. The live
  // grid changes later still, with CopyArrayData.
  EXPECT_EQ(manager->cubeTypeArray, OccupancyGrid(5));  // empty, of the new extent
  EXPECT_EQ(manager->cubeTypeArrayCopy(), live);          // still the previous level's
}

TEST_F(DataManagerTest, GridsHoldTheCubesOfEveryGroup) {
  WriteResource("Levels(Release)/1",
                R"({"stageSize": 4, "cubeGroupList": [
                     {"isInitItem": true, "cubeList": [{"cubeType": 0}, {"PosX": 3, "PosY": 3, "PosZ": 3, "cubeType": 4},
                                                       {"PosX": 1, "cubeType": 3}]},
                     {"isInitItem": false, "cubeList": [{"PosX": 1, "cubeType": 7}]}]})");
  ASSERT_TRUE(Load(1));
  ASSERT_TRUE(manager->CreateArrayData());
  const OccupancyGrid& grid = manager->cubeTypeArray;
  // Omitted positions read as 0, so the first record lands at the origin. The second group has
  // isInitItem false and still counts: its type 7 replaces the type 3 at (1, 0, 0).
  OccupancyGrid expected(4);
  expected.Set({0, 0, 0}, CubeType::Gold);
  expected.Set({3, 3, 3}, CubeType::Fire);
  expected.Set({1, 0, 0}, CubeType::Soil);  // the later record at a shared cell wins
  EXPECT_EQ(grid, expected);

  manager->CopyArrayData();
  // Clearing one cell and filling another in the live grid must leave the built grid as it was, so
  // that a later CopyArrayData can start the level afresh.
  manager->cubeTypeArrayCopy().Set({0, 0, 0}, std::nullopt);
  manager->cubeTypeArrayCopy().Set({2, 2, 2}, CubeType::Wood);
  EXPECT_EQ(manager->cubeTypeArray, expected);
}

// The play scene's board value keeps the live grid while it is there; the grid goes into it, and
// back into the store, as it stands.
TEST_F(DataManagerTest, LiveGridMovesIntoItsHolderAndBackAsItStands) {
  WriteResource("Levels(Release)/1", Level(4, R"({"PosX": 1, "cubeType": 4})"));
  ASSERT_TRUE(Load(1));
  ASSERT_TRUE(manager->CreateArrayData());
  manager->CopyArrayData();

  OccupancyGrid holder;
  // From here until the nullptr call, cubeTypeArrayCopy() reads and writes this local variable, so
  // the grid must be taken back before the holder goes out of scope.
  manager->KeepLiveGridIn(&holder);
  EXPECT_TRUE(manager->KeepsLiveGridIn(&holder));
  EXPECT_EQ(holder, manager->cubeTypeArray) << "the grid came in as it stood";
  manager->cubeTypeArrayCopy().Set({2, 2, 2}, CubeType::Wood);
  EXPECT_EQ(holder.Get({2, 2, 2}), CubeType::Wood) << "play writes into the holder";
  holder.Set({3, 3, 3}, CubeType::Gold);
  EXPECT_EQ(manager->cubeTypeArrayCopy().Get({3, 3, 3}), CubeType::Gold) << "the store reads the holder";

  // Keeps the grid's state for comparison, because the holder is overwritten right after the
  // hand-back to prove that the store no longer reads it.
  const OccupancyGrid held = holder;
  manager->KeepLiveGridIn(nullptr);
  EXPECT_FALSE(manager->KeepsLiveGridIn(&holder));
  holder = OccupancyGrid(4);
  EXPECT_EQ(manager->cubeTypeArrayCopy(), held) << "the grid went back as it stood";
  // Copying again drops the cells written during play and returns the live grid to the built one.
  manager->CopyArrayData();
  EXPECT_EQ(manager->cubeTypeArrayCopy(), manager->cubeTypeArray);
}

TEST_F(DataManagerTest, CreateArrayDataRefusesACubeOutsideTheStage) {
  WriteResource("Levels(Release)/1", Level(4, R"({"PosX": 1})"));
  ASSERT_TRUE(Load(1));
  // The cube is added after the load because loading would refuse such a level itself. With size 4
  // the valid positions are 0 to 3, so x = 4 is the first one outside.
  manager->cubeGroupList[0]->cubeList.push_back(CubeData({4, 0, 0}, CubeType::Gold, CubeType::Gold, "g", -1, 0, 0));
  int errors = ErrorCount();
  EXPECT_FALSE(manager->CreateArrayData());
  EXPECT_EQ(ErrorCount(), errors + 1);
  // The grid stays empty even though the cube at (1, 0, 0) was valid: one bad cube refuses the
  // whole build.
  EXPECT_EQ(manager->cubeTypeArray, OccupancyGrid(4));
}

TEST_F(DataManagerTest, BatchesByIndexAndIndexOfBatch) {
  BatchFlow& flow = manager->batchFlow;
  flow.midBatch = {std::make_shared<BatchData>(), std::make_shared<BatchData>(), std::make_shared<BatchData>()};
  // The two methods number batches differently. GetIndexOfBatchData gives 0 for the start, 1 to 3
  // for the middle and 4 for the end; GetBatchDataByIndex takes 0 to 2 for the middle, -1 for the
  // start and -2 for the end. The result of one can't be passed to the other.
  EXPECT_EQ(manager->GetIndexOfBatchData(flow.startBatch), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(manager->GetIndexOfBatchData(flow.midBatch[i]), i + 1);
    EXPECT_EQ(manager->GetBatchDataByIndex(i), flow.midBatch[i]);
  }
  EXPECT_EQ(manager->GetIndexOfBatchData(flow.endBatch), 4);
  // Batches are matched by pointer, so a copy with equal contents is not found.
  EXPECT_EQ(manager->GetIndexOfBatchData(std::make_shared<BatchData>(*flow.startBatch)), -1);  // equal, not the same
  EXPECT_EQ(manager->GetIndexOfBatchData(nullptr), -1);
  EXPECT_EQ(manager->GetBatchDataByIndex(-1), flow.startBatch);
  EXPECT_EQ(manager->GetBatchDataByIndex(-2), flow.endBatch);

  int errors = ErrorCount();
  // 3 is one past the last middle batch and -3 one below the end's number. Each bad index gives
  // null and logs its own error.
  for (int32_t outside : {3, -3, 2147483647}) EXPECT_EQ(manager->GetBatchDataByIndex(outside), nullptr) << outside;
  EXPECT_EQ(ErrorCount(), errors + 3);
}

TEST_F(DataManagerTest, GroupsByNameTakeTheFirstExactMatch) {
  auto first = std::make_shared<CubeGroup>("red");
  auto second = std::make_shared<CubeGroup>("red");
  auto unnamed = std::make_shared<CubeGroup>("");
  manager->cubeGroupList = {first, second};
  // An empty name is looked up like other names: null while no group has it, found once one does.
  EXPECT_EQ(manager->GetCubeGroupByName(""), nullptr);
  manager->cubeGroupList.push_back(unnamed);
  EXPECT_EQ(manager->GetCubeGroupByName("red"), first);
  EXPECT_EQ(manager->GetCubeGroupByName("Red"), nullptr);
  EXPECT_EQ(manager->GetCubeGroupByName(""), unnamed);
  // The cube is in no group's list; the name it carries is enough to find the group.
  CubeData cube;
  cube.CubeGroupName = "red";
  EXPECT_EQ(manager->GetCubeGroupByCube(cube), first);
}

TEST(DataManagerPortals, IntToVectorAndBack) {
  std::array<int32_t, 30> ints{};
  // The flat layout is ten x values, then ten y, then ten z, so portal 3 is made of entries 3, 13
  // and 23.
  for (int i = 0; i < 30; ++i) ints[i] = i;
  auto vectors = DataManager::IntToVector(ints);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(vectors[i], glm::vec3(i, 10 + i, 20 + i)) << i;
  EXPECT_EQ(DataManager::VectorToInt(vectors), ints);

  // Conversion cuts toward zero: -1.5 gives -1 and 2.9 gives 2. 1e20 doesn't fit an int32, and its
  // result is left out of the comparison.
  vectors[0] = {-1.5f, 2.9f, 1e20f};
  auto truncated = DataManager::VectorToInt(vectors);
  EXPECT_EQ(std::tie(truncated[0], truncated[10]), std::make_tuple(-1, 2));
}

TEST_F(DataManagerTest, ListAllTestDataLogsTheLiveGrid) {
  manager->cubeTypeArrayCopy() = OccupancyGrid(3);
  // Set out of order on purpose: the listing goes by x, then y, then z, and skips empty cells.
  manager->cubeTypeArrayCopy().Set({2, 0, 1}, CubeType::Obastacle);
  manager->cubeTypeArrayCopy().Set({0, 1, 2}, CubeType::LimitGoldM);
  manager->cubeTypeArrayCopy().Set({0, 1, 0}, CubeType::Gold);
  Log::Clear();
  manager->ListAllTestData();
  std::vector<std::string> lines;
  for (const auto& line : Log::Lines()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Showing Test Data", "Pos: 0 1 0 Gold", "Pos: 0 1 2 LimitGoldM",
                                             "Pos: 2 0 1 Obastacle"}));
}

// A load that fails logs an error, returns false and leaves the store as it was.
// Level 2's text is the local resource and the downloaded "bad.json"; the online list names
// "one.json", "bad.json", "../secret.json" (which exists, outside the levels folder) and "missing.json".
struct FailedLoad {
  const char* name;
  DevelopmentMode mode;
  int32_t level;
  // With no value, neither the resource nor the download is written, which makes the level missing
  // rather than empty.
  std::optional<std::string> text;
};
using named_cases::PrintTo;

class DataManagerFailedLoad : public DataManagerTest, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(DataManagerFailedLoad, LogsAnErrorAndChangesNothing) {
  const FailedLoad& c = GetParam();
  WriteResource("Levels(Release)/1", Level(4, R"({"PosX": 3, "cubeType": 6})"));
  // A good level goes in first, so that "unchanged" is checked against real contents and not
  // against an empty store.
  ASSERT_TRUE(Load(1));
  manager->CreateArrayData();
  manager->CopyArrayData();
  if (c.text) {
    WriteResource("Levels(Test)/2", *c.text);
    Write(engine::Paths::StreamingAssetsFolder() / "levels" / "bad.json", *c.text);
  }
  // A valid level, so its place outside the levels folder is the only ground for refusing it.
  Write(engine::Paths::StreamingAssetsFolder() / "secret.json", Level(5));
  manager->developmentMode = c.mode;
  manager->onlineFiles = {"one.json", "bad.json", "../secret.json", "missing.json"};

  const DataManager& m = *manager;
  const auto groups = m.cubeGroupList;
  // These copies hold the same shared pointers, so the checks below also notice a batch replaced
  // by an equal one.
  const auto start = m.batchFlow.startBatch, end = m.batchFlow.endBatch;
  const auto middle = m.batchFlow.midBatch;
  const auto portals = m.portalPosition;
  const auto portalArray = m.portalArray;
  const OccupancyGrid grid = m.cubeTypeArray, live = m.cubeTypeArrayCopy();
  const int errors = ErrorCount();

  EXPECT_FALSE(Load(c.level));

  EXPECT_EQ(ErrorCount(), errors + 1);
  EXPECT_EQ(Log::Count("=== Load ==="), 1);  // only the first load's
  EXPECT_FALSE(m.isLoadingLevel);
  EXPECT_EQ(m.stageSize, 4);
  EXPECT_EQ(m.cubeGroupList, groups);
  EXPECT_EQ(m.batchFlow.startBatch, start);
  EXPECT_EQ(m.batchFlow.endBatch, end);
  EXPECT_EQ(m.batchFlow.midBatch, middle);
  EXPECT_EQ(m.portalPosition, portals);
  EXPECT_EQ(m.portalArray, portalArray);
  EXPECT_EQ(m.cubeTypeArray, grid);
  EXPECT_EQ(m.cubeTypeArrayCopy(), live);
}

namespace {

const DevelopmentMode kLocal = DevelopmentMode::InnerTest_local;
const DevelopmentMode kCloud = DevelopmentMode::InnerTest_cloud;
const std::string kShortPortals = R"({"stageSize": 4, "portalPosition": [1, 2, 3]})";

// OutOfInt32 uses 2^32 + 4, which would wrap to a plausible stage size of 4. In CubeOutsideStage
// the first cube fits and only the second, at y = 4, does not. The cloud levels 0 and 5 fall just
// outside the four listed names, while 3 and 4 pick "../secret.json" and "missing.json"; their
// text is valid, so it can't be what fails.
const FailedLoad kFailedLoads[] = {
    {"MissingResource", kLocal, 2, std::nullopt},
    {"EmptyText", kLocal, 2, ""},
    {"NotJson", kLocal, 2, "{\"stageSize\": 4"},
    {"NotAnObject", kLocal, 2, "[]"},
    {"WrongType", kLocal, 2, R"({"stageSize": 4, "cubeGroupList": [{"cubeList": [{"PosX": "1"}]}]})"},
    {"OutOfInt32", kLocal, 2, R"({"stageSize": 4294967300})"},
    {"ShortPortalPosition", kLocal, 2, kShortPortals},
    {"CubeOutsideStage", kLocal, 2, Level(4, R"({"PosX": 0}, {"PosY": 4})")},
    {"AbsurdStageSize", kLocal, 2, R"({"stageSize": 1000000})"},
    {"CloudBadText", kCloud, 2, kShortPortals},
    {"CloudLevelZero", kCloud, 0, Level(5)},
    {"CloudLevelPastTheList", kCloud, 5, Level(5)},
    {"CloudPathOutsideLevels", kCloud, 3, Level(5)},
    {"CloudMissingFile", kCloud, 4, Level(5)},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(BadLevel, DataManagerFailedLoad, ::testing::ValuesIn(kFailedLoads), named_cases::ByName());

TEST_F(DataManagerTest, FileToDataManagerRefusesAFileTheGameCannotPlay) {
  WriteResource("Levels(Release)/1", Level(4));
  ASSERT_TRUE(Load(1));
  const auto groups = manager->cubeGroupList;
  DataFile file;
  file.stageSize = 4;
  // Twelve numbers where thirty are needed. The file is built by hand, so the check must be made
  // by FileToDataManager and not only while reading text.
  file.portalPosition.resize(12);
  int errors = ErrorCount();
  EXPECT_FALSE(manager->FileToDataManager(file));
  EXPECT_EQ(ErrorCount(), errors + 1);
  EXPECT_EQ(manager->cubeGroupList, groups);
  // Portal 1 still has the numbers of the level loaded before.
  EXPECT_EQ(manager->portalPosition[1], glm::vec3(1, 11, 21));
}
