#include "tasks/TaskManager.h"

engine::Handle<TaskManager> TaskManager::instance;

namespace {

// Clean events enable kinds by index: the first indices follow RandomCubeType by name, any further
// index is the CubeType of that number.
bool CleanIndexNames(size_t index, CubeType cubeType) {
  if (index < EnumNames<RandomCubeType>::names.size())
    return ToString(cubeType) == EnumNames<RandomCubeType>::names[index];
  return static_cast<size_t>(cubeType) == index;
}

}  // namespace

void TaskManager::Awake() {
  if (!instance) instance = this;
}

void TaskManager::CleanEvent(CubeType cubeType) {
  if (!proceedingBatch) return;
  for (const auto& event : proceedingBatch->eventDataList) {
    if (!event || event->eventName != EventName::Clean) continue;
    for (size_t i = 0; i < event->arrayNum.size(); ++i) {
      if (event->arrayNum[i] != 0 && CleanIndexNames(i, cubeType)) {
        cleanCount += 1;
        return;
      }
    }
  }
}
