#pragma once
#include <cstdint>

#include "data/ProgressRecords.h"

// The record of a level won with that many stars and steps in that time.
inline LevelRecord RecordOf(int32_t level, int32_t stars, int32_t steps, float time) {
  LevelRecord r(level);
  r.starsGet = stars;
  r.stepUsed = steps;
  r.timeUsed = time;
  return r;
}
