#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "platform/Object.h"

// The records of a level as read from its file. Records that lists share are held by shared_ptr:
// the task flow compares batches by identity, and copies of flows and batches share their elements.

// One cube of a level.
struct CubeData {
  int32_t PosX = 0;
  int32_t PosY = 0;
  int32_t PosZ = 0;
  std::string CubeGroupName;
  int32_t limitMoveStep = 0;
  int32_t cubeType = 0;       // a CubeType
  int32_t cubeDirection = 0;  // a CubeDirection
  int32_t originCubeType = 0; // a CubeType
  int32_t portalArrayIndex = 0;

  CubeData() = default;
  // The cell is the position truncated toward zero.
  CubeData(glm::vec3 pos, CubeType type, CubeType randomCubeType, std::string name, int32_t portalIndex,
           int32_t limit, int32_t direction);

  glm::vec3 CubeDataDirectionToVector() const;
};

// A named group of cubes that move and are judged together.
struct CubeGroup {
  bool isInitItem = false;
  std::string groupName;
  std::vector<CubeData> cubeList;

  CubeGroup() = default;
  explicit CubeGroup(std::string name);
};

// One cell condition of a batch.
struct CubeDataInfo {
  bool isHitbox = false;
  bool isEventTriggered = false;
  int32_t targetCubeType = 0;  // a CubeType
  int32_t PosX = 0;
  int32_t PosY = 0;
  int32_t PosZ = 0;
  engine::Handle<engine::GameObject> targetObject;  // bound at level start, never read from a file

  CubeDataInfo() = default;
  CubeDataInfo(int32_t x, int32_t y, int32_t z, int32_t cubeType);
};

// The conditions on one group within a batch.
struct BatchContent {
  std::string cubeGroupName;
  std::vector<CubeDataInfo> cubeInfoList;

  BatchContent() = default;
  explicit BatchContent(std::string name);
};

// One level event.
struct EventData {
  EventName eventName = EventName::CountDown;
  int32_t inputFieldNum = 0;
  bool isScale = false;
  std::vector<bool> isAxis = std::vector<bool>(3, false);
  std::string dropDownString;
  std::vector<int32_t> arrayNum;
};

// One batch of the task flow. A copy holds new lists of the same contents and events.
struct BatchData {
  std::vector<std::shared_ptr<BatchContent>> batchContentList;
  std::vector<std::shared_ptr<EventData>> eventDataList;
};

// The task flow of a level. A copy gets its own start and end batches (copies of the source's)
// but shares the middle batches and global events with the source. There is no move: the start and
// end batches are never null.
struct BatchFlow {
  std::shared_ptr<BatchData> startBatch;
  std::shared_ptr<BatchData> endBatch;
  std::vector<std::shared_ptr<BatchData>> midBatch;
  std::vector<std::shared_ptr<EventData>> GlobalEventList;

  BatchFlow();
  BatchFlow(const BatchFlow& batchFlow);
  BatchFlow& operator=(const BatchFlow& batchFlow);  // same sharing as the copy constructor
};

// One loop over a section of the flow; the batches are references into the flow.
struct TimelineData {
  std::shared_ptr<BatchData> startBatch;
  std::shared_ptr<BatchData> endBatch;
  int32_t loopCount = 0;
  int32_t listIndex = -1;
  int32_t layerIndex = 1;
  bool isSet = false;

  TimelineData(std::shared_ptr<BatchData> sBatch, std::shared_ptr<BatchData> eBatch, int32_t num);
};

// Where play stood when a board in play was saved as a level: what its cubes and flow cannot say.
// Cubes are named by their place in the level's cube lists, group after group from 0; cell
// conditions by their place in the flow (start batch, middle batches, end batch).
struct SavedPlay {
  int32_t stepCount = 0;
  int32_t timerMilliseconds = 0;  // the level clock
  int32_t batch = 0;              // flow position of the batch in progress (0 the start batch)
  int32_t cleanCount = 0;
  int32_t tempCount = 0;          // the step count at which the last random cube came
  std::vector<int32_t> cursor = std::vector<int32_t>(3, 0);  // the cursor's cell
  int32_t selected = -1;          // the cube held, or -1
  int32_t hovered = -1;           // the cube the cursor is over, or -1
  std::vector<int32_t> woodCubes;                // the wood cubes that move with the cube held
  std::vector<int32_t> waterCubes;               // the water cubes the last push knocked on
  std::vector<int32_t> eventCubes;               // the cubes whose event flag is set (reached points)
  std::vector<int32_t> targets;                  // per cell condition: the cube bound to it, or -1
  std::vector<std::vector<int32_t>> grid;        // the live grid's filled cells: x, y, z, kind
  std::string random;  // the random generator's state, as the standard library writes it
};

// The root of a level file.
struct DataFile {
  int32_t stageSize = 0;
  std::vector<int32_t> portalArray = std::vector<int32_t>(10, 0);
  std::vector<int32_t> portalPosition = std::vector<int32_t>(30, 0);  // x of portals 0-9, then y, then z
  std::vector<std::shared_ptr<CubeGroup>> cubeGroupList;
  BatchFlow batchFlow;
  std::optional<SavedPlay> savedPlay;  // only in a level saved from a board in play
};

// Data resources packed with the game.
struct ScriptableCube {
  CubeType cubeType = CubeType::Gold;
  bool canMove = false;
  bool canRemoved = false;
  bool canSpin = false;
  std::string description;
};

struct ScriptableDialogue {
  std::string contents;
};

struct ScriptableEvent {
  EventName eventName = EventName::CountDown;
  EventType eventType = EventType::Global;
  bool needDropDown = false;
  bool needInputBool = false;
  bool needInputAxis = false;
  bool needChangeScale = false;
  bool needInputNumber = false;
  bool needMultiSelection = false;
  std::string description;
};
