#pragma once
#include <cstdint>
#include <memory>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "platform/Object.h"

// Runs a level: walks its task flow and judges the batch in progress after every change on the board.
// The first one created stays the instance.
class TaskManager : public engine::Component {
 public:
  static engine::Handle<TaskManager> instance;

  std::shared_ptr<BatchData> proceedingBatch;  // none when no batch is in progress
  bool isProceeding = false;                   // judge the batch in the next frame
  bool isGamePause = false;
  bool isReloadBackground = false;  // a story dialogue was shown: fade the level background back in
  float timerMOK = 0.0f;            // seconds since the guide character last spoke
  int32_t cleanCount = 0;           // removed cubes that the batch's Clean events count

  void Awake() override;

  // A cube of this kind left the board for good.
  void CleanEvent(CubeType cubeType);
};
