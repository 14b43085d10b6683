/*
 * Supplies the constructors that build level records in code, and the copying of a BatchFlow.
 * Members a constructor does not set keep the defaults of their declarations.
 */
#include "data/LevelRecords.h"

#include <utility>

#include "data/OccupancyGrid.h"

CubeData::CubeData(glm::vec3 pos, CubeType type, CubeType randomCubeType, std::string name, int32_t portalIndex,
                   int32_t limit, int32_t direction)
    : CubeGroupName(std::move(name)),
      limitMoveStep(limit),
      cubeType(static_cast<int32_t>(type)),
      cubeDirection(direction),
      originCubeType(static_cast<int32_t>(randomCubeType)),
      portalArrayIndex(portalIndex) {
  // One conversion gives all three coordinates: (2.9, 0.5, 1.0) becomes cell (2, 0, 1).
  glm::ivec3 cell = CellOf(pos);
  PosX = cell.x;
  PosY = cell.y;
  PosZ = cell.z;
}

glm::vec3 CubeData::CubeDataDirectionToVector() const {
  return DirectionVector(static_cast<CubeDirection>(cubeDirection));
}

CubeGroup::CubeGroup(std::string name) : isInitItem(true), groupName(std::move(name)) {}

CubeDataInfo::CubeDataInfo(int32_t x, int32_t y, int32_t z, int32_t cubeType)
    : isHitbox(true), targetCubeType(cubeType), PosX(x), PosY(y), PosZ(z) {}

BatchContent::BatchContent(std::string name) : cubeGroupName(std::move(name)) {}

BatchFlow::BatchFlow() : startBatch(std::make_shared<BatchData>()), endBatch(std::make_shared<BatchData>()) {}

// Dereferences both end batches of the source, so they must be non-null. The new batches have
// their own lists, but the elements in them are still shared.
BatchFlow::BatchFlow(const BatchFlow& batchFlow)
    : startBatch(std::make_shared<BatchData>(*batchFlow.startBatch)),
      endBatch(std::make_shared<BatchData>(*batchFlow.endBatch)),
      midBatch(batchFlow.midBatch),
      GlobalEventList(batchFlow.GlobalEventList) {}

BatchFlow& BatchFlow::operator=(const BatchFlow& batchFlow) {
  // Copying first makes self-assignment work and leaves this flow unchanged if an allocation
  // throws. The moves then empty only the local copy.
  BatchFlow copy(batchFlow);
  startBatch = std::move(copy.startBatch);
  endBatch = std::move(copy.endBatch);
  midBatch = std::move(copy.midBatch);
  GlobalEventList = std::move(copy.GlobalEventList);
  return *this;
}

// Keeps the very batches passed in, not copies, so comparing them by identity with those of the
// flow still works.
TimelineData::TimelineData(std::shared_ptr<BatchData> sBatch, std::shared_ptr<BatchData> eBatch, int32_t num)
    : startBatch(std::move(sBatch)), endBatch(std::move(eBatch)), loopCount(num), isSet(true) {}
