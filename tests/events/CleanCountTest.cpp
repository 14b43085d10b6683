/*
 * Checks how the task manager counts removed cubes against the Clean events of the running batch.
 * Each event carries an array in which the position stands for a cube kind and a value other than
 * zero enables it. CountAfter installs a new batch, zeroes the count and reports one removal,
 * while direct calls to CleanEvent add to what is there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/World.h"
#include "tasks/TaskManager.h"

namespace {

std::shared_ptr<EventData> Event(EventName name, std::vector<int32_t> arrayNum) {
  auto event = std::make_shared<EventData>();
  event->eventName = name;
  event->arrayNum = std::move(arrayNum);
  return event;
}

class CleanCountTest : public ::testing::Test {
 protected:
  engine::World world;
  // Declared after the world because its initializer already uses it; members are built in this
  // order.
  TaskManager* tasks = world.CreateObject("Tasks")->AddComponent<TaskManager>();

  // The batch and the count stay behind after the call, which RemovalsAddUp builds on.
  int32_t CountAfter(std::vector<std::shared_ptr<EventData>> events, CubeType removed) {
    tasks->proceedingBatch = std::make_shared<BatchData>();
    tasks->proceedingBatch->eventDataList = std::move(events);
    tasks->cleanCount = 0;
    tasks->CleanEvent(removed);
    return tasks->cleanCount;
  }
};

TEST_F(CleanCountTest, EnabledKindsCountOnceEach) {
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<EventData>> events;
    CubeType removed;
    int32_t counted;
  };
  // Positions 0 to 6 follow the order of the random kinds, so 3 is Soil and 6 is Grimy, while from
  // 7 on the position is compared with the cube kind's own number. A value of 5 enables like a 1,
  // and two events naming the same kind still count one removal.
  const Case cases[] = {
      {"fire source enabled", {Event(EventName::Clean, {1})}, CubeType::FireNew, 1},
      {"another kind enabled", {Event(EventName::Clean, {1})}, CubeType::WaterNew, 0},
      {"index by the random kinds' names", {Event(EventName::Clean, {0, 0, 0, 0, 0, 0, 5})}, CubeType::Grimy, 1},
      {"soil by name", {Event(EventName::Clean, {0, 0, 0, 1})}, CubeType::Soil, 1},
      {"beyond the random kinds: the kind's number", {Event(EventName::Clean, {0, 0, 0, 0, 0, 0, 0, 1})},
       CubeType::Soil, 1},
      {"beyond, gold's number is not 7", {Event(EventName::Clean, {0, 0, 0, 0, 0, 0, 0, 1})}, CubeType::Gold, 0},
      {"two events naming the kind", {Event(EventName::Clean, {0, 1}), Event(EventName::Clean, {0, 1})},
       CubeType::WaterNew, 1},
      {"other event names do not count", {Event(EventName::MoveRandom, {0, 1}), Event(EventName::Grimy, {0, 1})},
       CubeType::WaterNew, 0},
      {"no events", {}, CubeType::Gold, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountAfter(c.events, c.removed), c.counted) << c.what;
}

TEST_F(CleanCountTest, NothingCountsWithoutABatch) {
  tasks->proceedingBatch.reset();
  tasks->CleanEvent(CubeType::FireNew);
  EXPECT_EQ(tasks->cleanCount, 0);
}

TEST_F(CleanCountTest, RemovalsAddUp) {
  // Leaves a count of 1; the second WoodNew makes it 2, and Gold, which is not enabled, adds
  // nothing.
  CountAfter({Event(EventName::Clean, {0, 0, 1})}, CubeType::WoodNew);
  tasks->CleanEvent(CubeType::WoodNew);
  tasks->CleanEvent(CubeType::Gold);
  EXPECT_EQ(tasks->cleanCount, 2);
}

TEST(TaskManagerInstance, TheFirstOneStays) {
  engine::World world;
  TaskManager* first = world.CreateObject("A")->AddComponent<TaskManager>();
  world.CreateObject("B")->AddComponent<TaskManager>();
  EXPECT_EQ(TaskManager::instance, first);
}

}  // namespace
