/*
 * Pins down how the level records are built from constructor arguments and what their copies
 * share. The first tests read fields straight after construction, from cubes up to a whole batch
 * flow. The later ones copy a flow or a batch, change the copy's lists, and look at the source
 * again. Comparing shared_ptr values compares addresses, so equality there means one shared object
 * and inequality means two separate ones.
 */
#include <gtest/gtest.h>

#include "data/LevelRecords.h"

TEST(LevelRecords, CubeDataTruncatesItsPositionTowardZero) {
  struct Case {
    glm::vec3 pos;
    int32_t x, y, z;
  };
  // Rounding down would give -1 and -2 for -0.5 and -1.7; dropping the fraction gives 0 and -1.
  const Case cases[] = {
      {{2.9f, 0.0f, 1.99f}, 2, 0, 1},
      {{-0.5f, -1.7f, 3.0f}, 0, -1, 3},
  };
  for (const Case& c : cases) {
    CubeData cube(c.pos, CubeType::Portal, CubeType::Gold, "g", 4, 7, 5);
    EXPECT_EQ(cube.PosX, c.x);
    EXPECT_EQ(cube.PosY, c.y);
    EXPECT_EQ(cube.PosZ, c.z);
  }
  // The two kinds are stored as plain integers, LimitGoldM as 1 and FireNew as 14, and in separate
  // fields, so swapped arguments would show here.
  CubeData cube({0, 0, 0}, CubeType::LimitGoldM, CubeType::FireNew, "g", 4, 7, 5);
  EXPECT_EQ(cube.cubeType, 1);
  EXPECT_EQ(cube.originCubeType, 14);
  EXPECT_EQ(cube.CubeGroupName, "g");
  EXPECT_EQ(cube.portalArrayIndex, 4);
  EXPECT_EQ(cube.limitMoveStep, 7);
  EXPECT_EQ(cube.cubeDirection, 5);
}

TEST(LevelRecords, DirectionToVectorIsZeroOutsideTheSixDirections) {
  CubeData cube;
  cube.cubeDirection = 4;
  EXPECT_EQ(cube.CubeDataDirectionToVector(), glm::vec3(0, 0, -1));
  // 6 and -1 lie directly beyond the two ends of the valid range 0 to 5.
  for (int32_t direction : {6, -1}) {
    cube.cubeDirection = direction;
    EXPECT_EQ(cube.CubeDataDirectionToVector(), glm::vec3(0, 0, 0)) << direction;
  }
}

TEST(LevelRecords, Constructors) {
  CubeGroup group("red");
  EXPECT_TRUE(group.isInitItem);
  EXPECT_EQ(group.groupName, "red");

  CubeDataInfo info(1, 2, 3, 8);
  EXPECT_TRUE(info.isHitbox);
  EXPECT_FALSE(info.isEventTriggered);
  EXPECT_EQ(info.targetCubeType, 8);
  EXPECT_EQ(info.PosZ, 3);
  EXPECT_FALSE(info.targetObject);

  EXPECT_EQ(EventData().isAxis, std::vector<bool>(3, false));

  auto s = std::make_shared<BatchData>();
  auto e = std::make_shared<BatchData>();
  TimelineData loop(s, e, 2);
  EXPECT_TRUE(loop.isSet);
  EXPECT_EQ(loop.listIndex, -1);
  EXPECT_EQ(loop.layerIndex, 1);
  TimelineData copy(loop);
  EXPECT_EQ(copy.startBatch, s);  // by reference
  EXPECT_EQ(copy.loopCount, 2);

  BatchFlow flow;
  ASSERT_TRUE(flow.startBatch && flow.endBatch);
  // Were both ends one object, content added to the start would also appear at the end.
  EXPECT_NE(flow.startBatch, flow.endBatch);
}

class BatchFlowCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    // A default-built flow already owns a start batch, so it can be filled without creating one
    // first.
    source.startBatch->batchContentList.push_back(std::make_shared<BatchContent>("a"));
    source.midBatch = {std::make_shared<BatchData>(), std::make_shared<BatchData>()};
    source.GlobalEventList.push_back(std::make_shared<EventData>());
  }
  BatchFlow source;
};

TEST_F(BatchFlowCopy, NewStartAndEndButSharedMiddleAndEvents) {
  BatchFlow copy(source);
  EXPECT_NE(copy.startBatch, source.startBatch);
  EXPECT_NE(copy.endBatch, source.endBatch);
  EXPECT_EQ(copy.midBatch, source.midBatch);  // the very same objects
  EXPECT_EQ(copy.GlobalEventList, source.GlobalEventList);
  ASSERT_EQ(copy.startBatch->batchContentList.size(), 1u);
  EXPECT_EQ(copy.startBatch->batchContentList[0], source.startBatch->batchContentList[0]);

  // The list containers are separate even where their elements are shared: growing the copy leaves
  // the source at one content and two middle batches.
  copy.startBatch->batchContentList.push_back(std::make_shared<BatchContent>("b"));
  copy.midBatch.push_back(std::make_shared<BatchData>());
  EXPECT_EQ(source.startBatch->batchContentList.size(), 1u);
  EXPECT_EQ(source.midBatch.size(), 2u);
}

TEST_F(BatchFlowCopy, AssignmentSharesLikeTheCopyConstructor) {
  BatchFlow target;
  target = source;
  EXPECT_NE(target.startBatch, source.startBatch);
  EXPECT_EQ(target.midBatch, source.midBatch);
  // Assignment makes new start and end batches, so a self-assignment must not lose the old ones
  // before they are read; the one content has to survive.
  target = target;  // a self-assignment keeps the flow whole
  ASSERT_TRUE(target.startBatch && target.endBatch);
  EXPECT_EQ(target.startBatch->batchContentList.size(), 1u);
}

TEST(LevelRecords, BatchDataCopySharesItsElementsInNewLists) {
  BatchData source;
  source.batchContentList.push_back(std::make_shared<BatchContent>("a"));
  BatchData copy(source);
  EXPECT_EQ(copy.batchContentList[0], source.batchContentList[0]);
  // The event goes into the copy's list only, so the source's list stays empty.
  copy.eventDataList.push_back(std::make_shared<EventData>());
  EXPECT_TRUE(source.eventDataList.empty());
}
